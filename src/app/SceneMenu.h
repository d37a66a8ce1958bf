#pragma once

#include "engine/scene/Scene.h"

class LayerMenu;
class LayerTutorial;

// The menu hub; carries the tutorial overlay until the tutorial is done.
class SceneMenu : public engine::Scene {
public:
    ENGINE_CREATE_FUNC(SceneMenu);
    bool init() override;

    LayerMenu* getLayerMenu() const { return _layerMenu; }
    void setLayerMenu(LayerMenu* layer) { _layerMenu = layer; }
    LayerTutorial* getLayerTutorial() const { return _layerTutorial; }
    void setLayerTutorial(LayerTutorial* layer) { _layerTutorial = layer; }

private:
    LayerMenu* _layerMenu = nullptr;
    LayerTutorial* _layerTutorial = nullptr;
};
