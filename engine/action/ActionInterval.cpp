/*
 * Changes node properties over time and combines actions into larger ones. A simple action reads
 * its start values in startWithTarget and computes the property afresh from them in update, so a
 * skipped frame leaves no error behind. The containers turn their own progress back into seconds
 * and drive their children through startWithTarget, update and stop; only RepeatForever steps its
 * child by dt. A child's update may run a callback that stops the container, so Sequence, Spawn,
 * Repeat and RepeatForever test _target again before going on. Containers hold references to their
 * children until they are destroyed.
 */
#include "engine/action/ActionInterval.h"

#include "engine/action/ActionTargets.h"
#include "engine/base/Check.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
using detail::kActionTimeEpsilon;

template <class T> T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Rounds to the nearest step, so 0 to 255 at t 0.5 gives 128. The clamp matters when an easing
// overshoots: 255 to 0 at t 1.2 gives -51, which becomes 0 instead of an invalid conversion to
// uint8_t.
uint8_t lerpChannel(uint8_t from, uint8_t to, float t) {
    float v = from + (static_cast<float>(to) - from) * t;
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

// Runs before the Sequence and Spawn constructors, which read durations and retain without null
// checks. An empty result is allowed and gives a container of length 0.
std::vector<FiniteTimeAction*> withoutNulls(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> out;
    for (auto* a : actions)
        if (a) out.push_back(a);
    return out;
}

// Adds the same values in the same order as the Sequence constructor, so the total equals the end
// time of the last part exactly.
double totalDuration(const std::vector<FiniteTimeAction*>& actions) {
    double sum = 0;
    for (auto* a : actions) sum += a->getDuration();
    return sum;
}

double longestDuration(const std::vector<FiniteTimeAction*>& actions) {
    double longest = 0;
    for (auto* a : actions) longest = std::max<double>(longest, a->getDuration());
    return longest;
}
} // namespace

// ---- move ----

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return autoreleased(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void MoveBy::update(float t) {
    // Sets an absolute position from the recorded start, so a position set by other code while
    // this runs is overwritten at the next update.
    if (_target) _target->setPosition(_start + _delta * t);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return autoreleased(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The distance is known only now, since it depends on where the target stands at the start;
    // each restart works it out again.
    _delta = _end - _start;
}

void MoveTo::update(float t) {
    if (!_target) return;
    // Start plus difference can miss the end by a rounding error, so progress of exactly 1 sets
    // the stored position. Overshooting progress above 1 still goes through the interpolation.
    if (t == 1.0f)
        _target->setPosition(_end);
    else
        MoveBy::update(t);
}

// ---- scale ----

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    return autoreleased(new ScaleTo(duration, sx, sy));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!_target) return;
    if (t == 1.0f) {
        _target->setScale(_endX, _endY);
        return;
    }
    _target->setScale(_startX + (_endX - _startX) * t, _startY + (_endY - _startY) * t);
}

ScaleBy* ScaleBy::create(float duration, float fx, float fy) {
    return autoreleased(new ScaleBy(duration, fx, fy));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Replaces the end values that the constructor filled with the bare factors. Because the
    // factors are kept apart, a repeated run compounds: factor 2 takes scale 1 to 2, then to 4.
    _endX = _startX * _factorX;
    _endY = _startY * _factorY;
}

// ---- rotate ----

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
    // Whole turns are dropped, then the rest is brought within 180 degrees either way. From 350 to
    // 10 the difference is -340, which becomes 20; from 10 to 350 it is 340, which becomes -20.
    // The first case therefore ends at 370, not at 10.
    _diff = std::fmod(_end - _start, 360.0f);
    if (_diff > 180) _diff -= 360;
    if (_diff < -180) _diff += 360;
}

void RotateTo::update(float t) {
    if (_target) _target->setRotation(_start + _diff * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    // The angle is not reduced, so a delta of 720 makes two full turns.
    if (_target) _target->setRotation(_start + _delta * t);
}

// ---- jump ----

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return autoreleased(new JumpBy(duration, delta, height, jumps));
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void JumpBy::update(float t) {
    if (!_target) return;
    // The fraction is the position within the current hop, and 4 * hop * (1 - hop) peaks at 1
    // halfway through. With 2 jumps and height 50, t 0.25 gives hop 0.5 and a lift of 50, on top
    // of the straight path.
    float hop = std::fmod(t * _jumps, 1.0f);
    // An easing that overshoots past 1 would otherwise begin another hop; the target only slides
    // along the line there.
    if (t >= 1.0f) hop = 0;
    float y = _height * 4 * hop * (1 - hop) + _delta.y * t;
    _target->setPosition(_start + Vec2(_delta.x * t, y));
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return autoreleased(new JumpTo(duration, position, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Overwrites the zero delta given by the constructor, and must follow the base call that
    // records _start.
    _delta = _end - _start;
}

// ---- fade, tint, delay, blink ----

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(lerpChannel(_start, _end, t));
}

FadeIn* FadeIn::create(float duration) {
    return autoreleased(new FadeIn(duration));
}
FadeOut* FadeOut::create(float duration) {
    return autoreleased(new FadeOut(duration));
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return autoreleased(new TintTo(duration, Color3B(r, g, b)));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor(
        Color3B(lerpChannel(_start.r, _end.r, t), lerpChannel(_start.g, _end.g, t), lerpChannel(_start.b, _end.b, t)));
}

// Needs no update of its own: the inherited one does nothing, and only the duration counts.
DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(duration));
}

