#include "engine/ui/ScrollView.h"

#include "engine/event/Touch.h"
#include "engine/scene/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// The release speed is the finger's travel over this last stretch of the drag, so a finger that stopped
// before lifting throws nothing.
constexpr float kVelocityWindow = 0.1f;
constexpr float kMaxSpeed = 5000;      // points per second
constexpr float kMinInertiaSpeed = 50; // slower releases just stop
constexpr float kStopSpeed = 10;       // inertia ends below this
// Inertia loses speed exponentially with this time constant (seconds), so a throw travels about speed × 0.35;
// past an end (bounce on) it is braked much harder.
constexpr float kInertiaTimeConstant = 0.35f;
constexpr float kPastEndTimeConstant = 0.04f;
constexpr float kPastEndResistance = 0.5f; // past an end the content follows the finger at this fraction
constexpr float kBounceBackSeconds = 0.3f;
constexpr float kWheelSeconds = 0.12f; // a notch's glide
// A frame that ends this close to an animation's end counts as reaching it (float sums of 1/60 s).
constexpr float kTimeTolerance = 1e-5f;

// Cubic ease-out from 0 to 1, fast first and slow at the end: t = 0.5 already gives 1 - 0.125 =
// 0.875.
float easeOut(float t) {
    float rest = 1 - t;
    return 1 - rest * rest * rest;
}

} // namespace

bool ScrollView::init() {
    if (!Widget::init()) return false;
    _inner = Widget::create();
    _inner->retain();
    addChild(_inner);
    setTouchEnabled(true);
    return true;
}

ScrollView::~ScrollView() {
    safeRelease(_inner);
}

void ScrollView::setDirection(Direction direction) {
    if (direction == _direction) return;
    _direction = direction;
    // The samples were measured along the old axis, so the drag ends without a throw. A
    // bounce-back this may start is stopped again by the next call, and the offset is clamped at
    // once instead.
    if (_tracking) finishDrag(false);
    stopMotion();
    setScrollOffset(clampToBounds(getScrollOffset()));
}

// ---- geometry ----

void ScrollView::setContentSize(const Size& size) {
    // A size set before init() has made the container has nothing to fit or keep in place.
    if (!_inner) {
        Widget::setContentSize(size);
        return;
    }
    // Whatever showed at the top keeps showing at the top.
    float topGap = _contentSize.height - (_inner->getPositionY() + _inner->getContentSize().height);
    Widget::setContentSize(size);
    // The container only grows here: one already larger than the view keeps its size when the view
    // shrinks.
    Size inner(std::max(_inner->getContentSize().width, size.width),
               std::max(_inner->getContentSize().height, size.height));
    _inner->setContentSize(inner);
    // View 100 high, container 300 high at y = -150: topGap is 100 - 150 = -50. Growing the view
    // to 120 gives y = 120 + 50 - 300 = -130, so the container's top is again 50 above the view's.
    // The gap has to be measured before the base call replaces _contentSize.
    if (_direction == Direction::VERTICAL) _inner->setPositionY(size.height - topGap - inner.height);
    // Under a finger the offset is left alone, even out of bounds; the release settles it.
    if (!_tracking) {
        stopMotion();
        setScrollOffset(clampToBounds(getScrollOffset()));
    }
}

void ScrollView::resizeInnerContainer(const Size& size) {
    Size old = _inner->getContentSize();
    Size fitted(std::max(size.width, _contentSize.width), std::max(size.height, _contentSize.height));
    _inner->setContentSize(fitted);
    // The position is the lower edge, so a container that grows must move down by the growth to
    // keep its top: 300 high at y = -100 grown to 500 goes to y = -300, top at 200 both times. The
    // left edge is the x position itself, so a horizontal view needs no correction.
    if (_direction == Direction::VERTICAL) _inner->setPositionY(_inner->getPositionY() - (fitted.height - old.height));
}

void ScrollView::setInnerContainerSize(const Size& size) {
    resizeInnerContainer(size);
    if (!_tracking) {
        stopMotion();
        setScrollOffset(clampToBounds(getScrollOffset()));
    }
}

float ScrollView::getScrollOffset() const {
    return axisOf(_inner->getPosition());
}

void ScrollView::setScrollOffset(float offset) {
    if (_direction == Direction::VERTICAL)
        _inner->setPositionY(offset);
    else
        _inner->setPositionX(offset);
}

