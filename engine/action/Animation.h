#pragma once

#include "engine/action/Action.h"
#include "engine/base/Ref.h"

#include <string>
#include <vector>

namespace engine {

// Picture files shown one after another, `delayPerUnit` seconds each, `loops` times.
class Animation : public Ref {
public:
    static Animation* create(const std::vector<std::string>& frames, float delayPerUnit, unsigned loops = 1);

    const std::vector<std::string>& getFrames() const { return _frames; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    unsigned getLoops() const { return _loops; }
    float getDuration() const { return _delayPerUnit * static_cast<float>(_frames.size()) * _loops; }
    // Whether the picture shown before the animation comes back when it ends.
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }

private:
    Animation() = default;
    std::vector<std::string> _frames;
    float _delayPerUnit = 0;
    unsigned _loops = 1;
    bool _restoreOriginalFrame = false;
};

// Plays an animation on a target that shows frames (FrameTarget, a sprite).
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animation* getAnimation() const { return _animation; }

private:
    explicit Animate(Animation* animation);
    Animation* _animation;
    std::string _originalFrame;
    long _shownIndex = -1;
};

} // namespace engine
