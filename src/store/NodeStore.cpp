/*
 * Runs the store page: one tab with an equipment offer that renews on a timer, and one with two
 * boosters bought for gems. The offer's ids, purchase marks and last renewal time live in
 * UserData, and the slots are redrawn from there. init() builds both tabs and starts the tick,
 * initStore() fills them from the stored data, and changeTap() chooses which is shown. Each tick
 * renews the offer when due and updates the countdown and the booster bar. onTouchBegan() leads to
 * the item dialog, the renewal dialog or a booster purchase, whose success runs initStore() again.
 */
#include "store/NodeStore.h"

#include "api/ApplicationManager.h"
#include "data/DataBase.h"
#include "data/ObjectConfigDB.h"
#include "data/ObjectEquipDB.h"
#include "data/ObjectMemberData.h"
#include "data/UserData.h"
#include "engine/event/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "store/LayerPopUpStore.h"
#include "store/LayerPopUpStoreItem.h"
#include "store/StoreCommon.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/MenuHub.h"
#include "ui/NodeButton.h"
#include "util/CommonUtil.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

using namespace engine;

namespace {

const char* const kTimerKey = "storeFrameLoop";
constexpr int kGrades = 5;

// Page points (540 × 800). The tab panel's body reaches y 724, its two tab buttons ride on top of it.
constexpr Vec2 kPanelAt(270, 398);
constexpr Vec2 kItemTabAt(120, 756);
constexpr Vec2 kUpgradeTabAt(310, 756);
constexpr Vec2 kClerkAt(104, 604);
constexpr Vec2 kBubbleAt(375, 636);
constexpr Vec2 kClerkWordsAt(382, 637); // the bubble's middle, right of its tail
constexpr float kClerkWordsWidth = 240, kClerkWordsHeight = 110;
constexpr Vec2 kRefreshButtonAt(468, 492);
constexpr Vec2 kRefreshWordAt(410, 492); // right end of the countdown, left of the button
// Slot i sits in column i % 3 and row i / 3, so slot 4 is at (270, 146). The two arrays have room
// for six slots, which kSlotCount must not exceed.
constexpr float kSlotX[3] = {130, 270, 410};
constexpr float kSlotY[2] = {357, 146};
constexpr Vec2 kUpgradeBackAt(270, 386);
// Booster rows on the upgrade panel (520 × 600), each 490 × 200.
constexpr float kBoosterRowX = 260, kBoosterRowY1 = 440, kBoosterRowY2 = 180;
// Row points.
constexpr Vec2 kBoosterPictureAt(79, 95);
constexpr Vec2 kBoosterTitleAt(125, 199);
constexpr float kTextLeft = 160;
constexpr float kNameY = 160, kDescY = 128;
constexpr Vec2 kBuyButtonAt(395, 54);
constexpr Vec2 kLevelAt(kTextLeft, 66);
constexpr Vec2 kRemainCaptionAt(kTextLeft, 90);
constexpr float kBarScale = 0.57f; // the 260-point bar in the space left of the buy button
// The bar is centred on its position, so half of its drawn length, 130 × 0.57 = 74.1, is added to
// put its left end at x 160, in line with the texts.
constexpr Vec2 kBarAt(kTextLeft + 130 * kBarScale, 56);
constexpr float kPriceGap = 5;
const Color4B kTextDark(60, 40, 90, 255);
const Color4B kTextSoft(110, 90, 140, 255);

const char* const kTextRefreshWord = "무료 갱신 남은 시간 %s";
const char* const kTextTapName = "TAP 부스터";
const char* const kTextTapDesc = "TAP 당 훈련량 증가";
const char* const kTextTimedName = "30분 부스터효과 증가";
const char* const kTextTimedDesc = "부스터 추가 획득 1포인트";
const char* const kTextRemain = "남은 기간";
const char* const kTextAskTap = "[TAP 부스터]\n\n%d보석으로 구매하시겠습니까?";
const char* const kTextAskTimed = "[30분 부스터효과 증가]\n\n%d보석으로 구매하시겠습니까?";
const char* const kTextBought = "구매 성공";

std::string formatted(const char* pattern, const std::string& value) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, value.c_str());
    return text;
}

