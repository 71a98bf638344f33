#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <type_traits>
#include <typeinfo>

#include "engine/base/Ref.h"

namespace eng {

namespace singleton_registry {
// Singleton<T> only. One entry per class, found by the class's name; creation holds the lock (a
// constructor may ask for another singleton, hence recursive).
struct Entry {
    std::atomic<void*> instance{nullptr};
    bool dying = false;           // under the lock
    void (*destroy)() = nullptr;  // the destroyInstance that made it
};
Entry& entry(const char* className);
std::recursive_mutex& lock();
void add(Entry& made);
void remove(Entry& going);
}  // namespace singleton_registry

// The one way the engine and the game keep a process-wide manager or cache. A class derives
// from Singleton<Itself> and names its accessor as the design does:
//
//     class TextureCache : public Singleton<TextureCache> {
//       public:
//         static TextureCache& getInstance() { return instance(); }
//       private:
//         friend Singleton<TextureCache>;  // when the constructor is private
//         TextureCache() = default;
//     };
//
// The instance is made on first use (from any thread) and lives until destroyInstance() or the
// teardown (destroyAllSingletons), which frees every instance that exists.
template <class T>
class Singleton {
  public:
    // Frees the instance; the next getInstance() makes a fresh one.
    static void destroyInstance();
    // True while an instance exists.
    static bool hasInstance() {
        return entry().instance.load(std::memory_order_acquire) != nullptr;
    }

  protected:
    Singleton() = default;
    ~Singleton() = default;

    static T& instance() {
        if (void* existing = entry().instance.load(std::memory_order_acquire))
            return *static_cast<T*>(existing);
        return create();
    }

  private:
    static T& create();
    static void free(T* instance);
    static singleton_registry::Entry& entry() {
        // The entry lives in the registry, not here: a library loaded on its own (a JVM loads
        // the game and its test probe apart) would otherwise get a second instance.
        static singleton_registry::Entry& shared = singleton_registry::entry(typeid(T).name());
        return shared;
    }
};

// Frees every singleton that exists, the latest made first, so one made inside another's
// constructor outlives it. One made while this runs (a destructor asking for it) is freed too.
void destroyAllSingletons();
// How many exist right now (the teardown's test asks).
std::size_t liveSingletonCount();

template <class T>
T& Singleton<T>::create() {
    std::lock_guard guard(singleton_registry::lock());
    singleton_registry::Entry& slot = entry();
    if (void* existing = slot.instance.load(std::memory_order_acquire))
        return *static_cast<T*>(existing);
    T* made = new T();
    if constexpr (std::is_base_of_v<Ref, T>)
        made->retain();
    slot.destroy = &Singleton<T>::destroyInstance;
    singleton_registry::add(slot);
    slot.instance.store(made, std::memory_order_release);
    return *made;
}

template <class T>
void Singleton<T>::destroyInstance() {
    singleton_registry::Entry& slot = entry();
    T* instance = nullptr;
    {
        std::lock_guard guard(singleton_registry::lock());
        instance = static_cast<T*>(slot.instance.load(std::memory_order_acquire));
        if (!instance || slot.dying)
            return;
        slot.dying = true;
        singleton_registry::remove(slot);
    }
    // Outside the lock, since the destructor may free or ask for other singletons; and still
    // reachable while it goes, so that what it ends (a scene's exit handlers) finds it working.
    free(instance);
    std::lock_guard guard(singleton_registry::lock());
    slot.instance.store(nullptr, std::memory_order_release);
    slot.dying = false;
}

template <class T>
void Singleton<T>::free(T* instance) {
    // A reference-counted one may still be held elsewhere for a moment (a callback running);
    // it goes when the last holder lets go.
    if constexpr (std::is_base_of_v<Ref, T>)
        instance->release();
    else
        delete instance;
}

}  // namespace eng
