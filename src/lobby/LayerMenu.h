#pragma once

#include "engine/scene/Layer.h"

// The main menu: the five tab pages and every menu popup.
class LayerMenu : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(LayerMenu);
    bool init() override;
};
