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

// Keys as a program hears them, whatever sends them: a phone's keys, a desktop keyboard, a game controller.
// Scripts and settings name them through KeyNames.h.
enum class KeyCode {
    NONE,
    BACK, // the phone's Back key; Escape and Backspace on a desktop, B on a game controller
    MENU,
    ENTER, // Return and the keypad's Enter
    SPACE,
    TAB,
    LEFT, // the arrow keys, and a game controller's direction pad
    RIGHT,
    UP,
    DOWN,
    // Letters by what the key says in the keyboard's layout; digits by place (the row above the letters, or
    // the keypad), so they are the same keys on every layout.
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    NUM_0,
    NUM_1,
    NUM_2,
    NUM_3,
    NUM_4,
    NUM_5,
    NUM_6,
    NUM_7,
    NUM_8,
    NUM_9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11, // the full-screen key (Alt+Enter too): the view takes it when it can go full screen
    F12,
    // A game controller's buttons by their place on the pad (its B is BACK, its direction pad the arrows).
    PAD_A,
    PAD_X,
    PAD_Y,
    PAD_LEFT_SHOULDER,
    PAD_RIGHT_SHOULDER,
    PAD_START,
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
