#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// Objects handed over by autorelease(); each is released once when the pool is drained.
class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    struct Root {};
    // The bottom pool of the pool manager; not pushed by itself.
    explicit AutoreleasePool(Root) {}
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object);
    // Releases every object once. Objects autoreleased while draining go to the next drain.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
    bool _clearing = false;
};

// A stack of pools; the director drains the bottom one once per frame. A scoped pool (constructed on the
// stack) takes the objects autoreleased while it lives.
class PoolManager {
public:
    static PoolManager* getInstance();

    AutoreleasePool* getCurrentPool() const { return _pools.back(); }
    void push(AutoreleasePool* pool) { _pools.push_back(pool); }
    void pop(AutoreleasePool* pool);
    bool isObjectInPools(const Ref* object) const;

private:
    PoolManager();
    std::vector<AutoreleasePool*> _pools;
};

} // namespace engine
