/*
 * Turns an action's progress into the picture a FrameTarget shows. Animation holds the frame list
 * and its timing, and Animate retains it for its own whole life, taking its duration from it at
 * construction. startWithTarget() has to run before update() and stop(), since it saves the
 * picture that stop() may put back.
 */
#include "engine/action/Animation.h"

#include "engine/action/ActionTargets.h"
#include "engine/base/Check.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

Animation* Animation::create(const std::vector<std::string>& frames, float delayPerUnit, unsigned loops) {
    auto* animation = new Animation();
    animation->_frames = frames;
    animation->_delayPerUnit = delayPerUnit > 0 ? delayPerUnit : 0;
    animation->_loops = loops > 0 ? loops : 1;
    animation->autorelease();
    return animation;
}

Animate* Animate::create(Animation* animation) {
    ENGINE_CHECK(animation, "Animate::create: no animation", nullptr);
    auto* action = new Animate(animation);
    action->autorelease();
    return action;
}

Animate::Animate(Animation* animation) : ActionInterval(animation->getDuration()), _animation(animation) {
    _animation->retain();
}

Animate::~Animate() {
    _animation->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // -1 matches no frame, so the first update() after a start sets a picture even when that is
    // frame 0.
    _shownIndex = -1;
    if (auto* frames = dynamic_cast<FrameTarget*>(target)) _originalFrame = frames->getDisplayFrame();
}

void Animate::update(float t) {
    auto* target = dynamic_cast<FrameTarget*>(_target);
    const auto& frames = _animation->getFrames();
    if (!target || frames.empty()) return;
    const double total = static_cast<double>(frames.size()) * _animation->getLoops();
    // Frame k shows from k × delay on; the last frame stays at the end.
    long index = static_cast<long>(std::floor(std::min(1.0f, std::max(0.0f, t)) * total + 1e-6));
    // With 3 frames and 2 loops the total is 6: t = 0.5 gives 3, which wraps to frame 0, and t = 1
    // gives 6, held to 5, which is frame 2.
    index = std::min<long>(index, static_cast<long>(total) - 1) % static_cast<long>(frames.size());
    if (index != _shownIndex) {
        _shownIndex = index;
        target->setDisplayFrame(frames[static_cast<size_t>(index)]);
    }
}

void Animate::stop() {
    if (_animation->getRestoreOriginalFrame())
        if (auto* target = dynamic_cast<FrameTarget*>(_target)) target->setDisplayFrame(_originalFrame);
    ActionInterval::stop();
}

} // namespace engine
