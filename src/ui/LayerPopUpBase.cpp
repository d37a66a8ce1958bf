#include "ui/LayerPopUpBase.h"

#include "engine/Director.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr int kPopUpZOrder = 2;
constexpr int kAnimationTag = 0x706f70;  // the open and close sequences, so one can end the other
constexpr int kKeysActionTag = 0x6b6579; // the wait before keys are heard
constexpr float kAnimationSeconds = 0.1f;
constexpr float kSmallScale = 0.8f;

} // namespace

LayerPopUpBase::LayerPopUpBase() {
    setCascadeOpacityEnabled(true);
    setIgnoreAnchorPointForPosition(false);
}

LayerPopUpBase::~LayerPopUpBase() {
    if (touchListener) {
        _eventDispatcher->removeEventListener(touchListener);
        safeRelease(touchListener);
    }
    if (keyboardListener) {
        _eventDispatcher->removeEventListener(keyboardListener);
        safeRelease(keyboardListener);
    }
}

void LayerPopUpBase::listenToTouches(std::function<bool(Touch*, Event*)> onTouchBegan) {
    if (touchListener) return;
    touchListener = EventListenerTouchOneByOne::create();
    touchListener->retain();
    touchListener->onTouchBegan = std::move(onTouchBegan);
    touchListener->setSwallowTouches(isVisible());
    _eventDispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
}

void LayerPopUpBase::listenToKeys(std::function<bool(KeyCode)> onKeyPressed) {
    if (keyboardListener) return;
    keyboardListener = EventListenerKeyboard::create();
    keyboardListener->retain();
    keyboardListener->onKeyPressed = [this, onKeyPressed = std::move(onKeyPressed)](KeyCode key, Event* event) {
        if (state != kStateOpen || !isVisible() || !keysHeard) return;
        if (_eventDispatcher->isCovered(this, Director::getInstance()->getRunningScene())) return;
        if (onKeyPressed(key)) event->stopPropagation();
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keyboardListener, this);
}

void LayerPopUpBase::setVisible(bool visible) {
    Layer::setVisible(visible);
    if (touchListener) touchListener->setSwallowTouches(visible);
}

bool LayerPopUpBase::readyOpen() {
    if (state != kStateClosed) return false;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return false;
    // Still hanging on a scene that was replaced while the popup was shown: leave it first.
    retain();
    if (getParent()) removeFromParent();
    scene->addChild(this, kPopUpZOrder);
    release();
    state = kStateAnimating;
    return true;
}

void LayerPopUpBase::completeOpen() {
    state = kStateOpen;
    keysHeard = false;
    if (keyboardListener) {
        stopActionByTag(kKeysActionTag);
        Action* ready =
            Sequence::create(DelayTime::create(kKeysAfterOpenSeconds), CallFunc::create([this] { keysHeard = true; }));
        ready->setTag(kKeysActionTag);
        runAction(ready);
    }
}

bool LayerPopUpBase::readyClose() {
    if (state == kStateClosed) return false;
    state = kStateAnimating;
    return true;
}

void LayerPopUpBase::completeClose() {
    state = kStateClosed;
    if (getParent()) removeFromParent();
}

void LayerPopUpBase::onExit() {
    Layer::onExit();
    // Still open or animating while leaving the running scene: its scene is going (replaced, or the game
    // ends). Its actions go with the scene, so nothing would ever finish the open or close; count it closed so
    // the next scene can open it again.
    if (state != kStateClosed) {
        state = kStateClosed;
        stopAllActionsByTag(kAnimationTag);
        setVisible(false);
    }
}

void LayerPopUpBase::runOpenAnimation() {
    setVisible(true);
    setOpacity(0);
    setScale(kSmallScale);
    Action* open =
        Sequence::create(Spawn::create(ScaleTo::create(kAnimationSeconds, 1.0f), FadeIn::create(kAnimationSeconds)),
                         Show::create(), CallFunc::create([this] { completeOpen(); }));
    open->setTag(kAnimationTag);
    runAction(open);
}

void LayerPopUpBase::runCloseAnimation() {
    stopAllActionsByTag(kAnimationTag); // an opening still running must not report open afterwards
    Action* close = Sequence::create(
        Spawn::create(ScaleTo::create(kAnimationSeconds, kSmallScale), FadeOut::create(kAnimationSeconds)),
        DelayTime::create(kAnimationSeconds), Hide::create(), CallFunc::create([this] {
            onCloseAnimationEnd();
            completeClose();
        }));
    close->setTag(kAnimationTag);
    runAction(close);
}
