/*
 * Fills the registration scene with one LayerRegister placed at the origin, and has GameManager
 * forget the scene when it is destroyed.
 */
#include "app/SceneRegister.h"

#include "ui/GameManager.h"

#include "lobby/LayerRegister.h"

bool SceneRegister::init() {
    if (!engine::Scene::init()) return false;
    _layerRegister = LayerRegister::create();
    _layerRegister->setAnchorPoint(engine::Vec2(0, 0));
    _layerRegister->setPosition(engine::Vec2(0, 0));
    addChild(_layerRegister);
    return true;
}

SceneRegister::~SceneRegister() {
    GameManager::forgetSceneRegister(this);
}