Blink* Blink::create(float duration, int times) {
    return autoreleased(new Blink(duration, times));
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

void Blink::update(float t) {
    if (!_target) return;
    if (t >= 1.0f) {
        _target->setVisible(_originalVisible);
        return;
    }
    // Each slice is hidden in its first half and shown in its second. With 2 blinks a slice is
    // 0.5, so t 0.1 hides the target and t 0.4 shows it.
    float slice = 1.0f / _times;
    _target->setVisible(std::fmod(t, slice) > slice / 2);
}

void Blink::stop() {
    // Restores visibility before the base call clears _target, so an early stop cannot leave the
    // node hidden; a second stop finds no target and changes nothing.
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

// ---- progress ----

ProgressTo* ProgressTo::create(float duration, float percentage) {
    return autoreleased(new ProgressTo(duration, percentage));
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* bar = dynamic_cast<PercentageTarget*>(target);
    // A target without a percentage starts from 0, and update then leaves it alone.
    _from = bar ? bar->getPercentage() : 0;
}

void ProgressTo::update(float t) {
    if (auto* bar = dynamic_cast<PercentageTarget*>(_target)) bar->setPercentage(_from + (_to - _from) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
    return autoreleased(new ProgressFromTo(duration, from, to));
}

void ProgressFromTo::startWithTarget(Node* target) {
    ProgressTo::startWithTarget(target);
    // Must come after the base call, which fills _from with the bar's current percentage.
    _from = _fixedFrom;
}

// ---- sequence ----

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createWithVector(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Sequence(withoutNulls(actions)));
}

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(totalDuration(actions)) {
    double end = 0;
    _parts.reserve(actions.size());
    for (auto* a : actions) {
        a->retain();
        // End times are cumulative: durations 0.5, 0 and 1 give ends 0.5, 0.5 and 1.5.
        end += a->getDuration();
        _parts.push_back({a, end});
    }
}

Sequence::~Sequence() {
    for (const Part& part : _parts) part.action->release();
}

// Starts no part yet. Each one is started by update when its turn comes, so it reads the position
// or scale that the earlier parts left behind.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

// Finishes the parts whose end has been reached, then shows the one in progress. With durations 1,
// 0 and 1, t 0.5 means 1 second: the first part ends, the instant one runs, and the third starts
// at progress 0, all in this call. Once _current passes the last part, further updates do nothing.
void Sequence::update(float t) {
    Node* target = _target;
    if (!target) return;
    const bool toEnd = t >= 1.0f;
    const double now = toEnd ? _duration : t * _duration;
    while (_current < _parts.size()) {
        FiniteTimeAction* a = _parts[_current].action;
        if (!_currentStarted) {
            a->startWithTarget(target);
            _currentStarted = true;
        }
        const double end = _parts[_current].end;
        const double length = a->getDuration();
        // At the end the remaining parts finish whatever rounding says about their end times.
        if (toEnd || now + kActionTimeEpsilon >= end) {
            a->update(1.0f);
            // The step may have stopped this sequence (its target removed and cleaned up).
            if (!_target) return;
            a->stop();
            ++_current;
            _currentStarted = false;
            continue;
        }
        // The tolerance can move on to a part slightly before its start time, which would make the
        // progress negative without the lower bound.
        a->update(static_cast<float>(std::max(0.0, (now - (end - length)) / length)));
        return;
    }
}

void Sequence::stop() {
    // Only the part in progress needs stopping: earlier ones were stopped as they finished, and
    // later ones have not been started.
    if (_currentStarted && _current < _parts.size()) _parts[_current].action->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

// ---- spawn ----

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createWithVector(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Spawn(withoutNulls(actions)));
}

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(longestDuration(actions)) {
    _parts.reserve(actions.size());
    for (auto* a : actions) {
        a->retain();
        _parts.push_back({a});
    }
}

Spawn::~Spawn() {
    for (const Part& part : _parts) part.action->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (Part& part : _parts) part.finished = false;
    // Starts the parts before any of them updates, so they take their start values from the same
    // state of the target.
    for (Part& part : _parts) part.action->startWithTarget(target);
}

void Spawn::update(float t) {
    if (!_target) return;
    const bool toEnd = t >= 1.0f;
    const double now = toEnd ? _duration : t * _duration;
    for (size_t i = 0; i < _parts.size(); ++i) {
        // Keeps an instant action from running again while longer parts continue.
        if (_parts[i].finished) continue;
        FiniteTimeAction* a = _parts[i].action;
        const double length = a->getDuration();
        // The zero-length test comes first so that such a part never reaches the division below.
        // With lengths 1 and 2, t 0.5 means 1 second: the first part finishes and the second gets
        // 0.5.
        const bool last = toEnd || length <= 0 || now + kActionTimeEpsilon >= length;
        a->update(last ? 1.0f : static_cast<float>(now / length));
        if (!_target) return;
        if (last) {
            a->stop();
            _parts[i].finished = true;
        }
    }
}

void Spawn::stop() {
    for (const Part& part : _parts)
        if (!part.finished) part.action->stop();
    ActionInterval::stop();
}

// ---- repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    ENGINE_CHECK(action, "Repeat::create: no action", nullptr);
    return autoreleased(new Repeat(action, times));
}

// The length is widened to double before multiplying, which keeps rounding small over many rounds.
// With 0 times the duration is 0 and update runs no round.
Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(static_cast<double>(action->getDuration()) * times), _inner(action), _times(times) {
    _inner->retain();
}

Repeat::~Repeat() {
    _inner->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _done = 0;
    _innerRunning = false;
}

void Repeat::update(float t) {
    Node* target = _target;
    if (!target) return;
    const double length = _inner->getDuration();
    const bool toEnd = t >= 1.0f;
    const double now = toEnd ? _duration : t * _duration;
    // Catches up on the rounds that are due. With length 1 and 3 times, t 0.5 means 1.5 seconds:
    // one round completes here and the next is shown at 0.5 below. A zero-length action runs all
    // its rounds in the first update.
    while (_done < _times && (toEnd || length <= 0 || now + kActionTimeEpsilon >= (_done + 1) * length)) {
        if (!_innerRunning) {
            // Starting afresh for each round makes relative actions add up: a MoveBy goes on from
            // where the last round ended.
            _inner->startWithTarget(target);
            _innerRunning = true;
        }
        _inner->update(1.0f);
        if (!_target) return;
        _inner->stop();
        _innerRunning = false;
        ++_done;
    }
    if (_done < _times) {
        if (!_innerRunning) {
            _inner->startWithTarget(target);
            _innerRunning = true;
        }
        // The length is above 0 here, because the loop above completes every round of a
        // zero-length action.
        _inner->update(static_cast<float>(std::max(0.0, (now - _done * length) / length)));
    }
}

void Repeat::stop() {
    if (_innerRunning) _inner->stop();
    _innerRunning = false;
    ActionInterval::stop();
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    ENGINE_CHECK(action, "RepeatForever::create: no action", nullptr);
    return autoreleased(new RepeatForever(action));
}

// Has no duration, so it derives from Action directly and cannot be placed in a Sequence or Spawn.
RepeatForever::RepeatForever(ActionInterval* action) : _inner(action) {
    _inner->retain();
}

RepeatForever::~RepeatForever() {
    _inner->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    Node* target = _target;
    if (!target) return;
    _inner->step(dt);
    // Without this check, an action stopped from inside its own step would be started again on the
    // old target.
    if (!_target) return;
    if (_inner->isDone()) {
        // Read before the restart, which sets the elapsed time back to 0. With length 1, 0.9
        // elapsed and dt 0.3, the round ends at 1.2 and the next one begins 0.2 in.
        const double over = _inner->getElapsed() - _inner->getDuration();
        _inner->stop();
        _inner->startWithTarget(target);
        // A zero-length action skips the extra step, since the whole dt would count as left over
        // and run it twice in one frame.
        if (over > kActionTimeEpsilon && _inner->getDuration() > 0) _inner->step(static_cast<float>(over));
    }
}

void RepeatForever::stop() {
    _inner->stop();
    Action::stop();
}

// ---- targeted ----

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    ENGINE_CHECK(target, "TargetedAction::create: no target", nullptr);
    ENGINE_CHECK(action, "TargetedAction::create: no action", nullptr);
    return autoreleased(new TargetedAction(target, action));
}

TargetedAction::TargetedAction(Node* target, FiniteTimeAction* action)
    : ActionInterval(action->getDuration()), _forcedTarget(target), _inner(action) {
    // Holds the other node too, so it outlives this action even if it leaves the scene.
    _forcedTarget->retain();
    _inner->retain();
}

TargetedAction::~TargetedAction() {
    _inner->release();
    _forcedTarget->release();
}

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action gets the fixed node, while this action's own _target is the node running
    // the sequence, so a stop there reaches the inner action through stop.
    _inner->startWithTarget(_forcedTarget);
}

void TargetedAction::update(float t) {
    // Progress passes through unchanged because both actions have the same duration.
    _inner->update(t);
}

void TargetedAction::stop() {
    _inner->stop();
    ActionInterval::stop();
}

} // namespace engine
