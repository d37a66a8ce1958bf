/*
 * Offers either gold for watching an advertisement or a renewal of the store's offer, paid for by
 * an advertisement or with gems. Both forms share one set of children, which openPopUp rearranges,
 * and popUpType remembers the form shown. The advertisement button checks the waiting time, plays
 * the video and then acts on the form it was pushed in. A renewal by either route ends in
 * askForRenewal, which zeroes the stored refresh time.
 */
#include "store/LayerPopUpStore.h"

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

#include <cstdio>

using namespace engine;

namespace {

constexpr Size kScreen(540, 960);
constexpr uint8_t kBlindOpacity = 150;
// Dialog points (the picture is 430 × 320).
constexpr Vec2 kTitleAt(215, 280);
constexpr Vec2 kCloseAt(408, 298);
constexpr Vec2 kDescAt(215, 173);
constexpr float kDescWidth = 360, kDescHeight = 118;
constexpr float kButtonsY = 52;
// Alone, the advertisement button stands at the middle of the 430-wide picture; beside the gem
// button it moves left.
constexpr float kAdAloneX = 215, kAdBesideX = 118, kCashX = 312;
constexpr float kGap = 5;
const Color4B kTextDark(90, 50, 10, 255);

const char* const kTextAdGold = "입장료가 부족합니다.\n광고 시청 후 %d골드를 획득하시겠습니까?";
const char* const kTextRefresh = "상점 아이템을 갱신 할 방법을\n선택해주세요.";
const char* const kTextWait = "%s 이후 골드를 획득 할 수 있습니다.";
const char* const kTextNoAd = "더 이상 광고가 없습니다.";
const char* const kTextGotGold = "%d골드를 획득하였습니다.";
const char* const kTextRenewed = "상점 상품이 갱신되었습니다.";
const char* const kTextNoGems = "보석이 부족합니다.";

// The offer is renewed at the store's next tick; kept at once, so a renewal paid for is not lost to a restart
// before that tick.
void askForRenewal() {
    UserData* user = UserData::getInstance();
    user->setStoreRefreshTime(0);
    // Saved after the time is zeroed, otherwise the file would still hold the old time.
    user->saveGameData();
}

} // namespace

// One configuration row serves two purposes: its whole number is the wait added to the member's
// stored time, and its float is the gold amount. With a stored time of 1000 and a wait of 300 the
// result is 1300. Without the row there is no wait.
int64_t LayerPopUpStore::advertisementReadyTime() {
    ObjectConfigDB* row = store::configRow(store::kConfigAdGold);
    const int64_t wait = row ? row->getConfigInt() : 0;
    return store::addClamped(UserData::getInstance()->getObjectMemberData()->getReserveTime2(), wait);
}

// Used for both the question and the message after the reward, so the two show the same amount
// while the configuration stays unchanged. It is 0 without the row.
int LayerPopUpStore::advertisementGold() {
    ObjectConfigDB* row = store::configRow(store::kConfigAdGold);
    return row ? store::wholeAmount(row->getConfigFloat()) : 0;
}

// Gives both the price on the button and the one checked when it is pushed, so the two come from
// the same row.
int LayerPopUpStore::refreshPrice() {
    ObjectConfigDB* row = store::configRow(store::kConfigRefresh);
    return row ? row->getConfigInt() : 0;
}

bool LayerPopUpStore::init() {
    if (!LayerPopUpBase::init()) return false;
    setContentSize(kScreen);
    // No form has been chosen yet; openPopUp sets it before the dialog can be used.
    popUpType = -1;

    spriteBlind = LayerColor::create(Color4B(0, 0, 0, kBlindOpacity), kScreen.width, kScreen.height);
    addChild(spriteBlind);
    spriteBackground = Sprite::create("sprite/popup_ad.png");
    spriteBackground->setPosition(kScreen.width / 2, kScreen.height / 2);
    spriteBackground->setCascadeOpacityEnabled(true);
    addChild(spriteBackground, 1);

    spriteTitle = Sprite::create("sprite/font_6.png");
    spriteTitle->setPosition(kTitleAt);
    spriteBackground->addChild(spriteTitle, 1);

    nodeButtonClose = NodeButton::create(
        "sprite/btn_cancel.png", [this] { closePopUp(); }, nullptr, 0);
    nodeButtonClose->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonClose->setPosition(kCloseAt);
    spriteBackground->addChild(nodeButtonClose, 2);

    // Created without a fixed size; openPopUp fits each text into the description area.
    labelDesc = Label::createWithTTF("", store::kFont, 24, Size(), TextHAlignment::CENTER);
    labelDesc->setTextColor(kTextDark);
    labelDesc->setPosition(kDescAt);
    spriteBackground->addChild(labelDesc, 1);

    nodeButtonAd = NodeButton::create(
        "sprite/btn_19.png", [this] { callBackButtonAd(); }, nullptr, 0);
    nodeButtonAd->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonAd->setPosition(kAdAloneX, kButtonsY);
    spriteBackground->addChild(nodeButtonAd, 2);

    nodeButtonCash = NodeButton::create(
        "sprite/btn_17.png", [this] { callBackButtonCash(); }, nullptr, 0);
    nodeButtonCash->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonCash->setPosition(kCashX, kButtonsY);
    spriteBackground->addChild(nodeButtonCash, 2);
    spriteCashIcon = Sprite::create("sprite/icon_cash.png");
    nodeButtonCash->addChild(spriteCashIcon, 1);
    labelCash = Label::createWithTTF("0", store::kFont, 28);
    labelCash->enableOutline(Color4B(40, 20, 80, 255), 3);
    nodeButtonCash->addChild(labelCash, 1);

    listenToTouches([this](Touch* touch, Event* event) { return onTouchBegan(touch, event); });
    setVisible(false);
    return true;
}

