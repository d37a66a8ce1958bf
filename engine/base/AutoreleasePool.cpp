/*
 * Collects objects whose release is deferred and releases them when a pool drains, with scoped
 * pools joining PoolManager's stack on construction and leaving it after their last drain.
 */
#include "engine/base/AutoreleasePool.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

AutoreleasePool::AutoreleasePool() {
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool() {
    clear();
    PoolManager::getInstance()->pop(this);
}

void AutoreleasePool::addObject(Ref* object) {
    _objects.push_back(object);
}

void AutoreleasePool::clear() {
    if (_clearing) return;
    _clearing = true;
    std::vector<Ref*> draining;
    // Swapped out first: a release may autorelease further objects into _objects, which would
    // invalidate a loop running over it.
    draining.swap(_objects);
    for (Ref* object : draining) object->release();
    _clearing = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

PoolManager* PoolManager::getInstance() {
    static PoolManager* instance = new PoolManager();
    return instance;
}

// The process-wide pool is never destroyed, like the other singletons.
PoolManager::PoolManager() {
    // The Root constructor skips push(), which would call getInstance() again while its static is
    // still being initialised.
    _pools.push_back(new AutoreleasePool(AutoreleasePool::Root{}));
}

void PoolManager::pop(AutoreleasePool* pool) {
    auto it = std::find(_pools.begin(), _pools.end(), pool);
    if (it != _pools.end()) _pools.erase(it);
}

bool PoolManager::isObjectInPools(const Ref* object) const {
    for (auto* pool : _pools)
        if (pool->contains(object)) return true;
    return false;
}

} // namespace engine
