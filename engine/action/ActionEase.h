#pragma once

#include "engine/action/Action.h"

namespace engine {

// Wraps an action and reshapes its progress curve; lasts as long as the wrapped action.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return _inner; }

    // The curve: progress t (0–1) to eased progress.
    virtual float ease(float t) const = 0;

protected:
    explicit ActionEase(ActionInterval* action);
    ActionInterval* _inner;
};

// t^rate: slow start.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    float ease(float t) const override;

private:
    EaseIn(ActionInterval* action, float rate) : ActionEase(action), _rate(rate) {}
    float _rate;
};

// t^(1/rate): slow end.
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    float ease(float t) const override;

private:
    EaseOut(ActionInterval* action, float rate) : ActionEase(action), _rate(rate) {}
    float _rate;
};

// Slow at both ends: the first half eases in, the second eases out, with the same rate.
class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    float ease(float t) const override;

private:
    EaseInOut(ActionInterval* action, float rate) : ActionEase(action), _rate(rate) {}
    float _rate;
};

// Overshoots and settles like a spring; `period` is the length of one swing in progress units.
class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    float ease(float t) const override;

private:
    EaseElasticOut(ActionInterval* action, float period) : ActionEase(action), _period(period) {}
    float _period;
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    float ease(float t) const override;

private:
    explicit EaseSineOut(ActionInterval* action) : ActionEase(action) {}
};

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    float ease(float t) const override;

private:
    explicit EaseSineInOut(ActionInterval* action) : ActionEase(action) {}
};

} // namespace engine
