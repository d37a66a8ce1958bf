#pragma once

#include "engine/scene/Layer.h"

// The scripted race of the tutorial.
class LayerTutorialGame : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(LayerTutorialGame);
    bool init() override;
};
