#pragma once

#include <cassert>
#include <cstdint>

namespace engine {

// Intrusive reference count. An object starts with one reference owned by its creator; create() helpers hand
// that reference to the autorelease pool, so the object lives until the end of the frame unless something
// retains it (a parent node, a container, a singleton).
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // Inline: the frame loop retains and releases around every action step.
    void retain() {
        assert(_referenceCount > 0 && "retain of a destroyed object");
        ++_referenceCount;
    }
    // Destroys the object when the last reference goes.
    void release() {
        assert(_referenceCount > 0 && "release of a destroyed object");
        if (--_referenceCount == 0) delete this;
    }
    // Hands one reference to the current autorelease pool, which releases it when it is drained.
    Ref* autorelease();

    uint32_t getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;

public:
    virtual ~Ref();

private:
    uint32_t _referenceCount = 1;
};

template <class T> inline void safeRelease(T*& p) {
    if (p) {
        p->release();
        p = nullptr;
    }
}

template <class T> inline void safeRetain(T* p) {
    if (p) p->retain();
}

// Stores `value` in `slot`, keeping exactly one reference: retains the new value first, so assigning the same
// object again is safe.
template <class T> inline void assignRetained(T*& slot, T* value) {
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

} // namespace engine

// The usual factory: new, init(), autorelease; null when init() fails.
#define ENGINE_CREATE_FUNC(Type)                                                                                       \
    static Type* create() {                                                                                            \
        Type* object = new Type();                                                                                     \
        if (object->init()) {                                                                                          \
            object->autorelease();                                                                                     \
            return object;                                                                                             \
        }                                                                                                              \
        delete object;                                                                                                 \
        return nullptr;                                                                                                \
    }
