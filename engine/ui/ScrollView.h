#pragma once

#include "engine/ui/Widget.h"

#include <vector>

namespace engine::ui {

// A window onto an inner container that is scrolled along one axis. The container holds the content (add it
// to getInnerContainer()); it is at least as large as the view, its lower-left corner sits at its position in
// the view, and the view cuts drawing and touches to its own rectangle.
//
// A touch that begins on the view drags the content by exactly the distance the finger moved between the
// points the view was handed (so a subclass may hold some moves back: the next one it passes on still moves
// the content from the last point the view saw). After release the content keeps going with the speed of the
// last tenth of a second and slows down (inertia). At an end the content stops, or with bounce on it may be
// pulled past the end at half the finger's speed (up to half the view) and springs back after release.
// All movement runs on the director's clock: the view schedules its update while something moves.
class ScrollView : public Widget {
public:
    enum class Direction { VERTICAL, HORIZONTAL };

    ENGINE_CREATE_FUNC(ScrollView)
    bool init() override;
    ~ScrollView() override;

    virtual void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }

    Widget* getInnerContainer() const { return _inner; }
    // Never smaller than the view. A vertical view keeps the container's top edge where it was, a horizontal
    // one its left edge, so what is shown stays put.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const { return _inner->getContentSize(); }
    // The container's lower-left corner in the view; set as given, without bounds.
    void setInnerContainerPosition(const Vec2& position) { _inner->setPosition(position); }
    const Vec2& getInnerContainerPosition() const { return _inner->getPosition(); }

    void setContentSize(const Size& size) override;

    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaEnabled; }
    void setClippingEnabled(bool enabled) {
        _clippingEnabled = enabled;
        requestRedraw();
    }
    bool isClippingEnabled() const { return _clippingEnabled; }
    bool isClippingChildren() const override { return _clippingEnabled; }

    // Jumps (no animation) to an end of the content; top and bottom for a vertical view, left and right for
    // a horizontal one (the others do nothing).
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // Ends inertia, bounce-back and any animated scroll where the content is now.
    void stopScroll() { stopMotion(); }

    // A finger holds the content.
    bool isDragging() const { return _tracking; }
    // The content moves on its own (inertia, bounce-back, an animated scroll).
    bool isAutoScrolling() const { return _motion != Motion::NONE; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    // Over the view, a notch of the wheel scrolls kWheelStep points (easing there; notches that come on the
    // way add up), clamped to the ends; held by a finger, the view takes the wheel and ignores it.
    bool onScroll(const Vec2& worldPoint, const Vec2& amount) override;
    static constexpr float kWheelStep = 60;

    void update(float dt) override;
    void visit(Renderer& renderer, const DrawState& parentState) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    ScrollView() = default;

    // The container's position along the scroll axis, and the range it rests in (low ≤ high). The default
    // range keeps the view inside the container; a subclass may rest elsewhere (pages centred in the view).
    float getScrollOffset() const;
    void setScrollOffset(float offset);
    virtual void getScrollBounds(float& low, float& high) const;
    float clampToBounds(float offset) const;

    // A release: `velocity` is the content's speed along the axis in points per second (0 after a cancel).
    // The default starts inertia, or settles back inside the bounds.
    virtual void onDragReleased(float velocity);
    // An animated scroll ended at its target (`reached`), or was stopped on the way.
    virtual void onAutoScrollEnded(bool reached) { (void)reached; }
    // Moves the content to `offset` over `seconds`, easing out; 0 seconds jumps at once (and ends at once).
    void startAutoScroll(float offset, float seconds);
    // Springs back inside the bounds if the content is past an end.
    void settle();
    void stopMotion();

    // Resizes the container keeping its leading edge (top or left) in place; no bounds applied.
    void resizeInnerContainer(const Size& size);
    // Whether a wheel at this world point is the view's (on it, enabled, shown, not clipped away).
    bool isUnderWheel(const Vec2& worldPoint) const;
    // Notches of the wheel along the view's axis, positive toward the content's end (down, or to the right).
    float wheelNotches(const Vec2& amount) const;
    // Whether the content moved during the touch now (or last) held.
    bool hasMovedDuringTouch() const { return _movedDuringTouch; }
    // The content's displacement along the axis since the touch began.
    float getDragDistance() const { return getScrollOffset() - _dragStartOffset; }

private:
    enum class Motion { NONE, INERTIA, AUTO };
    struct Sample {
        float dt;
        float distance;
    };

    float axisOf(const Vec2& v) const { return _direction == Direction::VERTICAL ? v.y : v.x; }
    float axisOf(const Size& s) const { return _direction == Direction::VERTICAL ? s.height : s.width; }
    float maxOvershoot() const { return axisOf(_contentSize) / 2; }
    void dragBy(float distance);
    void finishDrag(bool withVelocity);
    float releaseVelocity() const;
    void stepInertia(float dt);
    void stepAutoScroll(float dt);
    void startMotion(Motion motion);
    void ensureUpdate();
    void stopUpdate();

    Widget* _inner = nullptr; // retained: it is the view's for good, even if someone empties the children
    Direction _direction = Direction::VERTICAL;
    bool _bounceEnabled = false;
    bool _inertiaEnabled = true;
    bool _clippingEnabled = true;

    bool _tracking = false;
    int _touchId = 0;
    Vec2 _lastTouchPoint; // in the view's space
    float _dragStartOffset = 0;
    bool _movedDuringTouch = false;
    float _unsampledDistance = 0; // finger travel since the last update
    std::vector<Sample> _samples; // per frame, the newest last

    bool _updateScheduled = false;
    Motion _motion = Motion::NONE;
    float _velocity = 0;
    float _autoFrom = 0, _autoTo = 0, _autoSeconds = 0, _autoElapsed = 0;
};

} // namespace engine::ui
