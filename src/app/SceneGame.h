/*
 * Declares the race scene, which gives outside code such as GameApp access to the layer that runs
 * the race.
 */
#pragma once

#include "engine/scene/Scene.h"

class LayerGame;

// A race against other players.
class SceneGame : public engine::Scene {
public:
    ENGINE_CREATE_FUNC(SceneGame);
    ~SceneGame() override;
    bool init() override;

    LayerGame* getLayerGame() const { return _layerGame; }
    void setLayerGame(LayerGame* layer) { _layerGame = layer; }

private:
    LayerGame* _layerGame = nullptr;
};
