#pragma once

#include "data/DataProperty.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
} // namespace engine

// A prize wheel of `rouletteDevideNum` equal segments under a fixed pin at the top. Segment 0 is centred
// under the pin at rest; a spin turns the wheel nine whole turns and stops with the chosen segment under it.
class NodeRoulette : public engine::Node {
public:
    static NodeRoulette* create(const char* image, int segments);
    using engine::Node::init;
    bool init(const char* image, int segments);

    // 1 while spinning, else 0.
    DATA_PROPERTY(int, state, State)
    DATA_PROPERTY(int, rouletteDevideNum, RouletteDevideNum)
    // Children of the wheel, so only links.
    DATA_PROPERTY(engine::Sprite*, spritePin, SpritePin)
    DATA_PROPERTY(engine::Sprite*, spriteCircleBackground, SpriteCircleBackground)
    // The segment that wins the current spin.
    DATA_PROPERTY(int, rouletteIndex, RouletteIndex)

public:
    // Ignored while spinning.
    void playRoulette(int index);
    void rotateRoulette();
    // Once the wheel has stopped: the prize's toast, when the wheel sits in the finish-fail roulette.
    void callBackEnd();

protected:
    NodeRoulette() = default;
};
