#include "app/SceneMenu.h"

#include "ui/GameManager.h"

#include "data/UserData.h"
#include "lobby/LayerMenu.h"
#include "tutorial/LayerTutorial.h"

bool SceneMenu::init() {
    if (!engine::Scene::init()) return false;
    UserData* user = UserData::getInstance();
    // Grade 2 and above has finished the tutorial: advertisements may show and the overlay stays away.
    const bool tutorialDone = user->getObjectMemberData()->getMemberGrade() > 1;
    if (tutorialDone) {
        user->setIsShowAd(true);
        user->saveOptionData();
        user->setTutorialState(3);
    }
    _layerMenu = LayerMenu::create();
    _layerMenu->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _layerMenu->setPosition(engine::Vec2(0, 0));
    addChild(_layerMenu);
    addChild(_layerMenu->getNodeTouchParticles(), LayerMenu::kZTouchParticles);
    if (!tutorialDone) {
        addChild(LayerTutorial::create(), 5);
    }
    return true;
}

// Looked up among the children: the overlay removes itself when it is done.
LayerTutorial* SceneMenu::getLayerTutorial() const {
    for (engine::Node* child : getChildren())
        if (auto* overlay = dynamic_cast<LayerTutorial*>(child); overlay && !overlay->isFinished()) return overlay;
    return nullptr;
}

SceneMenu::~SceneMenu() {
    GameManager::forgetSceneMenu(this);
}
