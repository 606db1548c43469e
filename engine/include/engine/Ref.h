// Reference counting for engine objects. `create()` functions hand back autoreleased objects: the
// pool releases them at the end of the frame unless someone (usually a parent node) retained them.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++referenceCount_; }
    void release();
    Ref* autorelease();
    uint32_t referenceCount() const { return referenceCount_; }

    // Number of engine objects alive right now; tests use it to find leaks.
    static int64_t liveObjectCount();

protected:
    Ref();
    virtual ~Ref();

private:
    uint32_t referenceCount_ = 1;
};

class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object) { objects_.push_back(object); }
    // Releases every object added since the last drain; objects autoreleased while draining are
    // kept for the next drain.
    void drain();
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> objects_;
};

// Owning handle used inside the engine (children lists, caches). Game code keeps plain pointers.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : ptr_(p) {
        if (ptr_) ptr_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.ptr_) {}
    RefPtr(RefPtr&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)) {}
    ~RefPtr() { reset(); }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(ptr_, o.ptr_);
        return *this;
    }
    void reset() {
        if (ptr_) std::exchange(ptr_, nullptr)->release();
    }
    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    bool operator==(const RefPtr& o) const { return ptr_ == o.ptr_; }
    bool operator==(const T* p) const { return ptr_ == p; }

private:
    T* ptr_ = nullptr;
};

// The `create()` idiom: allocate, initialise, autorelease; null (and nothing leaked) if init fails.
template <class T, class... Args> T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    object->release();
    return nullptr;
}

} // namespace eng