std::string formatted(const char* pattern, int value) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// The ids of one grade the store may offer, in table order: not the -1 of a broken row, nor an item the
// server does not sell (isShopAllow 0, such as the hair and face every new runner starts with), which a player
// could only be refused.
std::vector<int> offerableIds(int grade) {
    std::vector<int> ids;
    auto& index = *DataBase::getInstance()->getMapListGradeEquipDB();
    auto it = index.find(grade);
    if (it == index.end()) return ids;
    for (ObjectEquipDB* row : it->second)
        if (row->getEquipID() >= 0 && row->getIsShopAllow() != 0) ids.push_back(row->getEquipID());
    return ids;
}

// Sorting makes the result independent of table order: drawOffer() takes the two lowest ids of the
// lucky grade, and the lowest free id when it fills a gap.
std::vector<int> sortedIds(int grade) {
    std::vector<int> ids = offerableIds(grade);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The -1 of an empty slot and an id the table lacks both give null, which is passed on to the slot
// as its row.
ObjectEquipDB* equipRow(int id) {
    auto& equip = *DataBase::getInstance()->getMapEquipDB();
    return id >= 0 && equip.contains(id) ? equip.at(id) : nullptr;
}

// Without the configuration row the page shows a price of 0, here and with timedPrice().
// callBackUpgrade() checks for the row itself, so that 0 is not put to the player as a question.
int tapFactor() {
    ObjectConfigDB* row = store::configRow(store::kConfigTapBooster);
    return row ? row->getConfigInt() : 0;
}

int timedPrice() {
    ObjectConfigDB* row = store::configRow(store::kConfigTimedBooster);
    return row ? store::wholeAmount(row->getConfigFloat()) : 0;
}

Label* darkLabel(const std::string& text, float size, const Color4B& colour) {
    Label* label = Label::createWithTTF(text, store::kFont, size);
    label->setTextColor(colour);
    label->setAnchorPoint(Vec2(0, 0.5f));
    return label;
}

} // namespace

// Picks the grade that fills two slots. The bounds are inclusive: 29 gives grade 1, 30 gives 2, 79
// gives 3 and 80 gives 4. With equal chances for 1 to 100 that is 29, 30, 20 and 21 in a hundred.
// Grade 5 is never the lucky one.
int NodeStore::luckyGrade(int draw) {
    if (draw <= 29) return 1;
    if (draw <= 59) return 2;
    if (draw <= 79) return 3;
    return 4;
}

// random is called first for the lucky grade, then once for each other grade that has ids, in
// ascending order; a scripted source has to follow that. Five grades with one doubled give six
// entries: with lucky grade 2 the slots belong to grades 1, 2, 2, 3, 4 and 5.
std::vector<int> NodeStore::drawOffer(const std::function<int(int, int)>& random) {
    std::vector<int> offer;
    std::vector<int> slotGrade;
    const int lucky = luckyGrade(random(1, 100));
    for (int grade = 1; grade <= kGrades; ++grade) {
        if (grade == lucky) {
            const std::vector<int> ids = sortedIds(grade);
            for (size_t i = 0; i < 2; ++i) {
                // The lucky pair is not random: it is the two lowest ids of the grade. With a
                // single id the second entry becomes -1 and is filled below.
                offer.push_back(i < ids.size() ? ids[i] : -1);
                slotGrade.push_back(grade);
            }
            continue;
        }
        const std::vector<int> ids = offerableIds(grade);
        int id = -1;
        if (!ids.empty()) {
            const int last = static_cast<int>(ids.size()) - 1;
            // The clamp keeps the index valid even if the source returns a value outside 0 to
            // last.
            id = ids[static_cast<size_t>(std::clamp(random(0, last), 0, last))];
        }
        offer.push_back(id);
        slotGrade.push_back(grade);
    }
    // A grade that could not give its part leaves the slot to the lowest unused id of the grades above it,
    // going round, so the offer never points at a missing row nor shows an item twice.
    for (size_t slot = 0; slot < offer.size(); ++slot) {
        // Gaps are filled only after every grade has drawn, so the search sees all the ids already
        // taken.
        if (offer[slot] >= 0) continue;
        for (int step = 1; step <= kGrades && offer[slot] < 0; ++step) {
            // Step 1 is the next grade up and step 5 is the slot's own grade again. For a slot of
            // grade 4 the order is (3 + 1) % 5 + 1 = 5, then 1, 2, 3 and 4. If no grade has an
            // unused id, the slot stays -1.
            const int grade = (slotGrade[slot] - 1 + step) % kGrades + 1;
            for (int id : sortedIds(grade)) {
                if (std::find(offer.begin(), offer.end(), id) != offer.end()) continue;
                offer[slot] = id;
                break;
            }
        }
    }
    return offer;
}

