#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Event;
class EventListenerTouchOneByOne;

namespace ui {

// A node that can take touches. With touch enabled it listens one touch at a time (tied to itself, so the
// touch order follows drawing order) and hands the touch to the virtual handlers below; a subclass overrides
// them and calls the base. A disabled widget, and every widget below it, takes no new touches; a touch it
// had already claimed still gets its end (or cancel), so handlers can finish what they started.
class Widget : public Node {
public:
    ENGINE_CREATE_FUNC(Widget)
    ~Widget() override;

    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // Enabled itself and every widget above it.
    bool isEnabledInTree() const;

    // Off by default; turning it on registers the widget's touch listener.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchListener != nullptr; }
    // On by default: a touch this widget claims goes to nothing drawn below it.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }

    // Whether a world point lies on the widget's rectangle (0, 0, content size), edges included.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Whether an ancestor that clips its children (a scroll view) cuts the point away.
    bool isClippedAway(const Vec2& worldPoint) const;
    // Whether this widget cuts its children's drawing (and touches) to its rectangle.
    virtual bool isClippingChildren() const { return false; }

    // The base claims a touch that begins on the widget (hit test, not clipped away, enabled, visible).
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A mouse wheel at a world point (`amount` in notches, y > 0 away from the user). True when the widget
    // takes it, which ends the walk: the base takes it when it would swallow a touch beginning there, so a
    // widget over a list keeps the wheel from it as it keeps a finger. Scrolling views scroll.
    virtual bool onScroll(const Vec2& worldPoint, const Vec2& amount);

    // A copy of this widget and of its widget children (other child nodes are not copied). Widgets with state
    // of their own override createCloneInstance and copyProperties.
    Widget* clone() const;

protected:
    Widget() = default;

    virtual Widget* createCloneInstance() const { return Widget::create(); }
    virtual void copyProperties(const Widget& model);

private:
    void dropTouchListener();

    bool _enabled = true;
    bool _swallowTouches = true;
    EventListenerTouchOneByOne* _touchListener = nullptr; // retained while touch is enabled
};

} // namespace ui
} // namespace engine
