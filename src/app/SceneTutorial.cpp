/*
 * Stacks the tutorial scene: the race layer goes in at the default order and the guiding layer at
 * 2, above it; the destructor has GameManager forget the scene.
 */
#include "app/SceneTutorial.h"

#include "ui/GameManager.h"

#include "tutorial/LayerTutorial.h"
#include "tutorial/LayerTutorialGame.h"

bool SceneTutorial::init() {
    if (!engine::Scene::init()) return false;
    _layerTutorialGame = LayerTutorialGame::create();
    _layerTutorialGame->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _layerTutorialGame->setPosition(engine::Vec2(0, 0));
    addChild(_layerTutorialGame);
    _layerTutorial = LayerTutorial::create();
    addChild(_layerTutorial, 2);
    return true;
}

SceneTutorial::~SceneTutorial() {
    GameManager::forgetSceneTutorial(this);
}
