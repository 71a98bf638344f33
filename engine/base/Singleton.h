#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <type_traits>

#include "engine/base/Ref.h"

namespace eng {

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
    static bool hasInstance() { return slot_.load(std::memory_order_acquire) != nullptr; }

  protected:
    Singleton() = default;
    ~Singleton() = default;

    static T& instance() {
        if (T* existing = slot_.load(std::memory_order_acquire))
            return *existing;
        return create();
    }

  private:
    static T& create();
    static void free(T* instance);

    static inline std::atomic<T*> slot_{nullptr};
    static inline bool dying_ = false;  // under the registry's lock
};

// Frees every singleton that exists, the latest made first, so one made inside another's
// constructor outlives it. One made while this runs (a destructor asking for it) is freed too.
void destroyAllSingletons();
// How many exist right now (the teardown's test asks).
std::size_t liveSingletonCount();

namespace singleton_registry {
// Singleton<T> only. Creation holds the lock (a constructor may ask for another singleton,
// hence recursive); each instance adds its destroyInstance once it is made, and removes it.
std::recursive_mutex& lock();
void add(void (*destroy)());
void remove(void (*destroy)());
}  // namespace singleton_registry

template <class T>
T& Singleton<T>::create() {
    std::lock_guard guard(singleton_registry::lock());
    if (T* existing = slot_.load(std::memory_order_acquire))
        return *existing;
    T* made = new T();
    if constexpr (std::is_base_of_v<Ref, T>)
        made->retain();
    singleton_registry::add(&Singleton<T>::destroyInstance);
    slot_.store(made, std::memory_order_release);
    return *made;
}

template <class T>
void Singleton<T>::destroyInstance() {
    T* instance = nullptr;
    {
        std::lock_guard guard(singleton_registry::lock());
        instance = slot_.load(std::memory_order_acquire);
        if (!instance || dying_)
            return;
        dying_ = true;
        singleton_registry::remove(&Singleton<T>::destroyInstance);
    }
    // Outside the lock, since the destructor may free or ask for other singletons; and still
    // reachable while it goes, so that what it ends (a scene's exit handlers) finds it working.
    free(instance);
    std::lock_guard guard(singleton_registry::lock());
    slot_.store(nullptr, std::memory_order_release);
    dying_ = false;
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
