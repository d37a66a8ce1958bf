#include "engine/action/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    _target = target;
    _originalTarget = target;
}

void Action::stop() { _target = nullptr; }
void Action::step(float) {}
void Action::update(float) {}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
}

bool ActionInterval::isDone() const { return _elapsed + detail::kActionTimeEpsilon >= _duration; }

void ActionInterval::step(float dt) {
    _elapsed += dt;
    double t = 1.0;
    if (_duration > 0 && _elapsed + detail::kActionTimeEpsilon < _duration) t = std::max(0.0, _elapsed / _duration);
    update(static_cast<float>(t));
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    if (_done) return;
    _done = true;
    update(1);
}

} // namespace engine
