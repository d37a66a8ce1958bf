#pragma once

#include <string>

namespace engine {

// What some actions need of their target beyond a plain node. Drawing nodes implement these.

// Flip actions.
class FlipTarget {
public:
    virtual ~FlipTarget() = default;
    virtual void setFlippedX(bool flipped) = 0;
    virtual void setFlippedY(bool flipped) = 0;
    virtual bool isFlippedX() const = 0;
    virtual bool isFlippedY() const = 0;
};

// Frame animations: the target shows one picture file at a time.
class FrameTarget {
public:
    virtual ~FrameTarget() = default;
    virtual void setDisplayFrame(const std::string& file) = 0;
    virtual std::string getDisplayFrame() const = 0;
};

// Progress bars: a percentage 0–100.
class PercentageTarget {
public:
    virtual ~PercentageTarget() = default;
    virtual void setPercentage(float percentage) = 0;
    virtual float getPercentage() const = 0;
};

} // namespace engine
