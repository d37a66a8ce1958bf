/*
 * Puts the race session's events on screen: install hands TcpManager one object, whose overrides
 * then swap scenes or open the shared dialogs. Each override looks up the running scene or the
 * popup when it is called, and skips a popup that is absent.
 */
#include "app/RaceScreens.h"

#include "app/SceneGame.h"
#include "app/SceneMenu.h"
#include "lobby/LayerMenu.h"
#include "net/TcpManager.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerPopUpIndicator.h"

#include "engine/Director.h"

using engine::Director;

void RaceScreens::install() {
    // A function static lives until the program ends, so the pointer handed over stays valid.
    static RaceScreens screens;
    TcpManager::setScreens(&screens);
}

void RaceScreens::enterRace() {
    auto* menu = dynamic_cast<SceneMenu*>(Director::getInstance()->getRunningScene());
    // A menu without its layer goes the same way as any other scene: the race scene replaces it
    // directly.
    if (menu && menu->getLayerMenu()) {
        menu->getLayerMenu()->changeToGameScene();
    } else {
        Director::getInstance()->replaceScene(GameManager::getInstance()->prepareSceneGame());
    }
}

void RaceScreens::showRaceError(const std::string& text) {
    GameManager* game = GameManager::getInstance();
    if (LayerPopUpIndicator* indicator = game->getLayerPopUpIndicator()) indicator->hideIndicator();
    if (LayerPopUpCommon* popup = game->getLayerPopUpCommon())
        if (Director::getInstance()->getRunningScene())
            popup->openPopUp(text, "확인", [] { TcpManager::getInstance()->onErrorFunc(); });
}

void RaceScreens::showNotice(const std::string& text) {
    if (LayerPopUpCommon* popup = GameManager::getInstance()->getLayerPopUpCommon()) popup->openPopUp(text, nullptr);
}

void RaceScreens::leaveRace() {
    GameManager* game = GameManager::getInstance();
    SceneGame* race = game->getSceneGame();
    // A call that comes when the race is not running must not replace another scene.
    if (!race || Director::getInstance()->getRunningScene() != race) return;
    if (LayerPopUpCommon* popup = game->getLayerPopUpCommon()) popup->closePopUpNow();
    Director::getInstance()->replaceScene(game->prepareSceneMenu());
}
