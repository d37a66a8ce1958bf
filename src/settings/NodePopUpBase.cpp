/*
 * Gives a popup its touch listener and its opening; listenToTouches has to run first, since
 * startOpening without a listener would show the popup but not block what lies under it.
 */
#include "settings/NodePopUpBase.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"

using namespace engine;

namespace {

constexpr float kOpeningSeconds = 0.1f;
constexpr float kOpeningScale = 0.8f;

} // namespace

void NodePopUpBase::listenToTouches() {
    // Building the popup again replaces the listener; keeping both would deliver each touch twice.
    if (touchListener) _eventDispatcher->removeEventListener(touchListener);
    touchListener = EventListenerTouchOneByOne::create();
    touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
}

bool NodePopUpBase::startOpening() {
    if (popUpState != kStateClosed) return false;
    // Leaving the closed state before the animation starts makes a second call during the 0.1 s
    // return false.
    popUpState = kStateAnimating;
    setVisible(true);
    setScale(kOpeningScale);
    setOpacity(0);
    if (touchListener) touchListener->setSwallowTouches(true);
    runAction(Sequence::create(Spawn::create(ScaleTo::create(kOpeningSeconds, 1.0f), FadeIn::create(kOpeningSeconds)),
                               CallFunc::create([this] { popUpState = kStateOpen; })));
    return true;
}
