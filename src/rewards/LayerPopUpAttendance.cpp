#include "rewards/LayerPopUpAttendance.h"

#include "api/ApplicationManager.h"
#include "data/DataBase.h"
#include "data/ObjectAttendanceRewardDB.h"
#include "engine/Director.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "rewards/NodeListItemGiftBox.h"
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
// Above each slot its day, under it the day's reward: a picture that fits the column and its amount. The
// amounts stand in two rows, every other day lower, so each has two columns' width to be read in.
constexpr float kDayY = 563, kRewardY = 497;
constexpr float kAmountY[] = {474, 455};
constexpr float kColumnWidth = 29, kAmountWidth = 60, kRewardSide = 24;
constexpr float kItemScale = 0.32f; // an item's canvas is a whole figure's; what it shows is smaller
const Color4B kDayColour(60, 110, 48, 255);
const Color4B kAmountOutline(60, 40, 10, 255);

// The amount a column has room for: gold and gems as numbers, tickets as a count, an item's level.
std::string amountText(const ObjectAttendanceRewardDB* reward) {
    switch (reward->getGiftType()) {
    case NodeListItemGiftBox::kGiftGold:
    case NodeListItemGiftBox::kGiftGems:
        return CommonUtil::numberFormatComma(reward->getAmount());
    case NodeListItemGiftBox::kGiftTickets:
        return "x" + std::to_string(reward->getAmount());
    case NodeListItemGiftBox::kGiftItem:
        return "+" + std::to_string(reward->getReserveInt());
    default:
        return "";
    }
}

void fitWidth(Node* node, float width) {
    const float w = node->getContentSize().width * node->getScaleX();
    if (w > width) node->setScale(node->getScale() * width / w);
}

const char* const kFont = "font/BM-HANNA.ttf";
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
        Label* day = Label::createWithTTF(std::to_string(i + 1) + "일", kFont, 15);
        day->setTextColor(kDayColour);
        day->setPosition(kFirstStampX + kStampStepX * i, kDayY);
        fitWidth(day, kColumnWidth);
        addChild(day, kZStamp);
    }
    nodeRewards = Node::create();
    addChild(nodeRewards, kZStamp);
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
    showRewards();
    rewardSetting();
    runOpenAnimation();
}

// The table may come with any answer, so the rewards are drawn again at each opening.
void LayerPopUpAttendance::showRewards() {
    nodeRewards->removeAllChildren();
    for (ObjectAttendanceRewardDB* reward : *DataBase::getInstance()->getListAttendanceRewardDB()) {
        const int day = reward->getAttendance();
        if (day < 1 || day > kStampCount) continue;
        const float x = kFirstStampX + kStampStepX * (day - 1);
        const std::string file = NodeListItemGiftBox::giftPicture(reward->getGiftType(), reward->getAmount());
        if (!file.empty()) {
            Sprite* picture = Sprite::create(file);
            if (reward->getGiftType() == NodeListItemGiftBox::kGiftItem) {
                picture->setAnchorPoint(CommonUtil::getAnchorTextureCenterCached(file));
                picture->setScale(kItemScale);
            } else {
                const Size size = picture->getContentSize();
                const float longest = std::max(size.width, size.height);
                if (longest > 0) picture->setScale(kRewardSide / longest);
            }
            picture->setPosition(x, kRewardY);
            nodeRewards->addChild(picture);
        }
        Label* amount = Label::createWithTTF(amountText(reward), kFont, 15);
        amount->enableOutline(kAmountOutline, 2);
        amount->setPosition(x, kAmountY[(day - 1) % 2]);
        fitWidth(amount, kAmountWidth);
        nodeRewards->addChild(amount);
    }
}

void LayerPopUpAttendance::rewardSetting() {
    // On day 3 two stamps show before the claim and three after it. Day 0 unclaimed gives -1,
    // raised to 0, and day 12 is cut to 8, so the count stays within the list.
    const int shown = std::clamp(isReward ? days : days - 1, 0, kStampCount);
    for (int i = 0; i < kStampCount; ++i) {
        Sprite* stamp = listStamp.at(i);
        stamp->stopAllActions(); // a claim's fade cut short by an early close
        // supplyReward() sets a stamp to opacity 0 before fading it in, so a fade stopped halfway
        // would otherwise leave it faint.
        stamp->setOpacity(255);
        stamp->setVisible(i < shown);
    }
}

bool LayerPopUpAttendance::onTouchBegan(Touch* touch, Event*) {
    // During the opening and closing animations the touch is still claimed but reaches no button.
    if (getState() != kStateOpen) return true;
    const Vec2 point = touch->getLocation();
    if (CommonUtil::contains(nodeButtonClose, point))
        nodeButtonClose->pushButton();
    else if (CommonUtil::contains(nodeButtonReward, point))
        nodeButtonReward->pushButton();
    return true;
}

void LayerPopUpAttendance::callBackButton() {
    // Passes the stored day, so the button meets the day check in supplyReward(); that check
    // matters to other callers.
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
