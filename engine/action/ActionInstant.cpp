/*
 * Makes one-off changes to a node in update, ignoring the progress value. Nothing here guards
 * against a second call: run alone, ActionInstant::step makes the call once per start, while
 * Sequence and Spawn call update(1) directly and then move past the action. A stopped action has
 * no target, so the node effects are skipped.
 */
#include "engine/action/ActionInstant.h"

#include "engine/action/ActionTargets.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
template <class T> T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
} // namespace

Show* Show::create() {
    return autoreleased(new Show());
}
void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return autoreleased(new ToggleVisibility());
}
void ToggleVisibility::update(float) {
    if (_target) _target->setVisible(!_target->isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return autoreleased(new RemoveSelf(cleanup));
}
void RemoveSelf::update(float) {
    // Cleanup can stop this action and the sequence around it, which is why containers check their
    // target after an update.
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

Place* Place::create(const Vec2& position) {
    return autoreleased(new Place(position));
}
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

FlipX* FlipX::create(bool flipped) {
    return autoreleased(new FlipX(flipped));
}
void FlipX::update(float) {
    // The cast gives null for a null target as well as for a node that cannot flip.
    if (auto* f = dynamic_cast<FlipTarget*>(_target)) f->setFlippedX(_flipped);
}

FlipY* FlipY::create(bool flipped) {
    return autoreleased(new FlipY(flipped));
}
void FlipY::update(float) {
    if (auto* f = dynamic_cast<FlipTarget*>(_target)) f->setFlippedY(_flipped);
}

CallFunc* CallFunc::create(std::function<void()> func) {
    return autoreleased(new CallFunc(std::move(func)));
}
void CallFunc::update(float) {
    if (!_func) return;
    // The call may release the last reference to this action (it stops its own sequence); keep it alive.
    retain();
    auto func = _func;
    func();
    release();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> func) {
    return autoreleased(new CallFuncN(std::move(func)));
}
void CallFuncN::update(float) {
    // An empty std::function would throw when called, and a stopped action has no node to pass.
    if (!_func || !_target) return;
    retain();
    auto func = _func;
    func(_target);
    release();
}

} // namespace engine
