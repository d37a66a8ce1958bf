/*
 * Draws the gift page and decides whether a touched box may be opened. The init step builds the
 * boxes, gauges, labels and list and starts a half-second timer; initGiftBox later fills them from
 * the member record and asks for the mails. A touch passes from the hit test to callBackBox, which
 * checks medals or cool-down before openBox sends a request, with a video in between for the
 * advertisement box. Box types count from 1 while the arrays count from 0, hence the many "type -
 * 1". The member record must already exist when the timer, a refresh or a touch runs, because it
 * is read without a null check.
 */
#include "rewards/NodeGiftBox.h"

#include "api/ApplicationManager.h"
#include "data/DataBase.h"
#include "data/ObjectConfigDB.h"
#include "data/ObjectMemberData.h"
#include "data/ObjectMemberMail.h"
#include "data/UserData.h"
#include "engine/Director.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "rewards/LayerPopUpMedalBox.h"
#include "rewards/NodeListItemGiftBox.h"
#include "ui/GameManager.h"
#include "ui/LayerToastMessage.h"
#include "ui/MenuHub.h"
#include "ui/ScrollListView.h"
#include "util/CommonUtil.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace {

const char* const kFont = "font/BM-HANNA.ttf";
const char* const kFrameLoopKey = "giftBoxFrameLoop";

// One row per box, top to bottom, on the rows the panel picture draws (page points).
struct BoxRow {
    const char* picture;
    const char* gauge;
    float y;
};
// Read by index in init, so the order has to follow the box types: entry 0 is gold (type 1) and
// entry 3 the advertisement box (type 4).
const BoxRow kRows[] = {
    {"sprite/present_1.png", "sprite/medal_gauge_1.png", 659},
    {"sprite/present_2.png", "sprite/medal_gauge_1.png", 593},
    {"sprite/present_3.png", "sprite/medal_gauge_1.png", 527},
    {"sprite/present_4.png", "sprite/medal_gauge_2.png", 461},
};
// Each row: the box right of the row's name, its gauge starting at x 250, the count above the gauge's right end.
constexpr float kBoxX = 210;
constexpr float kGaugeLeft = 250;
constexpr float kGaugeBelowRow = 10;
constexpr float kLabelX = 410;
constexpr float kLabelAboveGauge = 25;
constexpr Rect kListRect(20, 17, 462, 314);
constexpr float kListGap = 4;

const Color3B kGrey(128, 128, 128);
const Color4B kOutline(4, 75, 137, 255);
const Color4B kTextEmpty(150, 110, 70, 255);

// Indexed by type minus kBoxGold, so the texts must stay in the order gold, silver, bronze.
const char* const kTextShort[] = {"금메달이 부족합니다.", "은메달이 부족합니다.", "동메달이 부족합니다."};

void toast(const std::string& message) {
    GameManager::getInstance()->getLayerToastMessage()->showMessage(message);
}

// A type without a medal colour counts as zero medals, so it can never reach the price of a box.
int medalCount(const ObjectMemberData* member, int type) {
    switch (type) {
    case NodeGiftBox::kBoxGold:
        return member->getGoldMedalCount();
    case NodeGiftBox::kBoxSilver:
        return member->getSilverMedalCount();
    case NodeGiftBox::kBoxBronze:
        return member->getBronzeMedalCount();
    default:
        return 0;
    }
}

} // namespace

// A negative configured value is raised to 0, which keeps -1 free to mean a missing row. Callers
// therefore test only the sign: 0 is a valid cool-down, -1 keeps the box shut.
int64_t NodeGiftBox::advertisementCoolDown() {
    auto& config = *DataBase::getInstance()->getMapConfigDB();
    if (!config.contains(kConfigAdBoxCoolDown)) return -1;
    return std::max(config.at(kConfigAdBoxCoolDown)->getConfigInt(), 0);
}

