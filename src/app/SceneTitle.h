/*
 * Declares a scene whose layer pointer is null until init has run; the setter swaps that pointer
 * and leaves the children alone.
 */
#pragma once

#include "engine/scene/Scene.h"

class LayerTitle;

// The first scene of every launch.
class SceneTitle : public engine::Scene {
public:
    ENGINE_CREATE_FUNC(SceneTitle);
    ~SceneTitle() override;
    bool init() override;

    LayerTitle* getLayerTitle() const { return _layerTitle; }
    void setLayerTitle(LayerTitle* layer) { _layerTitle = layer; }

private:
    LayerTitle* _layerTitle = nullptr;
};
