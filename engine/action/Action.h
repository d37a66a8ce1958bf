#pragma once

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

class Node;

namespace detail {
// Times are summed from stepped frames; a step that lands within this of an end counts as reaching it.
constexpr double kActionTimeEpsilon = 1e-5;
} // namespace detail

// Something that changes a node over time. An action runs on one target at a time: runAction starts it
// (startWithTarget), the action manager then steps it once a frame with the frame's dt until it is done.
// Durations are seconds.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target);
    // Ends the action early or after its last step; the action forgets its target. Safe to call twice.
    virtual void stop();
    virtual bool isDone() const { return true; }
    // Advances by dt seconds.
    virtual void step(float dt);
    // Shows the state at progress t (0 start, 1 end; easing may overshoot).
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;

    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;

private:
    friend class ActionManager;
    bool _removed = false;
};

// An action with a known length; the only kind that can stand in a sequence.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return static_cast<float>(_duration); }

protected:
    explicit FiniteTimeAction(double duration) : _duration(duration > 0 ? duration : 0) {}
    double _duration;
};

// Steps and ends by elapsed time alone; `final` (and inline) so that what drives an interval, a repeat or the
// action manager, steps it without a virtual call of its own.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const final { return _elapsed + detail::kActionTimeEpsilon >= _duration; }
    void step(float dt) final {
        _elapsed += dt;
        double t = 1.0;
        if (_duration > 0 && _elapsed + detail::kActionTimeEpsilon < _duration) t = std::max(0.0, _elapsed / _duration);
        update(static_cast<float>(t));
    }
    double getElapsed() const { return _elapsed; }

protected:
    explicit ActionInterval(double duration) : FiniteTimeAction(duration) {}
    double _elapsed = 0;
};

// Happens at once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return _done; }
    void step(float dt) override;

protected:
    ActionInstant() : FiniteTimeAction(0) {}
    bool _done = false;
};

} // namespace engine
