#pragma once

#include "engine/scene/Layer.h"

// The title screen: start-up checks, login and the loading gauge.
class LayerTitle : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(LayerTitle);
    bool init() override;
};
