/*
 * Builds a fixed-size panel with a title, a notice and one button, and starts it hidden. The
 * layer's touch listener presses the button, the button's callback calls closePopUp(), and that
 * starts the closing animation once readyClose() agrees.
 */
#include "ui/LayerPopUpPending.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "ui/CommonUtil.h"
#include "ui/NodeButton.h"

using namespace engine;

namespace {
const char* const kFont = "font/BM-HANNA.ttf";
constexpr Size kPanelSize(405, 240);
} // namespace


bool LayerPopUpPending::init(const std::string& title) {
    if (!LayerPopUpBase::init()) return false;
    setContentSize(kPanelSize);

    auto* panel = Scale9Sprite::create("common/pop_up_0.png", Rect(25, 25, 10, 10));
    panel->setPreferredSize(kPanelSize);
    panel->setPosition(kPanelSize.width / 2, kPanelSize.height / 2);
    addChild(panel);
    labelTitle = Label::createWithTTF(title, kFont, 30);
    labelTitle->setTextColor(Color4B::BLACK);
    labelTitle->setPosition(kPanelSize.width / 2, 196);
    addChild(labelTitle);
    Label* pending = Label::createWithTTF("준비 중", kFont, 24);
    pending->setTextColor(Color4B(90, 90, 90, 255));
    pending->setPosition(kPanelSize.width / 2, 130);
    addChild(pending);
    nodeButtonClose = NodeButton::create("sprite/btn_1.png", [this] { closePopUp(); }, "확인", 30);
    nodeButtonClose->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonClose->setPosition(kPanelSize.width / 2, 52);
    addChild(nodeButtonClose);

    listenToTouches([this](Touch* touch, Event*) {
        // The button does not test touches itself, so the layer does. The state check makes a tap
        // during the opening or closing animation press nothing.
        if (getState() == kStateOpen && CommonUtil::contains(nodeButtonClose, touch->getLocation()))
            nodeButtonClose->pushButton();
        // Claims the touch even when it misses the button.
        return true;
    });
    setVisible(false);
    return true;
}


bool LayerPopUpPending::openPending() {
    // Asked before the animation starts, so a refused call leaves the popup as it was.
    if (!readyOpen()) return false;
    runOpenAnimation();
    return true;
}

void LayerPopUpPending::closePopUp() {
    if (!readyClose()) return;
    runCloseAnimation();
}
