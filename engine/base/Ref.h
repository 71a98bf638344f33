#pragma once

#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace eng {

// Intrusive reference count. Objects start with a count of zero: the first RefPtr that takes
// them owns them, so a factory can hand out a RefPtr without a separate release step.
class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refCount_; }
    void release() {
        assert(refCount_ > 0);
        if (--refCount_ == 0)
            delete this;
    }
    std::uint32_t getReferenceCount() const { return refCount_; }

    // Engine objects alive right now: long runs check it returns to where it was.
    static std::size_t liveCount() { return live_.load(std::memory_order_relaxed); }

  protected:
    Ref() { live_.fetch_add(1, std::memory_order_relaxed); }
    virtual ~Ref() { live_.fetch_sub(1, std::memory_order_relaxed); }

  private:
    std::uint32_t refCount_ = 0;
    // Loaders may create objects off the main thread.
    static inline std::atomic<std::size_t> live_{0};
};

// Holding a RefPtr is holding a reference: the object lives at least as long as the handle.
// Taking a raw pointer is spelled out (the constructor is explicit) and a handle never turns
// back into one by itself: a new object's count starts at zero, so `Thing* t = Thing::create();`
// would hold a freed object. Use `.get()` for a view that does not keep the object alive.
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    explicit RefPtr(T* p) : ptr_(p) {
        if (ptr_)
            ptr_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.ptr_) {}
    RefPtr(RefPtr&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)) {}
    // Up the class tree only.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(RefPtr<U>&& o) noexcept : ptr_(o.detach()) {}
    ~RefPtr() {
        if (ptr_)
            ptr_->release();
    }

    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(ptr_, o.ptr_);
        return *this;
    }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }

    // Gives up ownership without releasing; the caller takes over the reference.
    T* detach() { return std::exchange(ptr_, nullptr); }

  private:
    T* ptr_ = nullptr;
};

template <class T, class U>
bool operator==(const RefPtr<T>& a, const RefPtr<U>& b) {
    return a.get() == b.get();
}
template <class T, class U>
bool operator==(const RefPtr<T>& a, const U* b) {
    return a.get() == b;
}
template <class T>
bool operator==(const RefPtr<T>& a, std::nullptr_t) {
    return a.get() == nullptr;
}

template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace eng
