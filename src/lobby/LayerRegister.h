#pragma once

#include "engine/scene/Layer.h"

// Registration: gender, look and nickname of a new member.
class LayerRegister : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(LayerRegister);
    bool init() override;
};