// A view of 100 over a container of 300 gives -200 to 0. The min keeps low at or below high, which
// std::clamp requires; an override must keep that order too.
void ScrollView::getScrollBounds(float& low, float& high) const {
    low = std::min(0.0f, axisOf(_contentSize) - axisOf(_inner->getContentSize()));
    high = 0;
}

float ScrollView::clampToBounds(float offset) const {
    float low, high;
    getScrollBounds(low, high);
    return std::clamp(offset, low, high);
}

void ScrollView::jumpToTop() {
    if (_direction != Direction::VERTICAL) return;
    stopMotion();
    float low, high;
    getScrollBounds(low, high);
    // With the default bounds the lowest offset brings the top edges together: container 300 high
    // at -200 ends at 100, the height of the view.
    setScrollOffset(low);
}

void ScrollView::jumpToBottom() {
    if (_direction != Direction::VERTICAL) return;
    stopMotion();
    float low, high;
    getScrollBounds(low, high);
    setScrollOffset(high);
}

void ScrollView::jumpToLeft() {
    if (_direction != Direction::HORIZONTAL) return;
    stopMotion();
    float low, high;
    getScrollBounds(low, high);
    // On the x axis the ends are the other way round from top and bottom: offset 0 lines up the
    // left edges, so left is high and right is low.
    setScrollOffset(high);
}

void ScrollView::jumpToRight() {
    if (_direction != Direction::HORIZONTAL) return;
    stopMotion();
    float low, high;
    getScrollBounds(low, high);
    setScrollOffset(low);
}

// ---- touches ----

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (_tracking || !Widget::onTouchBegan(touch, event)) return false;
    _tracking = true;
    _touchId = touch->getId();
    _lastTouchPoint = convertToNodeSpace(touch->getLocation());
    _dragStartOffset = getScrollOffset();
    _movedDuringTouch = false;
    _samples.clear();
    _unsampledDistance = 0;
    stopMotion();   // a finger catches moving content
    ensureUpdate(); // samples the finger's speed
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Widget::onTouchMoved(touch, event);
    if (!_tracking || touch->getId() != _touchId) return;
    Vec2 point = convertToNodeSpace(touch->getLocation());
    float distance = axisOf(point - _lastTouchPoint);
    _lastTouchPoint = point;
    if (distance == 0) return;
    float before = getScrollOffset();
    dragBy(distance);
    // Compares offsets rather than finger travel: with bounce off, pushing against an end moves
    // nothing and leaves the flag as it was.
    if (getScrollOffset() != before) _movedDuringTouch = true;
    // Counted even where an end or the resistance holds the content back, so the release speed is
    // the finger's, not the content's.
    _unsampledDistance += distance;
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Widget::onTouchEnded(touch, event);
    // Also ignores the end of a touch whose drag was already finished by setDirection() or
    // onExit().
    if (!_tracking || touch->getId() != _touchId) return;
    // A view disabled while held lets go without a throw.
    finishDrag(isEnabledInTree());
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Widget::onTouchCancelled(touch, event);
    if (!_tracking || touch->getId() != _touchId) return;
    finishDrag(false);
}

// ---- the mouse wheel ----

bool ScrollView::isUnderWheel(const Vec2& worldPoint) const {
    return isEnabledInTree() && isVisibleInTree() && hitTest(worldPoint) && !isClippedAway(worldPoint);
}

float ScrollView::wheelNotches(const Vec2& amount) const {
    if (_direction == Direction::VERTICAL) return -amount.y;
    // A plain wheel pages a horizontal view too: down is on to the right.
    return amount.x != 0 ? amount.x : -amount.y;
}

bool ScrollView::onScroll(const Vec2& worldPoint, const Vec2& amount) {
    if (!isUnderWheel(worldPoint)) return false;
    if (_tracking) return true;
    const float notches = wheelNotches(amount);
    if (notches == 0) return true;
    // Down a vertical list the container rises; to the right of a horizontal one it moves left.
    const float step = (_direction == Direction::VERTICAL ? 1.0f : -1.0f) * notches * kWheelStep;
    const float from = _motion == Motion::AUTO ? _autoTo : getScrollOffset();
    const float target = clampToBounds(from + step);
    if (target != getScrollOffset()) startAutoScroll(target, kWheelSeconds);
    return true;
}

