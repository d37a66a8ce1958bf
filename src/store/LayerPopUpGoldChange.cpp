/*
 * Turns a drag of the coin into a number of gems and asks the server to exchange them for gold. A
 * touch that begins on the coin sets isCursorSelect; moves then go through dragTo, which places
 * the knob and shows a count without choosing it. The release stores that count in cashCount,
 * which the exchange button sends. Opening the dialog and a successful exchange both go through
 * reset, so each starts again from nothing chosen.
 */
#include "store/LayerPopUpGoldChange.h"

#include "api/ApplicationManager.h"
#include "data/ObjectConfigDB.h"
#include "data/ObjectMemberData.h"
#include "data/UserData.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "store/StoreCommon.h"
#include "ui/GameManager.h"
#include "ui/NodeButton.h"
#include "util/CommonUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace engine;

namespace {

constexpr Size kScreen(540, 960);
constexpr uint8_t kBlindOpacity = 150;
// Screen x beyond which the knob stays at an end.
constexpr float kTouchLeft = 118, kTouchRight = 424;
// Below this many gems the bar has one step per gem.
constexpr int kStepsBelow = 100;
// Dialog points (the picture is 406 × 330).
constexpr Vec2 kCloseAt(384, 308);
constexpr Vec2 kRateAt(203, 247);
constexpr float kAmountY = 153;
constexpr float kCaptionX = 112, kAmountX = 290;
constexpr Vec2 kExchangeAt(203, 62);
constexpr float kGap = 5;
const Color4B kTextDark(122, 74, 0, 255);
const Color4B kButtonOutline(40, 20, 80, 255);

const char* const kTextRate = "보석 1개 = %d골드";
const char* const kTextCaption = "받을 골드";
const char* const kTextExchange = "교환";
const char* const kTextDone = "골드 교환 완료";

int goldPerGem() {
    // Without the configuration row the rate is 0, so the dialog shows 0 gold for any count
    // instead of failing.
    ObjectConfigDB* row = store::configRow(store::kConfigGoldPerGem);
    return row ? row->getConfigInt() : 0;
}

// Read anew at each drag step and at release, so a balance that changes while the dialog is open
// is taken into account.
int memberGems() {
    return UserData::getInstance()->getObjectMemberData()->getCash();
}

} // namespace

// The limits meet the linear part without a jump: 118 - 68 = 50 and 424 - 68 = 356, the two ends
// of the track. A finger beyond either limit holds the knob at that end.
float LayerPopUpGoldChange::knobForTouch(float touchX) {
    if (touchX < kTouchLeft) return kKnobLeft;
    if (touchX > kTouchRight) return kKnobRight;
    return touchX - kTouchToKnob;
}

// The knob is first clamped to the track, so the result stays within 0 to gems. With 250 gems and
// the knob at 203, d is 153, which is 50 percent and gives 125 gems.
int LayerPopUpGoldChange::gemsAt(float knobX, int gems) {
    if (gems < 1) return 0;
    const double d = std::clamp(static_cast<double>(knobX) - kKnobLeft, 0.0, static_cast<double>(kTrack));
    if (gems >= kStepsBelow) {
        const auto percent = static_cast<int64_t>(std::floor(d / kTrack * 100.0));
        // Multiplied in 64 bits, since a large balance times 100 would not fit an int, and divided
        // last so that the percentage keeps its effect.
        return static_cast<int>(static_cast<int64_t>(gems) * percent / 100);
    }
    // Step k of width w = track ÷ gems takes the knob from just past k·w − w/2 up to k·w + w/2: exactly half
    // a step past a stop still counts for that stop. In whole numbers (2·d·gems against (2k ± 1)·track), so
    // that a knob on the half step is not moved across it by rounding.
    const double twice = 2 * d * gems;
    // With 4 gems a step is 76.5 points. At d = 38.25, exactly half a step, twice is 306 and k is
    // 0; at d = 40 it is 320, and 14 / 612 rounds up to 1.
    const auto k = static_cast<int>(std::ceil((twice - kTrack) / (2.0 * kTrack)));
    return std::clamp(k, 0, gems);
}

