/*
 * Holds the data passed to listeners: a touch that lasts from press to release, and short-lived
 * events that wrap a touch or a key for one dispatch. The dispatcher reads the stop flag between
 * listeners.
 */
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// One finger (or the mouse), in design points.
class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);

    int getId() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }

    // The old position must be saved first, since getDelta is the difference: moving from x 10 to
    // 14 gives 4. The start stays untouched.
    void moveTo(const Vec2& location) {
        _previous = _location;
        _location = location;
    }

private:
    // All three positions start equal, so the delta is zero until the first move.
    Touch(int id, const Vec2& location) : _id(id), _location(location), _previous(location), _start(location) {}
    int _id;
    Vec2 _location, _previous, _start;
};

enum class KeyCode {
    NONE,
    BACK, // the phone's Back key; Escape and Backspace on a desktop
    MENU,
    ENTER,
    SPACE,
    LEFT,
    RIGHT,
    UP,
    DOWN,
    OTHER,
};

class Event {
public:
    enum class Type { TOUCH, KEYBOARD };
    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;
    Type getType() const { return _type; }
    // Listeners after this one do not get the event.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

private:
    Type _type;
    // Nothing resets it, so each dispatch needs an event of its own.
    bool _stopped = false;
};

class EventTouch : public Event {
public:
    enum class Code { BEGAN, MOVED, ENDED, CANCELLED };
    EventTouch(Code code, Touch* touch) : Event(Type::TOUCH), _code(code), _touch(touch) {}
    Code getEventCode() const { return _code; }
    Touch* getTouch() const { return _touch; }

private:
    Code _code;
    // Not retained here; dispatchTouch holds the touch for as long as its event exists.
    Touch* _touch;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::KEYBOARD), _key(key), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _key; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _key;
    bool _pressed;
};

} // namespace engine
