#include "app/GameScenes.h"

#include "app/RaceScreens.h"
#include "app/SceneGame.h"
#include "app/SceneMenu.h"
#include "app/SceneRegister.h"
#include "app/SceneTitle.h"
#include "app/SceneTutorial.h"
#include "ui/GameManager.h"

namespace {
// Makes the scene and remembers it as the latest of its kind; the scene forgets itself when it goes.
template <class S, void (GameManager::*Remember)(S*)> engine::Scene* makeAndRemember() {
    S* scene = S::create();
    (GameManager::getInstance()->*Remember)(scene);
    return scene;
}
} // namespace

void GameScenes::install() {
    GameManager::setSceneMakers({
        makeAndRemember<SceneTitle, &GameManager::setSceneTitle>,
        makeAndRemember<SceneRegister, &GameManager::setSceneRegister>,
        makeAndRemember<SceneMenu, &GameManager::setSceneMenu>,
        makeAndRemember<SceneGame, &GameManager::setSceneGame>,
        makeAndRemember<SceneTutorial, &GameManager::setSceneTutorial>,
    });
    RaceScreens::install();
}