int64_t NodeStore::refreshPeriod() {
    ObjectConfigDB* row = store::configRow(store::kConfigRefresh);
    if (!row) return -1;
    // The value is in milliseconds. The negated range test below also turns away a NaN, which
    // fails both comparisons, and its upper limit keeps the cast in range. The callers take -1 as
    // no timed renewal.
    const float period = row->getConfigFloat();
    // A second at least: a period of nothing would renew the offer at every tick.
    if (!(period >= 1000.0f && period < 9.0e15f)) return -1;
    return static_cast<int64_t>(period);
}

int64_t NodeStore::nextRefreshTime(int64_t lastRefresh, int64_t period) {
    return store::addClamped(lastRefresh, period);
}

int NodeStore::tapBoosterPrice(float touchSeconds, int factor) {
    const float doubled = 2.0f * touchSeconds;
    // One step is half a second, the amount tapBoosterLevelText() shows as the gain. 1.5 seconds
    // with factor 10 gives 3 steps and a price of 30. The range is tested before the cast, because
    // casting a NaN or a value beyond int is undefined; such values count as 0 steps.
    const int steps = doubled >= 0.0f && doubled < 1.0e6f ? static_cast<int>(doubled) : 0;
    // The product is formed in 64 bits and then limited to the int range, so a large factor cannot
    // wrap around.
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(factor) * steps, INT32_MIN, INT32_MAX));
}

std::string NodeStore::tapBoosterLevelText(float touchSeconds) {
    char text[96];
    std::snprintf(text, sizeof text, "%.2f초 -> %.2f초\n감소 / TAP", touchSeconds, touchSeconds + 0.5f);
    return text;
}

bool NodeStore::init() {
    if (!Node::init()) return false;
    setContentSize(Size(540, 800));
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // No tab is chosen yet, so onTouchBegan() reacts only to the tab pictures until changeTap() is
    // called.
    tapType = -1;

    spriteBackGroundShop = Sprite::create("sprite/shop_tap.png");
    spriteBackGroundShop->setPosition(kPanelAt);
    addChild(spriteBackGroundShop);
    spriteButtonItem = Sprite::create("sprite/shop_tap_btn_1.png");
    spriteButtonItem->setPosition(kItemTabAt);
    addChild(spriteButtonItem, 1);
    spriteButtonUpgrade = Sprite::create("sprite/shop_tap_btn_3.png");
    spriteButtonUpgrade->setPosition(kUpgradeTabAt);
    addChild(spriteButtonUpgrade, 1);

    // Both tabs are built before the timer is scheduled, because each tick writes to labels and a
    // bar made there.
    buildItemTab();
    buildUpgradeTab();

    // From now on, shown or not: a renewal that fell due while the game was closed comes at the first tick.
    schedule([this](float dt) { frameLoopStore(dt); }, kTimerSeconds, kTimerKey);
    return true;
}

