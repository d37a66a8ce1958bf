#pragma once

#include "engine/scene/Layer.h"

// The tutorial's guiding overlay, over the menu or the tutorial race.
class LayerTutorial : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(LayerTutorial);
    bool init() override;
};