bool NodeGiftBox::init() {
    if (!Node::init()) return false;
    setContentSize(Size(540, 800));
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    isAdBoxAnimation = false;

    spriteBackground = Sprite::create("sprite/present_popup.png");
    spriteBackground->setPosition(270, 400);
    addChild(spriteBackground);

    for (int i = 0; i < kBoxCount; ++i) {
        const BoxRow& row = kRows[i];
        Sprite* box = Sprite::create(row.picture);
        box->setPosition(kBoxX, row.y);
        addChild(box, 1);
        spriteBoxes[i] = box;

        const Vec2 gaugeAt(kGaugeLeft, row.y - kGaugeBelowRow);
        // The empty gauge shows as a faint track under the filling one.
        Sprite* track = Sprite::create(row.gauge);
        track->setColor(Color3B(120, 130, 140));
        track->setOpacity(90);
        // Track and gauge share this left-middle anchor and the same position, so the filling bar
        // lies exactly over its track.
        track->setAnchorPoint(Vec2(0, 0.5f));
        track->setPosition(gaugeAt);
        addChild(track);
        ProgressTimer* gauge = ProgressTimer::create(Sprite::create(row.gauge));
        gauge->setType(ProgressTimer::Type::BAR);
        // The midpoint at the left edge, with a change rate of 1 across and 0 up, makes the bar
        // grow from left to right at full height.
        gauge->setMidpoint(Vec2(0, 0.5f));
        gauge->setBarChangeRate(Vec2(1, 0));
        gauge->setPercentage(0);
        gauge->setAnchorPoint(Vec2(0, 0.5f));
        gauge->setPosition(gaugeAt);
        addChild(gauge);
        progressGauges[i] = gauge;

        Label* count = Label::createWithTTF(i == kBoxAdvertisement - 1 ? "00:00:00" : "0/10", kFont, 20);
        count->enableOutline(kOutline, 2);
        count->setPosition(kLabelX, gaugeAt.y + kLabelAboveGauge);
        addChild(count, 1);
        labelCounts[i] = count;
    }
    // Grey matches isAdBoxAnimation being false: the box counts as shut until the first update
    // finds it can be opened.
    spriteBoxes[kBoxAdvertisement - 1]->setColor(kGrey);

    scrollListView = ScrollListView::create(kListRect, ScrollListView::Direction::VERTICAL);
    scrollListView->setBounceEnabled(true);
    scrollListView->setItemsMargin(kListGap);
    // The rows fade with the page, but the container between the view and them does not cascade by itself.
    scrollListView->getInnerContainer()->setCascadeOpacityEnabled(true);
    addChild(scrollListView, 1);

    labelEmpty = Label::createWithTTF(kTextNoMail, kFont, 26);
    labelEmpty->setTextColor(kTextEmpty);
    labelEmpty->setPosition(kListRect.origin.x + kListRect.size.width / 2,
                            kListRect.origin.y + kListRect.size.height / 2);
    addChild(labelEmpty, 2);

    // The countdown is redrawn while the page is on the scene, shown or not: a label and a gauge each 0.5 s.
    schedule([this](float dt) { frameLoop(dt); }, kFrameLoopSeconds, kFrameLoopKey);
    return true;
}

Sprite* NodeGiftBox::getSpriteBox(int type) const {
    return type >= 1 && type <= kBoxCount ? spriteBoxes[type - 1] : nullptr;
}
ProgressTimer* NodeGiftBox::getProgressGauge(int type) const {
    return type >= 1 && type <= kBoxCount ? progressGauges[type - 1] : nullptr;
}
Label* NodeGiftBox::getLabelCount(int type) const {
    return type >= 1 && type <= kBoxCount ? labelCounts[type - 1] : nullptr;
}

// The boxes are drawn at once from data already held, while the list is rebuilt only when the mail
// request succeeds. A failure shows its message and leaves the rows as they were.
void NodeGiftBox::initGiftBox() {
    initMedalBox();
    updateAdvertisementBox(GameManager::getInstance()->getCurrentServerTime());
    ApplicationManager::getInstance()->loadMemberMailList(
        life, [this] { updateGifList(); }, [this](const std::string& message) { callBackError(message); });
}

void NodeGiftBox::initMedalBox() {
    const ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    for (int type = kBoxGold; type <= kBoxBronze; ++type) {
        const int count = medalCount(member, type);
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", count, kMedalsPerBox);
        labelCounts[type - 1]->setString(text);
        // Only the gauge is clamped, not the text: 7 medals give "7/10" and 70 percent, 13 give
        // "13/10" and 100 percent.
        progressGauges[type - 1]->setPercentage(static_cast<float>(std::clamp(count, 0, kMedalsPerBox)) * 100.0f /
                                                kMedalsPerBox);
        Sprite* box = spriteBoxes[type - 1];
        // Stopping first lets this run again on every refresh: a box that still has enough medals
        // does not gather a second wobble, and one that has dropped below ten comes to rest.
        stopWobble(box);
        if (count < kMedalsPerBox) {
            box->setColor(kGrey);
        } else {
            box->setColor(Color3B::WHITE);
            startWobble(box);
        }
    }
}

// One round is 1.19 s of movement and a 1 s pause. The action does not check for one already
// running, so callers must stop the old wobble first or, like the advertisement box, keep a flag.
void NodeGiftBox::startWobble(Sprite* box) {
    box->runAction(RepeatForever::create(Sequence::create(
        ScaleTo::create(0.5f, 1.2f, 0.8f), ScaleTo::create(0.2f, 0.8f, 1.2f), ScaleTo::create(0.16f, 1.1f, 0.9f),
        ScaleTo::create(0.13f, 0.9f, 1.1f), ScaleTo::create(0.2f, 1.0f, 1.0f), DelayTime::create(1.0f))));
}

// The actions can be cut off in mid-stretch, so the scale has to be put back by hand.
void NodeGiftBox::stopWobble(Sprite* box) {
    box->stopAllActions();
    box->setScale(1);
}