void NodeStore::buildItemTab() {
    nodeItemShop = Node::create();
    nodeItemShop->setContentSize(getContentSize());
    addChild(nodeItemShop, 2);

    spriteClerkBack = Sprite::create("sprite/shop_img1.png");
    spriteClerkBack->setPosition(kClerkAt);
    nodeItemShop->addChild(spriteClerkBack);
    spriteTapPopUp = Sprite::create("sprite/shop_tap_popup.png");
    spriteTapPopUp->setPosition(kBubbleAt);
    nodeItemShop->addChild(spriteTapPopUp);
    labelClerkSpeak = Label::createWithTTF("", store::kFont, 25, Size(), TextHAlignment::CENTER);
    labelClerkSpeak->setTextColor(kTextDark);
    labelClerkSpeak->setPosition(kClerkWordsAt);
    nodeItemShop->addChild(labelClerkSpeak, 1);

    nodeButtonRefreshItem = NodeButton::create(
        "sprite/btn_shop_refresh.png", [this] { callBackRefreshItem(); }, nullptr, 0);
    nodeButtonRefreshItem->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonRefreshItem->setPosition(kRefreshButtonAt);
    nodeItemShop->addChild(nodeButtonRefreshItem, 1);
    labelItemRefreshWord = Label::createWithTTF(formatted(kTextRefreshWord, std::string("00:00")), store::kFont, 19);
    labelItemRefreshWord->setTextColor(kTextDark);
    labelItemRefreshWord->setAnchorPoint(Vec2(1, 0.5f));
    labelItemRefreshWord->setPosition(kRefreshWordAt);
    nodeItemShop->addChild(labelItemRefreshWord, 1);

    for (int i = 0; i < kSlotCount; ++i) {
        NodeStoreItem* slot = NodeStoreItem::create();
        slot->setPosition(kSlotX[i % 3], kSlotY[i / 3]);
        nodeItemShop->addChild(slot, 1);
        listStoreItem.pushBack(slot);
    }
}

// Builds the parts that both booster rows have and hands them back through row, so that
// buildUpgradeTab() can store them in separate members. spriteUpgradeBack must already exist, as
// the panel is added to it.
Sprite* NodeStore::buildBoosterRow(float y, const char* picture, const char* title, const char* name, const char* desc,
                                   BoosterRow& row) {
    Sprite* panel = Sprite::create("sprite/shop_upgrade_list_1.png");
    panel->setPosition(kBoosterRowX, y);
    spriteUpgradeBack->addChild(panel);
    row.item = Sprite::create(picture);
    row.item->setPosition(kBoosterPictureAt);
    panel->addChild(row.item, 1);
    row.title = Sprite::create(title);
    row.title->setPosition(kBoosterTitleAt);
    panel->addChild(row.title, 1);
    row.name = darkLabel(name, 24, kTextDark);
    row.name->setPosition(kTextLeft, kNameY);
    panel->addChild(row.name, 1);
    row.desc = darkLabel(desc, 19, kTextSoft);
    row.desc->setPosition(kTextLeft, kDescY);
    panel->addChild(row.desc, 1);
    return panel;
}

