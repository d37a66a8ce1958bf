#pragma once

#include "engine/base/Ref.h"
#include "engine/event/Touch.h"

#include <functional>
#include <vector>

namespace engine {

class Node;

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD };

    Type getType() const { return _type; }
    // A disabled listener gets nothing, not even the rest of a touch it had claimed.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }
    bool isRegistered() const { return _registered; }

protected:
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;
    Type _type;
    bool _enabled = true;
    bool _paused = false;
    bool _registered = false;
    Node* _node = nullptr; // not owned; the node unregisters its listeners when it goes
    int _fixedPriority = 0;
    unsigned _registrationOrder = 0;
};

// Touches one at a time. onTouchBegan returns true to claim the touch: the claimant then gets its moves and
// its end. A swallowing claimant keeps the touch from every listener after it (those drawn below it).
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    // A mouse wheel at `location` (design points); `amount` in notches, y > 0 away from the user, x > 0 to
    // the right. True when the listener takes it, which ends the walk. Without this handler a swallowing
    // listener takes every wheel that reaches it, as it takes the touches it claims: a modal layer keeps the
    // wheel from the lists below it.
    std::function<bool(const Vec2& location, const Vec2& amount)> onScroll;

    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }
    bool hasClaimed(const Touch* touch) const;

private:
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    friend class EventDispatcher;
    bool _swallow = false;
    std::vector<Touch*> _claimed;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

} // namespace engine
