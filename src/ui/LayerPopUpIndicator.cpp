/*
 * Shows a dimmed 540 by 960 layer with a picture turning at its centre, switched on and off with
 * no fade. showIndicator and hideIndicator each ask the base class whether the change may start
 * and report it complete before returning.
 */
#include "ui/LayerPopUpIndicator.h"

#include "api/ApplicationManager.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr Size kScreen(540, 960);
constexpr uint8_t kDimOpacity = 150;

} // namespace

bool LayerPopUpIndicator::init() {
    if (!LayerPopUpBase::init()) return false;
    setContentSize(kScreen);

    layerDim = LayerColor::create(Color4B(0, 0, 0, kDimOpacity), kScreen.width, kScreen.height);
    addChild(layerDim);
    spriteIndicator = Sprite::create("common/ui_indicator.png");
    spriteIndicator->setPosition(kScreen.width / 2, kScreen.height / 2);
    addChild(spriteIndicator);

    // Claims every touch; it keeps them from the screen only while shown (swallowing follows visibility).
    listenToTouches([](Touch*, Event*) { return true; });

    setVisible(false);
    return true;
}

void LayerPopUpIndicator::showIndicator() {
    if (!readyOpen()) return;
    // If the manager says no, the layer stays invisible, as init or the last hideIndicator left
    // it, while the spin and the opening still go ahead.
    if (ApplicationManager::getInstance()->getIsShowIndicator()) setVisible(true);
    spriteIndicator->stopAllActions();
    spriteIndicator->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    completeOpen();
}

void LayerPopUpIndicator::hideIndicator() {
    if (!readyClose()) return;
    setVisible(false);
    spriteIndicator->stopAllActions();
    completeClose();
}
