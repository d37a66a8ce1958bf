#pragma once

#include "engine/action/ActionTargets.h"
#include "engine/scene/Sprite.h"

namespace engine {

// A bar that shows a part of its sprite: 0–100 % of it, growing from the midpoint along the change rate.
// The default grows horizontally from the left: midpoint (0, 0.5), change rate (1, 0).
class ProgressTimer : public Node, public PercentageTarget {
public:
    enum class Type { BAR };

    static ProgressTimer* create(Sprite* sprite);

    void setType(Type type) {
        _type = type;
        requestRedraw();
    }
    Type getType() const { return _type; }
    // Where the bar starts, 0–1 in each axis (0 is the left or bottom edge).
    void setMidpoint(const Vec2& midpoint) {
        _midpoint = midpoint;
        requestRedraw();
    }
    const Vec2& getMidpoint() const { return _midpoint; }
    // Which axes grow with the percentage (1) and which are shown whole (0).
    void setBarChangeRate(const Vec2& rate) {
        _barChangeRate = rate;
        requestRedraw();
    }
    const Vec2& getBarChangeRate() const { return _barChangeRate; }

    void setPercentage(float percentage) override;
    float getPercentage() const override { return _percentage; }
    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);

    void draw(Renderer& renderer, const DrawState& state) override;

protected:
    ProgressTimer() = default;
    ~ProgressTimer() override;

private:
    Sprite* _sprite = nullptr;
    Type _type = Type::BAR;
    Vec2 _midpoint{0, 0.5f};
    Vec2 _barChangeRate{1, 0};
    float _percentage = 0;
};

} // namespace engine