// Keeps the knob on the same stops that gemsAt counts: with 4 gems a knob at 90 counts as 1 and
// rests at 50 + 76.5 = 126.5. The early return also keeps a balance of 0 out of the division.
float LayerPopUpGoldChange::snappedKnob(float knobX, int gems) {
    if (gems < 1 || gems >= kStepsBelow) return knobX;
    return kKnobLeft + static_cast<float>(gemsAt(knobX, gems)) * (kTrack / static_cast<float>(gems));
}

bool LayerPopUpGoldChange::init() {
    if (!LayerPopUpBase::init()) return false;
    setContentSize(kScreen);
    isCursorSelect = false;
    cashCount = 0;

    spriteBlind = LayerColor::create(Color4B(0, 0, 0, kBlindOpacity), kScreen.width, kScreen.height);
    addChild(spriteBlind);
    spriteBackground = Sprite::create("sprite/popup_gold.png");
    spriteBackground->setPosition(kScreen.width / 2, kScreen.height / 2);
    // Lets the picture's opacity reach the labels and buttons on it, so they fade together with
    // it.
    spriteBackground->setCascadeOpacityEnabled(true);
    addChild(spriteBackground, 1);

    labelRate = Label::createWithTTF("", store::kFont, 20);
    labelRate->setTextColor(kTextDark);
    labelRate->setPosition(kRateAt);
    spriteBackground->addChild(labelRate, 1);

    spriteGold = Sprite::create("sprite/icon_gold.png");
    spriteGold->setPosition(kKnobLeft, kKnobY);
    spriteBackground->addChild(spriteGold, 3);

    Label* caption = Label::createWithTTF(kTextCaption, store::kFont, 22);
    caption->setTextColor(kTextDark);
    caption->setPosition(kCaptionX, kAmountY);
    spriteBackground->addChild(caption, 1);
    spriteGoldAmount = Sprite::create("sprite/icon_gold.png");
    spriteGoldAmount->setScale(0.8f);
    spriteBackground->addChild(spriteGoldAmount, 1);
    labelGold = Label::createWithTTF("0", store::kFont, 28);
    labelGold->setTextColor(kTextDark);
    spriteBackground->addChild(labelGold, 1);

    nodeButtonCash = NodeButton::create(
        "sprite/btn_4.png", [this] { callBackButtonExchange(); }, nullptr, 0);
    nodeButtonCash->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonCash->setPosition(kExchangeAt);
    spriteBackground->addChild(nodeButtonCash, 2);
    spriteCash = Sprite::create("sprite/icon_cash.png");
    spriteCash->setScale(0.8f);
    nodeButtonCash->addChild(spriteCash, 1);
    labelCash = Label::createWithTTF("0", store::kFont, 26);
    labelCash->enableOutline(kButtonOutline, 3);
    nodeButtonCash->addChild(labelCash, 1);
    Label* word = Label::createWithTTF(kTextExchange, store::kFont, 26);
    word->enableOutline(kButtonOutline, 3);
    // The word has no field of its own; showCount finds it by this name, so the two strings must
    // stay equal.
    word->setName("exchangeWord");
    nodeButtonCash->addChild(word, 1);

    nodeButtonClose = NodeButton::create(
        "sprite/btn_cancel.png", [this] { closePopUp(); }, nullptr, 0);
    nodeButtonClose->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonClose->setPosition(kCloseAt);
    spriteBackground->addChild(nodeButtonClose, 4);

    // Has to come before the two lines below, which add their handlers to the listener set up
    // here.
    listenToTouches([this](Touch* touch, Event* event) { return onTouchBegan(touch, event); });
    getTouchListener()->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    getTouchListener()->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    setVisible(false);
    return true;
}

// Clears both the drag and the chosen count, so an amount from an earlier opening cannot be sent.
// The rate text is rebuilt here too, which lets a changed configuration show at the next opening.
void LayerPopUpGoldChange::reset() {
    isCursorSelect = false;
    cashCount = 0;
    spriteGold->setPosition(kKnobLeft, kKnobY);
    char text[64];
    std::snprintf(text, sizeof text, kTextRate, goldPerGem());
    labelRate->setString(text);
    showCount(0);
}

