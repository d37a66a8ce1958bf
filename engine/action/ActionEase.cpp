/*
 * Wraps an interval action and bends its progress. The wrapper keeps the clock: its step turns
 * elapsed time into t, update passes t through ease, and the wrapped action gets only update
 * calls, so its own elapsed time stays at 0. Start and stop go to both, and the wrapper holds a
 * reference to the wrapped action until it is destroyed.
 */
#include "engine/action/ActionEase.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;

template <class T> T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
} // namespace

ActionEase::ActionEase(ActionInterval* action) : ActionInterval(action->getDuration()), _inner(action) {
    _inner->retain();
}

ActionEase::~ActionEase() {
    _inner->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::update(float t) {
    // The end skips the curve, because a sine rounded to just under 1 would make MoveTo miss its
    // exact end position.
    _inner->update(t >= 1.0f ? 1.0f : ease(t));
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return action ? autoreleased(new EaseIn(action, rate)) : nullptr;
}
float EaseIn::ease(float t) const {
    return std::pow(t, _rate);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return action ? autoreleased(new EaseOut(action, rate)) : nullptr;
}
float EaseOut::ease(float t) const {
    return std::pow(t, 1.0f / _rate);
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return action ? autoreleased(new EaseInOut(action, rate)) : nullptr;
}
float EaseInOut::ease(float t) const {
    // With rate 2, t 0.25 gives 0.125 and t 0.75 gives 0.875.
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, _rate);
    return 1.0f - 0.5f * std::pow(2 - t, _rate);
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    return action ? autoreleased(new EaseElasticOut(action, period)) : nullptr;
}
float EaseElasticOut::ease(float t) const {
    if (t <= 0 || t >= 1) return t;
    // The shift puts the sine's first peak at half a period: with 0.3, t 0.15 gives about 1.35.
    float s = _period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / _period) + 1;
}

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    return action ? autoreleased(new EaseSineOut(action)) : nullptr;
}
float EaseSineOut::ease(float t) const {
    return std::sin(t * kPi / 2);
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    return action ? autoreleased(new EaseSineInOut(action)) : nullptr;
}
float EaseSineInOut::ease(float t) const {
    return -0.5f * (std::cos(kPi * t) - 1);
}

} // namespace engine
