/*
 * Builds the update notice and fills it with what the server sent. initNode lays out the panel,
 * title, message label and button, and leaves the popup hidden at scale 0, ready for startOpening.
 * openPopUp then writes the message and stores the address, which callBackButtonUpdate reads only
 * when the button is pressed.
 */
#include "settings/NodePopUpUpdate.h"

#include "api/ApplicationManager.h"
#include "engine/event/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "ui/NodeButton.h"
#include "util/CommonUtil.h"

using namespace engine;

namespace {

const char* const kFont = "font/BM-HANNA.ttf";
constexpr Size kPanelSize(480, 600);
constexpr float kTitleFromTop = 35;
constexpr float kTitleFontSize = 30;
constexpr float kButtonY = 45;
constexpr float kButtonFontSize = 24;
// The message's box sits between the button and the title, 20 points in from either side of the panel (a box
// 460 wide from x 20 would let the longest lines run onto the panel's right border).
constexpr Size kMessageBox(440, 440);
// The box's lower left corner. It ends at x 20 + 440 = 460 and y 92 + 440 = 532, which keeps it
// under the title centred at y 600 - 35 = 565.
constexpr Vec2 kMessageAt(20, 92);
constexpr float kMessageFontSize = 30;
constexpr int kZPanel = 0;
constexpr int kZContent = 2;

} // namespace

bool NodePopUpUpdate::init() {
    if (!Node::init()) return false;
    initNode();
    return true;
}

void NodePopUpUpdate::initNode() {
    // A repeated call starts from an empty popup, and the links below are then pointed at the new
    // nodes.
    removeAllChildren();
    popUpState = kStateClosed;

    // The 10 × 10 patch at (25, 25) is the part that stretches, so the corners keep their shape
    // when the panel grows to 480 × 600.
    spriteBackground = Scale9Sprite::create("common/pop_up_0.png", Rect(25, 25, 10, 10));
    spriteBackground->setPreferredSize(kPanelSize);
    spriteBackground->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    spriteBackground->setCascadeOpacityEnabled(true);
    spriteBackground->setPosition(kPanelSize.width / 2, kPanelSize.height / 2);
    addChild(spriteBackground, kZPanel);

    labelTitle = Label::createWithTTF("게임이 업데이트 되었습니다", kFont, kTitleFontSize);
    labelTitle->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    labelTitle->setPosition(kPanelSize.width / 2, kPanelSize.height - kTitleFromTop);
    labelTitle->setTextColor(Color4B::BLACK);
    addChild(labelTitle, kZContent);

    nodeButtonUpdate = NodeButton::create(
        "sprite/btn_1.png", [this] { callBackButtonUpdate(); }, "업데이트", kButtonFontSize);
    nodeButtonUpdate->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonUpdate->setPosition(kPanelSize.width / 2, kButtonY);
    addChild(nodeButtonUpdate, kZContent);

    // Server messages are a few short lines: centred in the space between the title and the button.
    labelText =
        Label::createWithTTF("", kFont, kMessageFontSize, kMessageBox, TextHAlignment::CENTER, TextVAlignment::CENTER);
    labelText->setAnchorPoint(Vec2::ZERO);
    labelText->setPosition(kMessageAt);
    labelText->setTextColor(Color4B::BLACK);
    addChild(labelText, kZContent);

    listenToTouches();

    setVisible(false);
    setScale(0);
    setCascadeOpacityEnabled(true);
    setContentSize(kPanelSize);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

void NodePopUpUpdate::openPopUp(const char* text, const char* url) {
    // Checked before anything is written, so a dropped call leaves the message and address already
    // showing as they are.
    if (!startOpening()) return;
    labelText->setString(text ? text : "");
    setUpdateURL(url);
}

bool NodePopUpUpdate::onTouchBegan(Touch* touch, Event*) {
    if (popUpState == kStateOpen && CommonUtil::contains(nodeButtonUpdate, touch->getLocation()))
        nodeButtonUpdate->pushButton();
    return true;
}

void NodePopUpUpdate::callBackButtonUpdate() {
    ApplicationManager::getInstance()->loadURLOnDeviceBrowser(updateURL.c_str());
}