void NodeGiftBox::frameLoop(float) {
    updateAdvertisementBox(GameManager::getInstance()->getCurrentServerTime());
}

void NodeGiftBox::updateAdvertisementBox(int64_t now) {
    Sprite* box = spriteBoxes[kBoxAdvertisement - 1];
    ProgressTimer* gauge = progressGauges[kBoxAdvertisement - 1];
    Label* label = labelCounts[kBoxAdvertisement - 1];
    const int64_t coolDown = advertisementCoolDown();
    // Measured as the time since the last opening (-1 for never), so no stored time can overflow a sum.
    const int64_t since = now - UserData::getInstance()->getObjectMemberData()->getReserveTime1();
    // With a cool-down of 60000, 60000 ms since the last opening still takes the countdown path
    // with 0 remaining; 60001 shows the box as ready.
    if (coolDown >= 0 && since > coolDown) {
        label->setString(kTextAdReady);
        gauge->setPercentage(100);
        box->setColor(Color3B::WHITE);
        // This runs on every timer tick, so the flag lets the wobble start only on the change from
        // shut to ready.
        if (!isAdBoxAnimation) {
            isAdBoxAnimation = true;
            startWobble(box);
        }
        return;
    }
    // A table without the cool-down leaves the box shut: an empty gauge and a countdown that never starts.
    const int64_t remain = coolDown >= 0 ? coolDown - since : 0;
    label->setString(CommonUtil::getTimeRemainDigital(now, now + remain));
    // With a cool-down of 60000 and 45000 ms gone, 15000 remain and the gauge stands at 75. A
    // cool-down of 0 takes the other branch, which avoids dividing by zero.
    const float filled =
        coolDown > 0 ? 100.0f - static_cast<float>(remain) * 100.0f / static_cast<float>(coolDown) : 0.0f;
    gauge->setPercentage(std::clamp(filled, 0.0f, 100.0f)); // a last opening ahead of the clock: empty
    box->setColor(kGrey);
    if (isAdBoxAnimation) {
        stopWobble(box);
        isAdBoxAnimation = false;
    }
}

bool NodeGiftBox::onTouchBegan(Touch* touch, Event*) {
    const Vec2 point = touch->getLocation();
    for (int type = kBoxGold; type <= kBoxAdvertisement; ++type) {
        // Boxes are tried in type order and the first one hit takes the touch, even if callBackBox
        // then refuses it with a toast.
        if (!CommonUtil::contains(spriteBoxes[type - 1], point)) continue;
        callBackBox(type);
        return true;
    }
    return false;
}

void NodeGiftBox::callBackBox(int type) {
    callBackBox(type, GameManager::getInstance()->getCurrentServerTime());
}

// Medal boxes ignore the time; the advertisement box is judged at the given moment. Types outside
// 1–4 do nothing.
void NodeGiftBox::callBackBox(int type, int64_t now) {
    if (type >= kBoxGold && type <= kBoxBronze) {
        if (medalCount(UserData::getInstance()->getObjectMemberData(), type) < kMedalsPerBox) {
            toast(kTextShort[type - kBoxGold]);
            return;
        }
        openBox(type);
        return;
    }
    if (type != kBoxAdvertisement) return;
    const int64_t coolDown = advertisementCoolDown();
    if (coolDown < 0 || now - UserData::getInstance()->getObjectMemberData()->getReserveTime1() < coolDown) {
        toast(kTextTooEarly);
        return;
    }
    // The open request is sent from the video's first callback, so no request goes out when the
    // second one reports that there is no video.
    ApplicationManager::getInstance()->showVideoAD(
        life, [this] { openBox(kBoxAdvertisement); }, [] { toast(kTextNoVideo); });
}

// The type is captured by value because the answer arrives after this call has returned. The menu
// is looked up only then, since none may be running any more.
void NodeGiftBox::openBox(int type) {
    ApplicationManager::getInstance()->protocolGiftBoxOpen(
        life, type,
        [this, type] {
            // The answer has taken the medals or started the cool-down again.
            updateAdvertisementBox(GameManager::getInstance()->getCurrentServerTime());
            if (MenuHub* menu = MenuHub::running()) menu->getLayerPopUpMedalBox()->openPopUp(type);
        },
        [this](const std::string& message) { callBackError(message); });
}

void NodeGiftBox::callBackError(const std::string& message) {
    toast(message);
}

// Old rows are dropped before new ones are made, so a row that triggers this must not touch itself
// afterwards. Mails whose row cannot be created are skipped, and the empty text depends on the
// rows really added, not on the number of mails.
void NodeGiftBox::updateGifList() {
    scrollListView->removeAllItems();
    for (ObjectMemberMail* mail : *UserData::getInstance()->getListMemberMail())
        if (NodeListItemGiftBox* row = NodeListItemGiftBox::create(mail)) scrollListView->pushItem(row);
    labelEmpty->setVisible(scrollListView->getVectorListItem().empty());
}