void NodeStore::buildUpgradeTab() {
    nodeUpgradeShop = Node::create();
    nodeUpgradeShop->setContentSize(getContentSize());
    addChild(nodeUpgradeShop, 2);
    spriteUpgradeBack = Sprite::create("sprite/shop_upgrade.png");
    spriteUpgradeBack->setPosition(kUpgradeBackAt);
    nodeUpgradeShop->addChild(spriteUpgradeBack);

    // icon and price are filled by reference, so one lambda can set the members of either row. The
    // press callback outlives this function and therefore captures the page and the type by value.
    auto buyButton = [](Sprite* row, int type, NodeStore* page, Sprite*& icon, Label*& price) {
        NodeButton* button = NodeButton::create(
            "sprite/btn_15.png", [page, type] { page->callBackUpgrade(type); }, nullptr, 0);
        button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        button->setPosition(kBuyButtonAt);
        row->addChild(button, 1);
        icon = Sprite::create("sprite/icon_cash.png");
        icon->setScale(0.8f);
        button->addChild(icon, 1);
        price = Label::createWithTTF("0", store::kFont, 26);
        price->enableOutline(Color4B(40, 20, 80, 255), 3);
        button->addChild(price, 1);
        return button;
    };

    BoosterRow tap, timed;
    spriteUpgradeBg1 = buildBoosterRow(kBoosterRowY1, "sprite/shop_upgrade_1.png", "sprite/shop_upgrade_name_1.png",
                                       kTextTapName, kTextTapDesc, tap);
    spriteUpgradeItem1 = tap.item;
    spriteTitle1 = tap.title;
    labelUpgradeItemName1 = tap.name;
    labelUpgradeItemDesc1 = tap.desc;
    labelUpgradeLevel = darkLabel(tapBoosterLevelText(0), 18, kTextDark);
    labelUpgradeLevel->setPosition(kLevelAt);
    spriteUpgradeBg1->addChild(labelUpgradeLevel, 1);
    nodeButtonUpgradeItem1 = buyButton(spriteUpgradeBg1, kBoosterTap, this, spritePayment1, labelPrice1);

    spriteUpgradeBg2 = buildBoosterRow(kBoosterRowY2, "sprite/shop_upgrade_2.png", "sprite/shop_upgrade_name_2.png",
                                       kTextTimedName, kTextTimedDesc, timed);
    spriteUpgradeItem2 = timed.item;
    spriteTitle2 = timed.title;
    labelUpgradeItemName2 = timed.name;
    labelUpgradeItemDesc2 = timed.desc;
    labelRemainTime = darkLabel(kTextRemain, 18, kTextSoft);
    labelRemainTime->setPosition(kRemainCaptionAt);
    spriteUpgradeBg2->addChild(labelRemainTime, 1);
    labelRemainTimeText = darkLabel("00:00:00", 18, kTextDark);
    labelRemainTimeText->setPosition(kRemainCaptionAt.x + labelRemainTime->getContentSize().width + 8,
                                     kRemainCaptionAt.y);
    spriteUpgradeBg2->addChild(labelRemainTimeText, 1);
    spriteProgressBg = Sprite::create("sprite/progress_upgrade_0.png");
    spriteProgressBg->setScaleX(kBarScale);
    spriteProgressBg->setPosition(kBarAt);
    spriteUpgradeBg2->addChild(spriteProgressBg, 1);
    progressTimerRemainTime = ProgressTimer::create(Sprite::create("sprite/progress_upgrade_1.png"));
    progressTimerRemainTime->setType(ProgressTimer::Type::BAR);
    // With the midpoint at the left end and a change rate along x only, the bar grows from left to
    // right at full height.
    progressTimerRemainTime->setMidpoint(Vec2(0, 0.5f));
    progressTimerRemainTime->setBarChangeRate(Vec2(1, 0));
    progressTimerRemainTime->setPercentage(0);
    progressTimerRemainTime->setScaleX(kBarScale);
    progressTimerRemainTime->setPosition(kBarAt);
    spriteUpgradeBg2->addChild(progressTimerRemainTime, 2);
    nodeButtonUpgradeItem2 = buyButton(spriteUpgradeBg2, kBoosterTimed, this, spritePayment2, labelPrice2);
}