// An unknown form is turned away before readyOpen, and a refused opening leaves popUpType and the
// children as they are, so a dialog already showing keeps its form. Since the children are reused,
// each branch must set everything that the other one changes: title, button picture, position and
// gem button.
void LayerPopUpStore::openPopUp(int form) {
    if (form != kFormAdGold && form != kFormRefresh) return;
    if (!readyOpen()) return;
    popUpType = form;
    char text[192];
    if (form == kFormAdGold) {
        spriteTitle->setTexture("sprite/font_6.png");
        nodeButtonAd->getSpriteButtonFrame()->setTexture("sprite/btn_19.png");
        nodeButtonAd->setPositionX(kAdAloneX);
        nodeButtonCash->setVisible(false);
        std::snprintf(text, sizeof text, kTextAdGold, advertisementGold());
        labelDesc->setString(text);
    } else {
        spriteTitle->setTexture("sprite/font_7.png");
        nodeButtonAd->getSpriteButtonFrame()->setTexture("sprite/btn_18.png");
        nodeButtonAd->setPositionX(kAdBesideX);
        nodeButtonCash->setVisible(true);
        labelCash->setString(CommonUtil::numberFormatComma(refreshPrice()));
        const Size size = nodeButtonCash->getContentSize();
        // Done after the price is set, as the row's width depends on the label's digits.
        store::centreRow({spriteCashIcon, labelCash}, size.width / 2, size.height / 2, kGap);
        labelDesc->setString(kTextRefresh);
    }
    // The two advertisement pictures differ in width; the button is as wide as the one it shows.
    nodeButtonAd->setContentSize(nodeButtonAd->getSpriteButtonFrame()->getContentSize());
    // Must follow the branch above, because the two texts differ in length and the fit depends on
    // the one now set.
    store::fitLabel(labelDesc, kDescWidth, kDescHeight);
    runOpenAnimation();
}

void LayerPopUpStore::closePopUp() {
    // Makes a repeated call harmless, which the answers below rely on: they may arrive after the
    // player has already closed the dialog.
    if (!readyClose()) return;
    runCloseAnimation();
}

void LayerPopUpStore::onCloseAnimationEnd() {
    // Touches are claimed even while the dialog is hidden, so swallowing has to stop here for them
    // to reach what lies below.
    getTouchListener()->setSwallowTouches(false);
}

bool LayerPopUpStore::onTouchBegan(Touch* touch, Event*) {
    if (getState() != kStateOpen) return true;
    const Vec2 point = touch->getLocation();
    for (NodeButton* button : {nodeButtonClose, nodeButtonAd, nodeButtonCash}) {
        // The gem button is only hidden in the gold form, not removed, so without the visibility
        // test a touch on its empty place would still push it.
        if (button->isVisible() && CommonUtil::contains(button, point)) {
            button->pushButton();
            return true;
        }
    }
    return true;
}

// The wait applies to both forms and is measured in server time, not by the device's clock. The
// ready moment itself still counts as waiting: with 1300 as ready time, 1300 is refused and 1301
// passes.
void LayerPopUpStore::callBackButtonAd() {
    const int64_t now = GameManager::getInstance()->getCurrentServerTime();
    const int64_t ready = advertisementReadyTime();
    if (now <= ready) {
        char text[128];
        std::snprintf(text, sizeof text, kTextWait, store::remainText(now, ready).c_str());
        store::toast(text);
        return;
    }
    // Copied before the video starts, because the dialog may be closed and opened in the other
    // form before it ends; the viewer then still gets what the button offered.
    const int form = popUpType;
    ApplicationManager::getInstance()->showVideoAD(
        life, [this, form] { callBackAdFinished(form); }, [] { store::toast(kTextNoAd); });
}

// The gold form needs a further request, and only its success announces the gold and closes the
// dialog; on failure it stays open with the message shown. The renewal form makes no such request
// and renews the offer right here.
void LayerPopUpStore::callBackAdFinished(int form) {
    if (form == kFormAdGold) {
        store::refreshMenuCounters(false);
        ApplicationManager::getInstance()->protocolArenaGoldAdU(
            life,
            [this] {
                char text[96];
                // The amount comes from the configuration, as the success callback receives no
                // figure from the server.
                std::snprintf(text, sizeof text, kTextGotGold, advertisementGold());
                store::toast(text);
                store::refreshMenuCounters(false);
                closePopUp();
            },
            [](const std::string& message) { store::toast(message); });
    } else if (form == kFormRefresh) {
        ApplicationManager::getInstance()->retention("store_refresh_ad");
        askForRenewal();
        store::toast(kTextRenewed);
        closePopUp();
    }
}

void LayerPopUpStore::callBackButtonCash() {
    // Gems can only pay for a renewal, so in the gold form this does nothing.
    if (popUpType != kFormRefresh) return;
    // Compared with the locally held balance, so a member short of gems is told at once and no
    // request goes out. A balance equal to the price is enough.
    if (UserData::getInstance()->getObjectMemberData()->getCash() < refreshPrice()) {
        store::toast(kTextNoGems);
        return;
    }
    ApplicationManager* app = ApplicationManager::getInstance();
    // Reported before the request is sent, so it also counts attempts that the server then
    // refuses.
    app->retention("store_refresh_cash");
    app->protocolShopRefresh(
        life,
        [this] {
            store::refreshMenuCounters(false);
            // Reached only on the server's success, so a refused payment leaves the current offer
            // and its refresh time untouched.
            askForRenewal();
            store::toast(kTextRenewed);
            closePopUp();
        },
        [](const std::string& message) { store::toast(message); });
}
