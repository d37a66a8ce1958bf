/*
 * Declares a scene holding pointers to its two layers, both null until init has run. Unlike
 * SceneMenu, which looks for the overlay among its children, it returns the stored pointer,
 * whether the overlay is finished or not.
 */
#pragma once

#include "engine/scene/Scene.h"

class LayerTutorialGame;
class LayerTutorial;

// The tutorial race with the guiding overlay over it.
class SceneTutorial : public engine::Scene {
public:
    ENGINE_CREATE_FUNC(SceneTutorial);
    ~SceneTutorial() override;
    bool init() override;

    LayerTutorialGame* getLayerTutorialGame() const { return _layerTutorialGame; }
    void setLayerTutorialGame(LayerTutorialGame* layer) { _layerTutorialGame = layer; }
    LayerTutorial* getLayerTutorial() const { return _layerTutorial; }
    void setLayerTutorial(LayerTutorial* layer) { _layerTutorial = layer; }

private:
    LayerTutorialGame* _layerTutorialGame = nullptr;
    LayerTutorial* _layerTutorial = nullptr;
};
