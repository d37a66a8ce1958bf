/*
 * Builds the race scene around a single LayerGame child and tells GameManager to forget the scene
 * when it is destroyed.
 */
#include "app/SceneGame.h"

#include "race/LayerGame.h"
#include "ui/GameManager.h"

bool SceneGame::init() {
    if (!engine::Scene::init()) return false;
    _layerGame = LayerGame::create();
    _layerGame->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _layerGame->setPosition(engine::Vec2(0, 0));
    addChild(_layerGame);
    return true;
}

SceneGame::~SceneGame() {
    GameManager::forgetSceneGame(this);
}