void NodeStore::initStore() {
    UserData* user = UserData::getInstance();
    const std::vector<int>& ids = *user->getListStoreEquipID();
    bool renewed = false;
    for (int i = 0; i < kSlotCount; ++i) {
        const int id = i < static_cast<int>(ids.size()) ? ids[i] : -1;
        // A stored list that is too short or holds a -1 is replaced as a whole, purchase marks
        // included. refreshStoreItem() redraws every slot itself, so the loop can stop. The
        // renewal time is left alone, so the countdown goes on as before.
        if (id == -1) {
            refreshStoreItem();
            renewed = true;
            break;
        }
        listStoreItem.at(i)->initStoreItem(i, equipRow(id));
    }
    // Kept at once, so an offer drawn here is the same after a restart.
    if (renewed) user->saveGameData();

    // The table's text writes a line break as a backslash and an n, which becomes a real one here.
    // Without the row the label keeps its words.
    if (ObjectConfigDB* words = store::configRow(store::kConfigRefresh))
        labelClerkSpeak->setString(CommonUtil::replaceAll(words->getConfigString(), "\\n", "\n"));
    store::fitLabel(labelClerkSpeak, kClerkWordsWidth, kClerkWordsHeight);

    ObjectMemberData* member = user->getObjectMemberData();
    labelUpgradeLevel->setString(tapBoosterLevelText(member->getTrainingTouchSeconds()));
    labelPrice1->setString(
        CommonUtil::numberFormatComma(tapBoosterPrice(member->getTrainingTouchSeconds(), tapFactor())));
    labelPrice2->setString(CommonUtil::numberFormatComma(timedPrice()));
    for (NodeButton* button : {nodeButtonUpgradeItem1, nodeButtonUpgradeItem2}) {
        const Size size = button->getContentSize();
        const bool first = button == nodeButtonUpgradeItem1;
        store::centreRow({first ? spritePayment1 : spritePayment2, first ? labelPrice1 : labelPrice2}, size.width / 2,
                         size.height / 2, kPriceGap);
    }
    const int64_t now = GameManager::getInstance()->getCurrentServerTime();
    showRefreshTime(now, refreshPeriod());
    showTimedBooster(now);
}

void NodeStore::changeTap(int type) {
    if (type != kTabItem && type != kTabUpgrade) return;
    tapType = type;
    spriteButtonItem->setVisible(type == kTabItem);
    spriteButtonUpgrade->setVisible(type == kTabUpgrade);
    nodeItemShop->setVisible(type == kTabItem);
    nodeUpgradeShop->setVisible(type == kTabUpgrade);
}

// Replaces the offer and clears the purchase marks, but neither saves nor sets the renewal time.
// Both callers save afterwards, and the tick sets the time as well.
void NodeStore::refreshStoreItem() {
    UserData* user = UserData::getInstance();
    std::vector<int> offer = drawOffer([](int min, int max) { return CommonUtil::getRandomMinAndMax(min, max); });
    offer.resize(kSlotCount, -1);
    *user->getListStoreEquipID() = offer;
    *user->getListStoreEquipPurchase() = std::vector<bool>(kSlotCount, false);
    showSlots();
}

void NodeStore::showSlots() {
    const std::vector<int>& ids = *UserData::getInstance()->getListStoreEquipID();
    for (int i = 0; i < kSlotCount; ++i)
        listStoreItem.at(i)->initStoreItem(i, equipRow(i < static_cast<int>(ids.size()) ? ids[i] : -1));
}

void NodeStore::frameLoopStore(float) {
    UserData* user = UserData::getInstance();
    const int64_t now = GameManager::getInstance()->getCurrentServerTime();
    const int64_t period = refreshPeriod();
    // With a last renewal at 1,000,000 and a period of 60,000, the offer renews at the first tick
    // after 1,060,000. A stored time of 0 makes the sum just the period, long past by the server
    // clock, which is how a requested renewal comes at the next tick. Several missed periods lead
    // to one renewal, since the time is then set to now.
    if (period > 0 && nextRefreshTime(user->getStoreRefreshTime(), period) < now) {
        user->setStoreRefreshTime(now);
        refreshStoreItem();
        user->saveGameData();
    }
    showRefreshTime(now, period);
    showTimedBooster(now);
}

void NodeStore::showRefreshTime(int64_t now, int64_t period) {
    if (period <= 0) {
        labelItemRefreshWord->setString(formatted(kTextRefreshWord, std::string("00:00")));
        return;
    }
    const int64_t last = UserData::getInstance()->getStoreRefreshTime();
    // 0 is the renewal asked for, not a time: until the tick does it, a whole period shows.
    const int64_t target = last == 0 ? store::addClamped(now, period) : nextRefreshTime(last, period);
    labelItemRefreshWord->setString(formatted(kTextRefreshWord, store::remainText(now, target)));
}

