#include "ui/LayerPopUpCommon.h"

#include "ui/GameKeys.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "ui/NodeButton.h"
#include "util/CommonUtil.h"

using namespace engine;

namespace {

const char* const kFont = "font/BM-HANNA.ttf";
constexpr Size kDialogSize(405, 240);
constexpr float kButtonY = 52;
constexpr float kSingleButtonX = 202;
constexpr float kLeftButtonX = 118;
constexpr float kRightButtonX = 280;
constexpr float kButtonFontSize = 30;
// The message's room: the dialog's width within its border, and the height from a clear gap above the buttons'
// tops (84) to one below the border (centred on the message's place, 96 to 212). A longer message (a
// training's five result lines) is drawn smaller to stay in it rather than crowd the buttons and the border.
constexpr Size kMessageRoom(365, 116);

} // namespace

bool LayerPopUpCommon::init() {
    if (!LayerPopUpBase::init()) return false;
    setContentSize(kDialogSize);

    spriteBackground = Scale9Sprite::create("common/pop_up_0.png", Rect(25, 25, 10, 10));
    spriteBackground->setPreferredSize(kDialogSize);
    spriteBackground->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    spriteBackground->setPosition(kDialogSize.width / 2, kDialogSize.height / 2);
    addChild(spriteBackground);

    labelMessage = Label::createWithTTF("", kFont, 24, Size(), TextHAlignment::CENTER, TextVAlignment::CENTER);
    labelMessage->setTextColor(Color4B::BLACK);
    labelMessage->setPosition(202, 154);
    addChild(labelMessage);

    nodeButton1 = NodeButton::create(
        "sprite/btn_1.png", [this] { callBackButtonNodeButton1(); }, "확인", kButtonFontSize);
    nodeButton2 = NodeButton::create(
        "sprite/btn_2.png", [this] { callBackButtonNodeButton2(); }, "취소", kButtonFontSize);
    for (NodeButton* button : {nodeButton1, nodeButton2}) {
        button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        addChild(button);
    }
    nodeButton1->setPosition(kSingleButtonX, kButtonY);
    nodeButton2->setPosition(kRightButtonX, kButtonY);

    // Every touch is claimed, so nothing under the shown dialog hears it; buttons answer only once it is open.
    listenToTouches([this](Touch* touch, Event*) {
        if (getState() != kStateOpen) return true;
        Vec2 point = touch->getLocation();
        if (CommonUtil::contains(nodeButton1, point))
            nodeButton1->pushButton();
        else if (CommonUtil::contains(nodeButton2, point))
            nodeButton2->pushButton();
        return true;
    });

    // A tap key presses the first button (the only one, or the left: the dialog's own answer). With two, Back
    // presses the right one, the "no" (which no dialog gives an action); with one, Back stays the screen's.
    listenToKeys([this](KeyCode key) {
        if (GameKeys::isTap(key)) {
            nodeButton1->pushButton();
            return true;
        }
        if (key == KeyCode::BACK && nodeButton2->isVisible()) {
            nodeButton2->pushButton();
            return true;
        }
        return false;
    });

    setVisible(false);
    return true;
}

bool LayerPopUpCommon::startOpening(const std::string& text) {
    if (!readyOpen()) return false;
    labelMessage->setString(text);
    const Size size = labelMessage->getContentSize();
    float scale = 1;
    if (size.width > kMessageRoom.width) scale = kMessageRoom.width / size.width;
    if (size.height * scale > kMessageRoom.height) scale = kMessageRoom.height / size.height;
    labelMessage->setScale(scale);
    return true;
}

bool LayerPopUpCommon::openPopUp(const std::string& text, std::function<void()> callback) {
    return openPopUp(text, "확인", std::move(callback));
}

bool LayerPopUpCommon::openPopUp(const std::string& text, const std::string& buttonText,
                                 std::function<void()> callback) {
    // Has to come before the callback is stored, or a dropped message would replace the action of
    // the one being shown.
    if (!startOpening(text)) return false;
    btn1Func = std::move(callback);
    nodeButton1->setPosition(kSingleButtonX, kButtonY);
    nodeButton1->setVisible(true);
    nodeButton1->setScale(1.0f);
    nodeButton1->setLabel(buttonText, kButtonFontSize);
    nodeButton2->setVisible(false);
    // The hit test ignores visibility, so hiding alone would leave the second button pressable;
    // scale 0 shrinks its box to nothing.
    nodeButton2->setScale(0);
    nodeButton2->setLabel("", kButtonFontSize);
    runOpenAnimation();
    return true;
}

bool LayerPopUpCommon::openPopUp(const std::string& text, const std::string& leftText, const std::string& rightText,
                                 std::function<void()> leftCallback, std::function<void()> rightCallback) {
    if (!startOpening(text)) return false;
    btn1Func = std::move(leftCallback);
    btn2Func = std::move(rightCallback);
    nodeButton1->setPosition(kLeftButtonX, kButtonY);
    nodeButton2->setPosition(kRightButtonX, kButtonY);
    // Undoes the hiding and the zero scale that an earlier one-button message left on the second
    // button.
    for (NodeButton* button : {nodeButton1, nodeButton2}) {
        button->setVisible(true);
        button->setScale(1.0f);
    }
    nodeButton1->setLabel(leftText, kButtonFontSize);
    nodeButton2->setLabel(rightText, kButtonFontSize);
    runOpenAnimation();
    return true;
}

void LayerPopUpCommon::bringToFront() {
    if (getParent() && getState() != kStateClosed) setLocalZOrder(kFrontZOrder);
}

void LayerPopUpCommon::closePopUp() {
    // A call during the closing animation passes this check too; runCloseAnimation then stops the
    // running sequence and starts afresh, so the close still completes once.
    if (!readyClose()) return;
    runCloseAnimation();
}

void LayerPopUpCommon::closePopUpNow() {
    // No state check and no onCloseAnimationEnd here. The zero opacity and scale do no lasting
    // harm, since runOpenAnimation sets both again.
    setOpacity(0);
    setScale(0);
    setVisible(false); // swallowing off with it
    completeClose();
}

void LayerPopUpCommon::pressed(std::function<void()>& callback) {
    // The state leaves open before the callback runs, so from here on the listener claims touches
    // without pushing a button. An empty callback just closes the dialog.
    if (!readyClose()) return;
    if (callback) {
        std::function<void()> run = callback; // the callback may store another one while it runs
        run();
        callback = nullptr;
    }
    runCloseAnimation();
}

void LayerPopUpCommon::callBackButtonNodeButton1() {
    pressed(btn1Func);
}

void LayerPopUpCommon::callBackButtonNodeButton2() {
    pressed(btn2Func);
}
