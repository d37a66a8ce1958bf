/*
 * Declares a scene that keeps a plain pointer to its layer, null until init creates it; the setter
 * changes the pointer, not the children.
 */
#pragma once

#include "engine/scene/Scene.h"

class LayerRegister;

// Registration of a new member.
class SceneRegister : public engine::Scene {
public:
    ENGINE_CREATE_FUNC(SceneRegister);
    ~SceneRegister() override;
    bool init() override;

    LayerRegister* getLayerRegister() const { return _layerRegister; }
    void setLayerRegister(LayerRegister* layer) { _layerRegister = layer; }

private:
    LayerRegister* _layerRegister = nullptr;
};