void NodeStore::showTimedBooster(int64_t now) {
    ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    const int64_t start = member->getBoostBoosterStartTime();
    const int64_t finish = member->getBoostBoosterFinishTime();
    if (finish < now) {
        labelRemainTimeText->setString("00:00:00");
        progressTimerRemainTime->setPercentage(0);
        return;
    }
    labelRemainTimeText->setString(CommonUtil::getTimeRemainDigital(now, finish));
    // The bar grows with the time used while the text counts down: start 1,000, finish 5,000 and
    // now 2,000 give 1,000 / 4,000 = 25 percent. Subtracting as doubles avoids integer overflow. A
    // span of zero or less cannot be divided by and shows a full bar; the clamp covers a start
    // still ahead.
    const double span = static_cast<double>(finish) - static_cast<double>(start);
    const double done = span > 0 ? (static_cast<double>(now) - static_cast<double>(start)) / span * 100.0 : 100.0;
    progressTimerRemainTime->setPercentage(static_cast<float>(std::clamp(done, 0.0, 100.0)));
}

void NodeStore::callBackRefreshItem() {
    // 2 is LayerPopUpStore::kFormRefresh. Opening the dialog renews nothing by itself: the tick
    // does that once the stored time is 0. Without a running menu the press has no effect.
    if (MenuHub* menu = MenuHub::running()) menu->getLayerPopUpStore()->openPopUp(2);
}

void NodeStore::callBackUpgrade(int type) {
    std::string text;
    if (type == kBoosterTap) {
        if (!store::configRow(store::kConfigTapBooster)) return;
        const float seconds = UserData::getInstance()->getObjectMemberData()->getTrainingTouchSeconds();
        text = formatted(kTextAskTap, tapBoosterPrice(seconds, tapFactor()));
    } else if (type == kBoosterTimed) {
        if (!store::configRow(store::kConfigTimedBooster)) return;
        text = formatted(kTextAskTimed, timedPrice());
    } else {
        return;
    }
    // The question shows the price, but the request sends just the booster type. The callbacks use
    // this, so the confirmation and the request are tied to life in case the page is gone by then.
    GameManager::getInstance()->getLayerPopUpCommon()->openPopUp(text, "확인", "취소", life.whileAlive([this, type] {
        ApplicationManager::getInstance()->protocolBuyBooster(
            life, type, [this] { callBackSuccess(); },
            [this](const std::string& message) { callBackFailure(message); });
    }),
                                                                 nullptr);
}

void NodeStore::callBackSuccess() {
    store::toast(kTextBought);
    store::refreshMenuCounters(true);
    // The tap price follows the trained seconds, so a purchase can change the next price.
    // initStore() reads the member's data again and rewrites the level, the prices and the booster
    // bar.
    initStore();
}

void NodeStore::callBackFailure(const std::string& message) {
    store::toast(message);
}

bool NodeStore::onTouchBegan(Touch* touch, Event*) {
    const Vec2 point = touch->getLocation();
    // Both tab pictures are tested whichever is visible, since touching the hidden one is how the
    // player switches tabs.
    if (CommonUtil::contains(spriteButtonItem, point)) {
        changeTap(kTabItem);
        return true;
    }
    if (CommonUtil::contains(spriteButtonUpgrade, point)) {
        changeTap(kTabUpgrade);
        return true;
    }
    // Only the chosen tab's buttons are tested, because the two tabs lie over each other and the
    // hidden one keeps its buttons in place.
    if (tapType == kTabItem) {
        if (CommonUtil::contains(nodeButtonRefreshItem, point)) {
            nodeButtonRefreshItem->pushButton();
            return true;
        }
        for (NodeStoreItem* slot : listStoreItem) {
            if (!CommonUtil::contains(slot, point)) continue;
            // A touch on a slot ends the search whether or not it opens anything. The dialog
            // itself refuses a null row.
            if (slot->isTouchable())
                if (MenuHub* menu = MenuHub::running())
                    menu->getLayerPopUpStoreItem()->openPopUp(slot->getObjectEquipDB());
            return true;
        }
    } else if (tapType == kTabUpgrade) {
        for (NodeButton* button : {nodeButtonUpgradeItem1, nodeButtonUpgradeItem2}) {
            if (CommonUtil::contains(button, point)) {
                button->pushButton();
                return true;
            }
        }
    }
    return true;
}
