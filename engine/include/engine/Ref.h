#pragma once
// Intrusive reference counting for nodes and actions.
//
// Ownership rules:
// - `create()` functions return an object with one reference held by the autorelease pool; the
//   pool drops it at the end of the current frame. Whoever keeps the object (a parent node, the
//   director, an action manager) retains it first.
// - A parent retains its children. Removing a child hands its reference to the pool instead of
//   dropping it, so a node removed inside a call-back lives until the frame ends: call-backs
//   never touch freed memory.
#include <cstdint>
#include <vector>

namespace engine {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++referenceCount_; }
    void release();
    // Hands one reference to the pool; it is released when the pool drains (end of frame).
    Ref* autorelease();
    std::uint32_t getReferenceCount() const { return referenceCount_; }

private:
    std::uint32_t referenceCount_ = 1;
};

class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();
    void add(Ref* object) { objects_.push_back(object); }
    // Releases everything added so far, including objects added while draining.
    void drain();
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

// A retaining pointer for the few places outside the tree that keep a node alive.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr& operator=(const RefPtr& o) { reset(o.p_); return *this; }
    ~RefPtr() { if (p_) p_->release(); }
    void reset(T* p = nullptr) {
        if (p) p->retain();
        if (p_) p_->release();
        p_ = p;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace engine