void ScrollView::dragBy(float distance) {
    float low, high;
    getScrollBounds(low, high);
    float offset = getScrollOffset();
    if (!_bounceEnabled) {
        setScrollOffset(std::clamp(offset + distance, low, high));
        return;
    }
    // Inside the bounds the content follows the finger; past an end, in either direction, at a fraction of
    // its speed. A move that crosses an end is split there, so pulling out and back returns to the same place.
    float left = distance;
    // Each pass spends one stretch of the move. With high = 0, offset -10 and a move of 30, the
    // first pass reaches 0 with 20 left and the second goes 10 past the end at half speed. The
    // pass limit bounds the loop should rounding keep leaving a remainder.
    for (int part = 0; part < 4 && left != 0; ++part) {
        bool pastHigh = offset > high || (offset == high && left > 0);
        bool pastLow = !pastHigh && (offset < low || (offset == low && left < 0));
        if (pastHigh || pastLow) {
            float edge = pastHigh ? high : low;
            bool inward = pastHigh ? left < 0 : left > 0;
            float moved = offset + left * kPastEndResistance;
            if (inward && (pastHigh ? moved < edge : moved > edge)) {
                // Dividing by the resistance gives the finger travel used up on the way back to
                // the edge. From 10 past high = 0 with a move of -30, that is -10 / 0.5 = -20, and
                // the other -10 moves the content freely to -10.
                left -= (edge - offset) / kPastEndResistance;
                offset = edge;
                // Now inside (or at the edge, moving in): the rest moves freely.
                float free = offset + left;
                float limited = std::clamp(free, low, high);
                left = free - limited;
                offset = limited;
            } else {
                offset = moved;
                left = 0;
            }
        } else {
            float free = offset + left;
            float limited = std::clamp(free, low, high);
            left = free - limited;
            offset = limited;
        }
    }
    // Travel beyond the overshoot limit is not remembered, so the content starts back as soon as
    // the finger turns.
    setScrollOffset(std::clamp(offset, low - maxOvershoot(), high + maxOvershoot()));
}

void ScrollView::finishDrag(bool withVelocity) {
    // Has to be read before the samples are cleared.
    float velocity = withVelocity ? releaseVelocity() : 0;
    _tracking = false;
    _samples.clear();
    _unsampledDistance = 0;
    // Called with _tracking already false, so that a stopMotion() inside it can drop the frame
    // update. An override may start no motion at all, hence the check that follows.
    onDragReleased(velocity);
    if (_motion == Motion::NONE) stopUpdate();
}

// Total travel over total time: six 1/60 s samples adding up to 60 points give 600 points per
// second. A touch that ends before any update has no samples, and the zero time returns 0 instead
// of dividing.
float ScrollView::releaseVelocity() const {
    float time = 0, distance = 0;
    for (const Sample& s : _samples) {
        time += s.dt;
        distance += s.distance;
    }
    if (time <= 0) return 0;
    return std::clamp(distance / time, -kMaxSpeed, kMaxSpeed);
}

// ---- motion ----

void ScrollView::onDragReleased(float velocity) {
    if (_inertiaEnabled && std::fabs(velocity) >= kMinInertiaSpeed) {
        _velocity = velocity;
        startMotion(Motion::INERTIA);
    } else {
        settle();
    }
}

// The target is the nearest point within the bounds, so content already inside just stops.
void ScrollView::settle() {
    float offset = getScrollOffset();
    float target = clampToBounds(offset);
    if (target != offset)
        startAutoScroll(target, kBounceBackSeconds);
    else
        stopMotion();
}

void ScrollView::startAutoScroll(float offset, float seconds) {
    // An animation still running is reported as not reached before its fields are overwritten.
    stopMotion();
    // Also keeps stepAutoScroll() from dividing by a zero duration.
    if (seconds <= 0) {
        setScrollOffset(offset);
        onAutoScrollEnded(true);
        return;
    }
    _autoFrom = getScrollOffset();
    _autoTo = offset;
    _autoSeconds = seconds;
    _autoElapsed = 0;
    startMotion(Motion::AUTO);
}

void ScrollView::startMotion(Motion motion) {
    _motion = motion;
    ensureUpdate();
}

void ScrollView::stopMotion() {
    Motion was = _motion;
    _motion = Motion::NONE;
    _velocity = 0;
    if (!_tracking) stopUpdate();
    // Comes last, with the state already reset, so the handler may start a new motion without this
    // method undoing it.
    if (was == Motion::AUTO) onAutoScrollEnded(false);
}

// The flag keeps schedule and unschedule calls in pairs, so this and stopUpdate() may be called
// repeatedly.
void ScrollView::ensureUpdate() {
    if (_updateScheduled) return;
    _updateScheduled = true;
    scheduleUpdate();
}

void ScrollView::stopUpdate() {
    if (!_updateScheduled) return;
    _updateScheduled = false;
    unscheduleUpdate();
}

