/*
 * Shows a short text over the running scene and then takes itself away. Each showMessage call
 * moves the layer to that scene, rebuilds the label, sizes a new background from it and restarts
 * the timed fade. With no running scene the call returns early and leaves the toast as it was.
 */
#include "ui/LayerToastMessage.h"

#include "engine/Director.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr int kToastZOrder = 1000; // above every popup and the tutorial overlay
constexpr Size kPadding(20, 12);
// A toast keeps this far from the screen's sides; a longer line wraps and the toast grows in height.
constexpr float kScreenWidth = 540, kSideMargin = 24;
// 540 - 2 * 24 - 20 = 472; the padding comes off too because the background adds it around the
// text.
constexpr float kMaxTextWidth = kScreenWidth - 2 * kSideMargin - kPadding.width;

} // namespace

bool LayerToastMessage::init() {
    if (!Layer::init()) return false;
    setVisible(false);
    // The fades run on the layer, and cascading carries them to the label and background.
    setCascadeOpacityEnabled(true);
    return true;
}

void LayerToastMessage::showMessage(const std::string& text) {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    retain(); // the old parent may hold the only other reference
    if (getParent()) removeFromParent();
    scene->addChild(this, kToastZOrder);
    release();

    if (labelMessage) labelMessage->removeFromParent();
    labelMessage =
        Label::createWithTTF(text, "font/BM-HANNA.ttf", 28, Size(), TextHAlignment::CENTER, TextVAlignment::CENTER);
    // The label was made without a width limit, so this measures its unwrapped width; only text
    // wider than 472 gets wrapped.
    if (labelMessage->getContentSize().width > kMaxTextWidth) labelMessage->setDimensions(kMaxTextWidth, 0);
    labelMessage->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    labelMessage->setPosition(Vec2::ZERO);
    addChild(labelMessage, 1);

    if (spriteBackground) spriteBackground->removeFromParent();
    spriteBackground = Scale9Sprite::create("common/toast_layout.png", Rect(20, 20, 0, 0));
    spriteBackground->setColor(Color3B(76, 76, 76));
    spriteBackground->setPreferredSize(labelMessage->getContentSize() + kPadding);
    spriteBackground->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    spriteBackground->setPosition(Vec2::ZERO);
    addChild(spriteBackground, 0);

    setOpacity(0);
    setVisible(true);
    // An earlier message's sequence, if still running, would hide and detach the toast partway
    // through this one.
    stopAllActions();
    runAction(Sequence::create(FadeIn::create(0.1f), DelayTime::create(1.8f), FadeOut::create(0.3f), Hide::create(),
                               CallFunc::create([this] {
                                   if (getParent()) removeFromParent();
                               })));
}
