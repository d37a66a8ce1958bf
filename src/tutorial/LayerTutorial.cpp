#include "tutorial/LayerTutorial.h"

#include "api/ApplicationManager.h"
#include "app/GameManager.h"
#include "app/SceneMenu.h"
#include "data/UserData.h"
#include "lobby/LayerMenu.h"
#include "lobby/NodeStadium.h"
#include "ui/ScrollPageView.h"
#include "ui/LayerToastMessage.h"

#include "engine/event/EventDispatcher.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventListener.h"

using namespace engine;

LayerTutorial::~LayerTutorial() {
    if (retryListener) {
        _eventDispatcher->removeEventListener(retryListener);
        safeRelease(retryListener);
    }
}

bool LayerTutorial::init() {
    if (!Layer::init()) return false;
    setContentSize(Size(540, 960));
    retryListener = EventListenerTouchOneByOne::create();
    retryListener->retain();
    retryListener->setSwallowTouches(true);
    retryListener->onTouchBegan = [this](Touch*, Event*) {
        sendClear();
        return true;
    };
    retryListener->setEnabled(false);
    _eventDispatcher->addEventListenerWithSceneGraphPriority(retryListener, this);
    return true;
}

void LayerTutorial::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // After the menu's own arrival step (0.1 s), as the walk-through ends long after it: the arrival sees the
    // member as he came, and the next arrival sees him finished.
    if (dynamic_cast<SceneMenu*>(getParent()))
        runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([this] { sendClear(); })));
}

void LayerTutorial::sendClear() {
    if (clearing) return;
    clearing = true;
    retryListener->setEnabled(false);
    // The answer may come after the menu has gone: only a live overlay acts on it.
    ApplicationManager::getInstance()->protocolMemberDataTutorialClearU(
        life.whileAlive([this] {
            clearing = false;
            tutorialEnd();
        }),
        life.whileAlive([this](const std::string& message) {
            clearing = false;
            GameManager::getInstance()->getLayerToastMessage()->showMessage(message);
            retryListener->setEnabled(true);
        }));
}

void LayerTutorial::tutorialEnd() {
    UserData::getInstance()->setTutorialState(3);
    if (auto* scene = dynamic_cast<SceneMenu*>(getParent())) {
        if (LayerMenu* menu = scene->getLayerMenu()) {
            // The arenas were held still while the tutorial owned the screen.
            if (menu->getNodeStadium()) menu->getNodeStadium()->getScrollPageView()->setEnabled(true);
            menu->setLayerPlayState(0);
            menu->uppdateGoldCash();
            menu->updateCharacterInfo();
        }
        scene->setLayerTutorial(nullptr);
    }
    if (getParent()) removeFromParent();
}
