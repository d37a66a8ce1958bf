#pragma once

#include "ui/LayerPopUpBase.h"

namespace engine {
class EventListenerTouchOneByOne;
class LayerColor;
class Sprite;
} // namespace engine

// The busy indicator shown while a server request runs: a dimmed screen and a turning spinner that block
// every touch. When the application says requests show no indicator it is still attached (and counts as
// shown) but stays invisible and lets touches through.
class LayerPopUpIndicator : public LayerPopUpBase {
public:
    ENGINE_CREATE_FUNC(LayerPopUpIndicator)
    bool init() override;

    // Ignored while already shown.
    void showIndicator();
    // Ignored while not shown.
    void hideIndicator();

    engine::Sprite* getSpriteIndicator() const { return spriteIndicator; }

protected:
    LayerPopUpIndicator() = default;

private:
    engine::LayerColor* layerDim = nullptr; // children of the layer
    engine::Sprite* spriteIndicator = nullptr;
};
