/*
 * Fills the title scene with one LayerTitle at the origin, and has GameManager forget the scene
 * when it is destroyed.
 */
#include "app/SceneTitle.h"

#include "ui/GameManager.h"

#include "lobby/LayerTitle.h"

bool SceneTitle::init() {
    if (!engine::Scene::init()) return false;
    _layerTitle = LayerTitle::create();
    _layerTitle->setAnchorPoint(engine::Vec2(0, 0));
    _layerTitle->setPosition(engine::Vec2(0, 0));
    addChild(_layerTitle);
    return true;
}

SceneTitle::~SceneTitle() {
    GameManager::forgetSceneTitle(this);
}
