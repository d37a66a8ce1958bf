#include "rewards/LayerPopUpAttendance.h"

#include "api/ApplicationManager.h"
#include "engine/Director.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "ui/GameKeys.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerToastMessage.h"
#include "ui/MenuHub.h"
#include "ui/NodeButton.h"
#include "util/CommonUtil.h"

#include <algorithm>

using namespace engine;

namespace {

constexpr Size kScreen(540, 960);
constexpr uint8_t kBackingOpacity = 150;
constexpr int kZCard = 2;
constexpr int kZStamp = 3;
constexpr int kZButton = 3;
// The card picture draws its eight day boxes under these centres (screen points), 32 apart.
constexpr float kFirstStampX = 158;
constexpr float kStampStepX = 32;
constexpr float kStampY = 527;
constexpr Vec2 kCloseAt(445, 620);
constexpr Vec2 kClaimAt(270, 368);
constexpr float kStampFadeSeconds = 0.2f;

const char* const kTextAlreadyTaken = "이미 출석선물을 받았습니다.";
const char* const kTextRewarded = "출석 보상 지급 완료\n선물함을 확인하세요!";

// The reward may have changed gold and gems. GameManager keeps pointing at a menu scene after it has gone, so
// the pointer is followed only once it is the running scene.
void refreshMenuCounters() {
    if (MenuHub* menu = MenuHub::running()) menu->uppdateGoldCash();
}

} // namespace

bool LayerPopUpAttendance::init() {
    if (!LayerPopUpBase::init()) return false;
    setContentSize(kScreen);

    layerBackground = LayerColor::create(Color4B(0, 0, 0, kBackingOpacity), kScreen.width, kScreen.height);
    addChild(layerBackground);

    spriteCard = Sprite::create("sprite/attendance.png");
    spriteCard->setPosition(kScreen.width / 2, kScreen.height / 2);
    spriteCard->setCascadeOpacityEnabled(true);
    addChild(spriteCard, kZCard);

    for (int i = 0; i < kStampCount; ++i) {
        Sprite* stamp = Sprite::create("sprite/attendance_check.png");
        stamp->setPosition(kFirstStampX + kStampStepX * i, kStampY);
        stamp->setVisible(false);
        addChild(stamp, kZStamp);
        listStamp.pushBack(stamp);
    }

    nodeButtonClose = NodeButton::create(
        "sprite/btn_cancel.png", [this] { closePopUp(); }, nullptr, 0);
    nodeButtonReward = NodeButton::create(
        "sprite/btn_attendance.png", [this] { callBackButton(); }, nullptr, 0);
    nodeButtonClose->setPosition(kCloseAt);
    nodeButtonReward->setPosition(kClaimAt);
    for (NodeButton* button : {nodeButtonClose, nodeButtonReward}) {
        button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        addChild(button, kZButton);
    }

    listenToTouches([this](Touch* touch, Event* event) { return onTouchBegan(touch, event); });
    // A tap key is a tap on the button that is next: today's reward while it is there to take, then the close.
    listenToKeys([this](KeyCode key) {
        if (!GameKeys::isTap(key)) return false;
        (isReward || days < 1 ? nodeButtonClose : nodeButtonReward)->pushButton();
        return true;
    });

    setVisible(false);
    return true;
}

void LayerPopUpAttendance::openPopUp(int days, bool isReward) {
    if (!readyOpen()) return;
    setDays(days);
    setIsReward(isReward);
    rewardSetting();
    runOpenAnimation();
}

void LayerPopUpAttendance::rewardSetting() {
    const int shown = std::clamp(isReward ? days : days - 1, 0, kStampCount);
    for (int i = 0; i < kStampCount; ++i) {
        Sprite* stamp = listStamp.at(i);
        stamp->stopAllActions(); // a claim's fade cut short by an early close
        stamp->setOpacity(255);
        stamp->setVisible(i < shown);
    }
}

bool LayerPopUpAttendance::onTouchBegan(Touch* touch, Event*) {
    if (getState() != kStateOpen) return true;
    const Vec2 point = touch->getLocation();
    if (CommonUtil::contains(nodeButtonClose, point))
        nodeButtonClose->pushButton();
    else if (CommonUtil::contains(nodeButtonReward, point))
        nodeButtonReward->pushButton();
    return true;
}

void LayerPopUpAttendance::callBackButton() {
    supplyReward(days);
}

void LayerPopUpAttendance::supplyReward(int day) {
    if (isReward) {
        GameManager::getInstance()->getLayerToastMessage()->showMessage(kTextAlreadyTaken);
        return;
    }
    // Day 0 (a member the server has not counted yet) has neither a stamp nor a gift.
    if (day != days || day < 1) return;
    isReward = true;
    if (day <= kStampCount) {
        Sprite* stamp = listStamp.at(day - 1);
        stamp->setVisible(true);
        stamp->setOpacity(0);
        stamp->runAction(FadeIn::create(kStampFadeSeconds));
    }
    // The answers reach nothing of the card, which the menu may have let go of by then.
    ApplicationManager::getInstance()->attendanceReward(
        LifeToken::game(),
        [] {
            GameManager::getInstance()->getLayerToastMessage()->showMessage(kTextRewarded);
            refreshMenuCounters();
        },
        [](const std::string& message) {
            GameManager::getInstance()->getLayerPopUpCommon()->openPopUp(message, nullptr);
        });
}

void LayerPopUpAttendance::closePopUp() {
    if (!readyClose()) return;
    runCloseAnimation();
}
