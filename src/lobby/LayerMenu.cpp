#include "lobby/LayerMenu.h"

#include "app/GameManager.h"
#include "app/SceneGame.h"
#include "engine/Director.h"

bool LayerMenu::init() {
    if (!engine::Layer::init()) return false;
    setContentSize(engine::Size(540, 960));
    return true;
}

void LayerMenu::updateNewSprite() {}

void LayerMenu::changeToGameScene() {
    engine::Director::getInstance()->replaceScene(GameManager::getInstance()->prepareSceneGame());
}

void LayerMenu::uppdateGoldCash() {}
void LayerMenu::updateCharacterInfo() {}
