#pragma once

#include "engine/scene/Layer.h"

// The desktop host's banner advertisement: a strip along the bottom of the screen, above the game's
// drawing. It takes no touches.
class LayerHostBanner : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(LayerHostBanner)
    bool init() override;

    // Moves it onto the running scene when it is not there yet.
    void showOnRunningScene();
    void hide();

protected:
    LayerHostBanner() = default;
};