void ScrollView::update(float dt) {
    if (_tracking) {
        // Frames without movement are recorded too; they are what brings the speed down when the
        // finger rests.
        _samples.push_back({dt, _unsampledDistance});
        _unsampledDistance = 0;
        float total = 0;
        for (const Sample& s : _samples) total += s.dt;
        // Drops the oldest sample only while the rest still cover the window: at 1/60 s a seventh
        // sample pushes out the first and six remain. One sample is kept even if its frame alone
        // was longer than the window.
        while (_samples.size() > 1 && total - _samples.front().dt >= kVelocityWindow - kTimeTolerance) {
            total -= _samples.front().dt;
            _samples.erase(_samples.begin());
        }
        return;
    }
    if (_motion == Motion::INERTIA)
        stepInertia(dt);
    else if (_motion == Motion::AUTO)
        stepAutoScroll(dt);
    // A step can end the motion by setting _motion directly, and its end handler can start
    // another, so the update is dropped only after looking at the result.
    if (!_tracking && _motion == Motion::NONE) stopUpdate();
}

void ScrollView::stepInertia(float dt) {
    float low, high;
    getScrollBounds(low, high);
    float offset = getScrollOffset() + _velocity * dt;
    if (offset >= low && offset <= high) {
        setScrollOffset(offset);
        // The exponential makes the speed depend on elapsed time, not on the number of frames: two
        // steps of dt / 2 brake exactly as much as one of dt.
        _velocity *= std::exp(-dt / kInertiaTimeConstant);
        if (std::fabs(_velocity) < kStopSpeed) stopMotion();
        return;
    }
    if (!_bounceEnabled) {
        setScrollOffset(std::clamp(offset, low, high));
        stopMotion();
        return;
    }
    bool pastHigh = offset > high;
    float edge = pastHigh ? high : low;
    // Content released past an end but thrown back inward gets the gentle braking, so it can
    // re-enter the bounds: 20 past high at -600 is not outward.
    bool outward = pastHigh == (_velocity > 0);
    _velocity *= std::exp(-dt / (outward ? kPastEndTimeConstant : kInertiaTimeConstant));
    bool atLimit = std::fabs(offset - edge) >= maxOvershoot();
    if (atLimit) offset = pastHigh ? high + maxOvershoot() : low - maxOvershoot();
    setScrollOffset(offset);
    if (atLimit || std::fabs(_velocity) < kStopSpeed) {
        // Any speed left is discarded: settle() goes through stopMotion(), then springs back from
        // the offset just set.
        _motion = Motion::NONE;
        settle();
    }
}

void ScrollView::stepAutoScroll(float dt) {
    _autoElapsed += dt;
    bool done = _autoElapsed + kTimeTolerance >= _autoSeconds;
    float eased = done ? 1 : easeOut(_autoElapsed / _autoSeconds);
    // The last step sets the target itself, so no rounding from the easing remains.
    setScrollOffset(done ? _autoTo : _autoFrom + (_autoTo - _autoFrom) * eased);
    if (done) {
        // Cleared before the handler runs: if it starts another scroll, stopMotion() will not
        // report this finished one as interrupted.
        _motion = Motion::NONE;
        onAutoScrollEnded(true);
    }
}

// ---- tree and drawing ----

void ScrollView::visit(Renderer& renderer, const DrawState& parentState) {
    if (!_visible) return;
    if (!_clippingEnabled) {
        Widget::visit(renderer, parentState);
        return;
    }
    // The view's rectangle is carried into world space for the clip. Push and pop must enclose the
    // base visit, or the clip would stay on for nodes drawn later.
    renderer.pushClip(makeDrawState(parentState).toWorld.apply(Rect(Vec2::ZERO, _contentSize)));
    Widget::visit(renderer, parentState);
    renderer.popClip();
}

void ScrollView::onEnter() {
    Widget::onEnter();
    // Resumes a motion whose update cleanup() dropped; if the update is still scheduled, this does
    // nothing.
    if (_tracking || _motion != Motion::NONE) ensureUpdate();
}

void ScrollView::onExit() {
    Widget::onExit();
    // The touch will not reach a view off the scene; let go now so the content comes to rest when it returns.
    if (_tracking) finishDrag(false);
}

void ScrollView::cleanup() {
    Widget::cleanup();
    // Left true, the flag would make ensureUpdate() return early and the content would never move
    // on its own again. _motion is kept, so onEnter() can pick the motion up.
    _updateScheduled = false; // cleanup dropped the update with every other callback
}

} // namespace engine::ui
