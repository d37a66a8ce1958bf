/*
 * Runs the free roulette from button to wheel. A press of the spin button offers a video, a
 * watched video draws the prize index and mails the prize, and the server's acceptance turns the
 * wheel to that same index. RandomNumber carries the index from the draw to the turn, and
 * IsCanRoulette marks whether the spin is still unused. Touches are off between the draw and the
 * server's answer, so both answer callbacks switch them on again.
 */
#include "race/LayerPopUpRoulette.h"

#include "api/ApplicationManager.h"
#include "data/DataBase.h"
#include "data/ObjectArenaDB.h"
#include "data/UserData.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "race/NodeRoulette.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerToastMessage.h"
#include "ui/NodeButton.h"
#include "util/CommonUtil.h"

#include <cstdio>
#include <memory>

using namespace engine;

namespace {

constexpr Size kScreen(540, 960);
constexpr uint8_t kBlindOpacity = 127;
constexpr int kZBackground = 1;
constexpr int kZWheel = 3;
constexpr int kZFinishFail = 7;
constexpr int kZSpin = 1;
constexpr int kZClose = 2;
constexpr Vec2 kWheelAt(270, 486);
constexpr Vec2 kSpinAt(270, 280);
constexpr Vec2 kCloseAt(460, 715);
constexpr const char* kWheelPicture = "sprite/roulette.png";

const char* const kTextOffer = "동영상 광고 시청 후\n당첨 100% 무료 룰렛 1회 돌리기";
const char* const kTextUsedUp = "무료 룰렛은 한번만 돌릴 수 있습니다.";
const char* const kTextNoVideo = "광고가 준비되어 있지 않습니다.";
const char* const kMailTitle = "완주실패보상룰렛";

struct PrizeRow {
    int kind;
    int amount; // for gold: times the admission fee
    // Null for gold, because its text contains a sum that getPrize() works out from the admission
    // fee.
    const char* toast;
};
// Index = segment of the wheel picture.
constexpr PrizeRow kPrizes[LayerPopUpRoulette::kPrizeCount] = {
    {LayerPopUpRoulette::GIFT_GEMS, 1, "1보석 획득\n선물함을 확인하세요!"},
    {LayerPopUpRoulette::GIFT_GOLD, 2, nullptr},
    {LayerPopUpRoulette::GIFT_GEMS, 3, "3보석 획득\n선물함을 확인하세요!"},
    // Training time counts in tens of minutes.
    {LayerPopUpRoulette::GIFT_TRAINING_TIME, 6, "1시간 훈련권 획득\n선물함을 확인하세요!"},
    {LayerPopUpRoulette::GIFT_GOLD, 3, nullptr},
    {LayerPopUpRoulette::GIFT_RANDOM_BOX, 1, "랜덤박스 획득\n선물함을 확인하세요!"},
    {LayerPopUpRoulette::GIFT_GEMS, 5, "5보석 획득\n선물함을 확인하세요!"},
    {LayerPopUpRoulette::GIFT_GOLD, 5, nullptr},
    {LayerPopUpRoulette::GIFT_GEMS, 10, "10보석 획득\n선물함을 확인하세요!"},
    {LayerPopUpRoulette::GIFT_TRAINING_TIME, 12, "2시간 훈련권 획득\n선물함을 확인하세요!"},
    {LayerPopUpRoulette::GIFT_GOLD, 9, nullptr},
    {LayerPopUpRoulette::GIFT_RANDOM_BOX, 1, "랜덤박스 획득\n선물함을 확인하세요!"},
};

// An arena missing from the table counts as fee 0, which makes the gold prizes 0 as well.
int admissionFee() {
    ObjectArenaDB* arena = DataBase::getInstance()->getMapArenaDB()->at(UserData::getInstance()->getArenaID());
    return arena ? arena->getAdmissionFee() : 0;
}

// Answers may come after the race layer has let go of the popup (the scene left meanwhile); each callback
// holds a reference until the operation drops it.
std::shared_ptr<LayerPopUpRoulette> hold(LayerPopUpRoulette* popup) {
    // The shared pointer does not delete the popup; its deleter gives back the one reference taken
    // here. Copies of a callback share that reference, and the last copy to go releases it.
    popup->retain();
    return std::shared_ptr<LayerPopUpRoulette>(popup, [](LayerPopUpRoulette* p) { p->release(); });
}

void showToast(const std::string& text) {
    GameManager::getInstance()->getLayerToastMessage()->showMessage(text);
}

} // namespace

LayerPopUpRoulette::Prize LayerPopUpRoulette::getPrize(int index) {
    // Keeps a bad index away from the table; the caller recognises it by kind -1.
    if (index < 0 || index >= kPrizeCount) return {-1, 0, ""};
    const PrizeRow& row = kPrizes[index];
    if (row.kind != GIFT_GOLD) return {row.kind, row.amount, row.toast};
    // With a fee of 500, index 4 (gold, 3 times) gives 1500 gold, and the same number goes into
    // the toast text.
    const int gold = row.amount * admissionFee();
    char toast[96];
    std::snprintf(toast, sizeof toast, "%d골드 획득\n선물함을 확인하세요!", gold);
    return {row.kind, gold, toast};
}

