#pragma once

#include "engine/scene/Scene.h"

class LayerMenu;
class LayerTutorial;

// The menu hub; carries the tutorial overlay until the tutorial is done.
class SceneMenu : public engine::Scene {
public:
    ENGINE_CREATE_FUNC(SceneMenu);
    ~SceneMenu() override;
    bool init() override;

    LayerMenu* getLayerMenu() const { return _layerMenu; }
    void setLayerMenu(LayerMenu* layer) { _layerMenu = layer; }
    // The tutorial overlay while it is on the scene and has not finished; nullptr otherwise.
    LayerTutorial* getLayerTutorial() const;

private:
    LayerMenu* _layerMenu = nullptr;
};