// Changes only what is displayed, never cashCount. The gold is computed in 64 bits because rate
// times gems can exceed an int.
void LayerPopUpGoldChange::showCount(int gems) {
    labelGold->setString(CommonUtil::numberFormatComma(static_cast<int64_t>(goldPerGem()) * gems));
    labelCash->setString(CommonUtil::numberFormatComma(gems));
    // Both rows are centred after their strings are set, because the labels' widths change with
    // the number of digits.
    store::centreRow({spriteGoldAmount, labelGold}, kAmountX, kAmountY, kGap);
    const Size size = nodeButtonCash->getContentSize();
    store::centreRow({spriteCash, labelCash, nodeButtonCash->getChildByName("exchangeWord")}, size.width / 2,
                     size.height / 2, kGap);
}

void LayerPopUpGoldChange::openPopUp() {
    if (!readyOpen()) return;
    reset();
    runOpenAnimation();
}

void LayerPopUpGoldChange::closePopUp() {
    if (!readyClose()) return;
    // Ends a drag still in progress, so its later move and release events leave the knob and the
    // count alone.
    isCursorSelect = false;
    runCloseAnimation();
}

void LayerPopUpGoldChange::onCloseAnimationEnd() {
    // The touch handler claims touches even while the dialog is not open; if they were still
    // swallowed after closing, the hidden dialog would block what lies below it.
    getTouchListener()->setSwallowTouches(false);
}

// Returns true in every case, so the dialog also claims touches that hit nothing. A drag starts
// only on the coin itself; touching the bar elsewhere does not move the knob there.
bool LayerPopUpGoldChange::onTouchBegan(Touch* touch, Event*) {
    if (getState() != kStateOpen) return true;
    const Vec2 point = touch->getLocation();
    if (CommonUtil::contains(nodeButtonClose, point))
        nodeButtonClose->pushButton();
    else if (CommonUtil::contains(spriteGold, point))
        isCursorSelect = true;
    else if (CommonUtil::contains(nodeButtonCash, point))
        nodeButtonCash->pushButton();
    return true;
}

// Shared by moves and the release. Without gems it returns before moving anything, so the knob
// stays where it is.
void LayerPopUpGoldChange::dragTo(float touchX) {
    const int gems = memberGems();
    if (gems < 1) return;
    const float knob = knobForTouch(touchX);
    spriteGold->setPositionX(knob);
    showCount(gemsAt(knob, gems));
}

void LayerPopUpGoldChange::onTouchMoved(Touch* touch, Event*) {
    if (isCursorSelect) dragTo(touch->getLocation().x);
}

void LayerPopUpGoldChange::onTouchEnded(Touch* touch, Event*) {
    if (!isCursorSelect) return;
    isCursorSelect = false;
    const int gems = memberGems();
    if (gems < 1) return;
    // The release point may differ from the last move, so the knob is placed once more before the
    // count is taken. With 4 gems, a release at screen x 158 puts it at 90, chooses 1 gem and then
    // snaps it to 126.5.
    dragTo(touch->getLocation().x);
    const float knob = spriteGold->getPositionX();
    cashCount = gemsAt(knob, gems);
    spriteGold->setPositionX(snappedKnob(knob, gems));
    showCount(cashCount);
}

// Does nothing until a drag has chosen at least one gem. A failure only shows the message and
// keeps cashCount, so the same amount can be sent again. The life token goes along because the
// success callback uses this dialog.
void LayerPopUpGoldChange::callBackButtonExchange() {
    if (cashCount <= 0) return;
    ApplicationManager::getInstance()->protocolExchangeCashToGold(
        life, cashCount, [this] { callBackExchangeSuccess(); },
        [](const std::string& message) { store::toast(message); });
}

void LayerPopUpGoldChange::callBackExchangeSuccess() {
    GameManager::getInstance()->playEffectMusic("sound/effect_6.mp3");
    store::refreshMenuCounters(true);
    // The dialog stays open, but the balance has changed, so the old knob position no longer
    // matches a count. Clearing it also means another push sends nothing until a new drag.
    reset();
    store::toast(kTextDone);
}
