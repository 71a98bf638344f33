#include "engine/base/Singleton.h"

#include <algorithm>
#include <vector>

namespace eng {
namespace {

// The destroyInstance of every singleton that exists, oldest first.
std::vector<void (*)()>& live() {
    static std::vector<void (*)()> destroys;
    return destroys;
}

}  // namespace

namespace singleton_registry {

std::recursive_mutex& lock() {
    static std::recursive_mutex mutex;
    return mutex;
}

void add(void (*destroy)()) {
    live().push_back(destroy);
}

void remove(void (*destroy)()) {
    auto& destroys = live();
    destroys.erase(std::remove(destroys.begin(), destroys.end(), destroy), destroys.end());
}

}  // namespace singleton_registry

void destroyAllSingletons() {
    for (;;) {
        void (*destroy)() = nullptr;
        {
            std::lock_guard guard(singleton_registry::lock());
            if (live().empty())
                return;
            destroy = live().back();
        }
        destroy();
    }
}

std::size_t liveSingletonCount() {
    std::lock_guard guard(singleton_registry::lock());
    return live().size();
}

}  // namespace eng