bool LayerPopUpRoulette::init() {
    if (!LayerPopUpBase::init()) return false;
    setContentSize(kScreen);
    m_RouletteType = kTypeFinishFail;
    RandomNumber = 0;
    // Set here and not in openPopUp(), so closing and reopening the popup does not bring a used
    // spin back.
    IsCanRoulette = true;

    spriteBlind = LayerColor::create(Color4B(0, 0, 0, kBlindOpacity), kScreen.width, kScreen.height);
    addChild(spriteBlind);

    spriteRouletteBg = Sprite::create("sprite/roulette_background.png");
    spriteRouletteBg->setPosition(kScreen.width / 2, kScreen.height / 2);
    addChild(spriteRouletteBg, kZBackground);

    nodeRoulette = NodeRoulette::create(kWheelPicture, kPrizeCount);
    nodeRoulette->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeRoulette->setPosition(kWheelAt);
    addChild(nodeRoulette, kZWheel);

    spriteFinishFailOTL = Sprite::create("sprite/finishFail.png");
    spriteFinishFailOTL->setPosition(kWheelAt);
    addChild(spriteFinishFailOTL, kZFinishFail);

    // The button is a child of this popup, so its callback uses a plain `this` where the video and
    // mail callbacks take a reference with hold().
    nodeButtonSpin = NodeButton::create(
        "sprite/btn_spin.png", [this] { callBackButton(); }, nullptr, 0);
    nodeButtonSpin->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonSpin->setPosition(kSpinAt);
    addChild(nodeButtonSpin, kZSpin);

    nodeButtonClose = NodeButton::create(
        "sprite/btn_cancel.png", [this] { closePopUp(); }, nullptr, 0);
    nodeButtonClose->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonClose->setPosition(kCloseAt);
    addChild(nodeButtonClose, kZClose);

    listenToTouches([this](Touch* touch, Event* event) { return onTouchBegan(touch, event); });

    setVisible(false);
    return true;
}

// State 1 of the wheel counts as turning; both closing and a new spin wait for it to end.
bool LayerPopUpRoulette::isSpinning() const {
    return nodeRoulette->getState() == 1;
}

void LayerPopUpRoulette::setTouchEnabled(bool enabled) {
    // Without a listener there is nothing to switch, and the call does nothing.
    if (EventListenerTouchOneByOne* listener = getTouchListener()) listener->setEnabled(enabled);
}

void LayerPopUpRoulette::openPopUp(int type) {
    if (!readyOpen()) return;
    // The type also decides whether the spin button reacts: callBackButton() ignores a type other
    // than kTypeFinishFail.
    m_RouletteType = type;
    if (type == kTypeFinishFail) nodeRoulette->getSpriteCircleBackground()->setTexture(kWheelPicture);
    ApplicationManager::getInstance()->retention("finishfailroulette");
    runOpenAnimation();
}

void LayerPopUpRoulette::closePopUp() {
    // The wheel is checked first, so readyClose() is not even asked while it turns.
    if (isSpinning() || !readyClose()) return;
    runCloseAnimation();
}

bool LayerPopUpRoulette::onTouchBegan(Touch* touch, Event*) {
    // While the popup is still opening or closing, the touch is claimed but reaches neither
    // button.
    if (getState() != kStateOpen) return true;
    const Vec2 point = touch->getLocation();
    if (CommonUtil::contains(nodeButtonSpin, point))
        nodeButtonSpin->pushButton();
    else if (CommonUtil::contains(nodeButtonClose, point))
        nodeButtonClose->pushButton();
    return true;
}

void LayerPopUpRoulette::callBackButton() {
    // Comes before the used-up check, so a press during the turn stays silent instead of showing
    // the toast.
    if (isSpinning() || m_RouletteType != kTypeFinishFail) return;
    if (!IsCanRoulette) {
        showToast(kTextUsedUp);
        return;
    }
    GameManager::getInstance()->getLayerPopUpCommon()->openPopUp(
        kTextOffer, "확인", "취소",
        [this] {
            // Taken when the player confirms, not when the offer opens; both video callbacks share
            // it, whichever of them is called.
            auto self = hold(this);
            ApplicationManager::getInstance()->showVideoAD(
                life, [self] { self->callBackAdSuccess(); }, [self] { self->coinFailureCallBack(); });
        },
        nullptr);
}

void LayerPopUpRoulette::callBackAdSuccess() {
    // The host reports every finished video; only the first one pays for the spin.
    if (!IsCanRoulette) return;
    // Cleared before the request goes out, so a second report of a finished video stops at the
    // check above. A failed request does not set it back.
    IsCanRoulette = false;
    setTouchEnabled(false);
    // The upper bound is the last index, 11, so the draw stays within the wheel. The index is kept
    // because the wheel needs it after the server has answered.
    RandomNumber = CommonUtil::getRandomMinAndMax(0, kPrizeCount - 1);
    const Prize prize = getPrize(RandomNumber);
    char event[48];
    std::snprintf(event, sizeof event, "finishfailroulette_spin_%d", RandomNumber);
    ApplicationManager::getInstance()->retention(event);
    auto self = hold(this);
    ApplicationManager::getInstance()->protocolMemberMailC(
        life, prize.kind, prize.amount, 0, 0, "", kMailTitle, [self] { self->callBackRouletteSuccess(); },
        [self](const std::string& message) { self->callBackRouletteFailed(message.c_str()); });
}

// IsCanRoulette is left as it was, so a player who got no video can ask for the spin again.
void LayerPopUpRoulette::coinFailureCallBack() {
    setTouchEnabled(true);
    showToast(kTextNoVideo);
}

void LayerPopUpRoulette::callBackRouletteSuccess() {
    // Touches return before the wheel turns; from then on isSpinning() is what holds back the two
    // buttons.
    setTouchEnabled(true);
    nodeRoulette->playRoulette(RandomNumber);
}

void LayerPopUpRoulette::callBackRouletteFailed(const char* message) {
    setTouchEnabled(true);
    // A null message opens the popup with empty text. The wheel is not turned, and the spin
    // remains used.
    GameManager::getInstance()->getLayerPopUpCommon()->openPopUp(message ? message : "", nullptr);
}
