#include "engine/base/Singleton.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace eng {
namespace {

// Both lists stay for the whole process (never destroyed): what the teardown was not asked to
// free lives until the process ends, still reachable, rather than going in an unknown order
// after main returns.

// One entry per class that ever had an instance; a map keeps each entry where it is.
std::map<std::string, singleton_registry::Entry, std::less<>>& entries() {
    static auto* byName = new std::map<std::string, singleton_registry::Entry, std::less<>>();
    return *byName;
}

// The entries whose instance exists, oldest first.
std::vector<singleton_registry::Entry*>& live() {
    static auto* made = new std::vector<singleton_registry::Entry*>();
    return *made;
}

}  // namespace

namespace singleton_registry {

std::recursive_mutex& lock() {
    static auto* mutex = new std::recursive_mutex();
    return *mutex;
}

Entry& entry(const char* className) {
    std::lock_guard guard(lock());
    auto& byName = entries();
    auto found = byName.find(std::string_view(className));
    if (found == byName.end())
        found = byName.try_emplace(className).first;
    return found->second;
}

void add(Entry& made) {
    live().push_back(&made);
}

void remove(Entry& going) {
    auto& made = live();
    made.erase(std::remove(made.begin(), made.end(), &going), made.end());
}

}  // namespace singleton_registry

void destroyAllSingletons() {
    for (;;) {
        void (*destroy)() = nullptr;
        {
            std::lock_guard guard(singleton_registry::lock());
            if (live().empty())
                return;
            destroy = live().back()->destroy;
        }
        destroy();
    }
}

std::size_t liveSingletonCount() {
    std::lock_guard guard(singleton_registry::lock());
    return live().size();
}

}  // namespace eng
