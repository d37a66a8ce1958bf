#pragma once

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

#include <functional>

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float t) override;
};

// Removes the target from its parent (with cleanup by default, which also stops this action).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

private:
    explicit RemoveSelf(bool cleanup) : _cleanup(cleanup) {}
    bool _cleanup;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;

private:
    explicit Place(const Vec2& position) : _position(position) {}
    Vec2 _position;
};

// Flips a target that can flip (a sprite); other nodes are left alone.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flipped);
    void update(float t) override;

private:
    explicit FlipX(bool flipped) : _flipped(flipped) {}
    bool _flipped;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool flipped);
    void update(float t) override;

private:
    explicit FlipY(bool flipped) : _flipped(flipped) {}
    bool _flipped;
};

// Calls a function once.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> func);
    void update(float t) override;

private:
    explicit CallFunc(std::function<void()> func) : _func(std::move(func)) {}
    std::function<void()> _func;
};

// Calls a function with the target once.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> func);
    void update(float t) override;

private:
    explicit CallFuncN(std::function<void(Node*)> func) : _func(std::move(func)) {}
    std::function<void(Node*)> _func;
};

} // namespace engine
