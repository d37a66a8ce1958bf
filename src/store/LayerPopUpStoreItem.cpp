/*
 * Shows one equipment row for sale and carries a purchase from the button press to the redrawn
 * store. init() builds the node tree once and hidden; openPopUp() refills it for each row, and
 * showButtons() picks which of the three buy buttons appear. A touch goes through onTouchBegan()
 * to a button, whose callback asks in the common dialog and, once confirmed, sends the equipment
 * id and price type to the server. The answer comes back to callBackBuySuccess() or
 * callBackBuyFailure(). The retained row is shared by these steps, so it has to be set before
 * showButtons() runs.
 */
#include "store/LayerPopUpStoreItem.h"

#include "api/ApplicationManager.h"
#include "data/ObjectEquipDB.h"
#include "data/ObjectMemberEquip.h"
#include "data/UserData.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "store/NodeStore.h"
#include "store/NodeStoreItem.h"
#include "store/StoreCommon.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/MenuHub.h"
#include "ui/NodeButton.h"
#include "util/CommonUtil.h"

#include <cstdio>

using namespace engine;

namespace {

constexpr Size kScreen(540, 960);
constexpr uint8_t kBlindOpacity = 150;
// Dialog points (the picture is 380 × 330).
constexpr Vec2 kTitleAt(190, 297);
constexpr float kTitleWidth = 270;
constexpr Vec2 kCloseAt(362, 312);
constexpr Vec2 kPictureAt(66, 210);
constexpr float kPictureSide = 64; // the drawn part of the item within the picture's round frame
constexpr Vec2 kOptionAt(241, 210);
constexpr float kOptionWidth = 226, kOptionHeight = 94;
constexpr Vec2 kDescAt(190, 125); // the middle of the picture's lower inset, as in the level-up dialog
constexpr float kDescWidth = 320, kDescHeight = 58;
constexpr float kButtonsY = 40;
// Side by side, each button is drawn 200 × 0.86 = 172 points wide, so the left one spans 11 to 183
// and the right one 197 to 369 of the 380-point picture.
constexpr float kLeftButtonX = 97, kRightButtonX = 283, kMiddleX = 190;
constexpr float kNarrowScale = 0.86f; // two 200-point buttons on the 380-point dialog
constexpr float kNoEffectScale = 1.3f;
constexpr float kIconScale = 0.75f;
constexpr float kGap = 5;
const Color4B kTitleOutline(60, 30, 110, 255);
const Color4B kTextLight(240, 236, 255, 255);
const Color4B kPriceOutline(40, 20, 80, 255);

const char* const kTextAskBoth = "[%s]\n%d골드 + %d보석으로\n구매하시겠습니까?";
const char* const kTextAskGold = "[%s]\n%d골드로 구매하시겠습니까?";
const char* const kTextAskCash = "[%s]\n%d보석으로 구매하시겠습니까?";
const char* const kTextBought = "구매 완료";
const char* const kTextNoEffect = "효과 없음";

std::string format(const char* pattern, double a) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a);
    return text;
}

std::string format(const char* pattern, double a, double b) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// The "0" is a starting text: showButtons() writes the price and then centres the label with its
// icon, so no position is set here.
Label* priceLabel(Node* parent) {
    Label* label = Label::createWithTTF("0", store::kFont, 24);
    label->enableOutline(kPriceOutline, 3);
    parent->addChild(label, 1);
    return label;
}

Sprite* icon(Node* parent, const char* file) {
    Sprite* sprite = Sprite::create(file);
    sprite->setScale(kIconScale);
    parent->addChild(sprite, 1);
    return sprite;
}

} // namespace

// Gives back the reference taken by setObjectEquipDB(). The other pointers link to child nodes,
// which the node tree owns.
LayerPopUpStoreItem::~LayerPopUpStoreItem() {
    safeRelease(objectEquipDB);
}

// The new row is retained before the old one is released. In the other order, setting the same row
// again could drop its last reference first. Null just clears the link.
void LayerPopUpStoreItem::setObjectEquipDB(ObjectEquipDB* row) {
    if (row) row->retain();
    safeRelease(objectEquipDB);
    objectEquipDB = row;
}

int LayerPopUpStoreItem::ownedLevel(int equipID) {
    ObjectMemberEquip* copy = UserData::getInstance()->getMapMemberEquip()->at(equipID);
    return copy ? copy->getLevel() : 0;
}

std::string LayerPopUpStoreItem::optionText(ObjectEquipDB* row, int level) {
    struct Ability {
        const char* single;
        const char* both;
        float base, perLevel;
    };
    const Ability abilities[] = {
        {"가속도 +%.3f", "가속도 +%.3f -> +%.3f", row->getEquipAcceleration(), row->getAddAccelerationPerLevel()},
        {"최고속도 +%.2f", "최고속도 +%.2f -> +%.2f", row->getEquipMaxSpeed(), row->getAddMaxSpeedPerLevel()},
        {"부스터 +%.2f", "부스터 +%.2f -> +%.2f", row->getEquipBoosterDuration(), row->getAddBoosterDurationPerLevel()},
        {"골드보너스 +%.2f", "골드보너스 +%.2f -> +%.2f", row->getEquipEndurance(), row->getAddEndurancePerLevel()},
    };
    std::string lines;
    for (const Ability& a : abilities) {
        // A base of exactly 0 leaves the ability out, even if its per-level step is not 0.
        if (a.base == 0) continue;
        if (!lines.empty()) lines += "\n";
        if (level > 0) {
            // Level 1 has the bare base, so level n adds n - 1 steps. With base 0.5, step 0.1 and
            // level 3, the line shows 0.5 + 2 × 0.1 = 0.70 now and 0.5 + 3 × 0.1 = 0.80 next.
            const float current = a.base + static_cast<float>(level - 1) * a.perLevel;
            const float next = a.base + static_cast<float>(level) * a.perLevel;
            lines += format(a.both, current, next);
        } else {
            lines += format(a.single, a.base);
        }
    }
    // Returned without a level line, because openPopUp() compares the whole result with this text
    // to choose the larger scale.
    if (lines.empty()) return kTextNoEffect;
    char first[48];
    if (level > 0)
        std::snprintf(first, sizeof first, "[Lv.%d -> Lv.%d]\n", level, level + 1);
    else
        std::snprintf(first, sizeof first, "[Lv.1]\n");
    return first + lines;
}

bool LayerPopUpStoreItem::init() {
    if (!LayerPopUpBase::init()) return false;
    setContentSize(kScreen);

    spriteBlind = LayerColor::create(Color4B(0, 0, 0, kBlindOpacity), kScreen.width, kScreen.height);
    addChild(spriteBlind);
    spriteBackground = Sprite::create("sprite/store_item_buy.png");
    spriteBackground->setPosition(kScreen.width / 2, kScreen.height / 2);
    spriteBackground->setCascadeOpacityEnabled(true);
    addChild(spriteBackground, 1);

    labelTitle = Label::createWithTTF("", store::kFont, 26);
    labelTitle->enableOutline(kTitleOutline, 3);
    labelTitle->setPosition(kTitleAt);
    spriteBackground->addChild(labelTitle, 1);

    nodeButtonClose = NodeButton::create(
        "sprite/btn_cancel.png", [this] { closePopUp(); }, nullptr, 0);
    nodeButtonClose->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonClose->setPosition(kCloseAt);
    spriteBackground->addChild(nodeButtonClose, 2);

    spriteBuyItem = Sprite::create("sprite/character/1.png");
    spriteBuyItem->setPosition(kPictureAt);
    spriteBackground->addChild(spriteBuyItem, 1);

    labelOption = Label::createWithTTF("", store::kFont, 18, Size(), TextHAlignment::CENTER);
    labelOption->setTextColor(kTextLight);
    labelOption->setPosition(kOptionAt);
    spriteBackground->addChild(labelOption, 1);
    labelOptionItemDesc = Label::createWithTTF("", store::kFont, 18, Size(kDescWidth, 0), TextHAlignment::CENTER);
    labelOptionItemDesc->setTextColor(kTextLight);
    labelOptionItemDesc->setPosition(kDescAt);
    spriteBackground->addChild(labelOptionItemDesc, 1);

    // buyButton() adds to spriteBackground, so the picture must exist by now.
    nodeButtonBuyGold = buyButton("sprite/btn_12.png", kPayGold);
    spriteGold = icon(nodeButtonBuyGold, "sprite/icon_gold.png");
    labelGoldPrice = priceLabel(nodeButtonBuyGold);
    nodeButtonBuyCash = buyButton("sprite/btn_13.png", kPayCash);
    spriteCash = icon(nodeButtonBuyCash, "sprite/icon_cash.png");
    labelCashPrice = priceLabel(nodeButtonBuyCash);
    nodeButtonGoldAndCash = buyButton("sprite/btn_10.png", kPayBoth);
    spriteAndGold = icon(nodeButtonGoldAndCash, "sprite/icon_gold.png");
    labelAndGold = priceLabel(nodeButtonGoldAndCash);
    spritePlus = Sprite::create("sprite/plus.png");
    nodeButtonGoldAndCash->addChild(spritePlus, 1);
    spriteAndCash = icon(nodeButtonGoldAndCash, "sprite/icon_cash.png");
    labelAndCash = priceLabel(nodeButtonGoldAndCash);

    listenToTouches([this](Touch* touch, Event* event) { return onTouchBegan(touch, event); });
    setVisible(false);
    return true;
}

// Each button sits in a holder, which showButtons() draws smaller when the gold and gem buttons stand side by
// side (the press animation scales the button itself back to 1).
NodeButton* LayerPopUpStoreItem::buyButton(const char* file, int priceType) {
    Node* holder = Node::create();
    holder->setPosition(kMiddleX, kButtonsY);
    spriteBackground->addChild(holder, 2);
    NodeButton* button = NodeButton::create(
        file, [this, priceType] { callBackButtonBuy(priceType); }, nullptr, 0);
    button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Hidden until showButtons() selects it, since the three holders start at the same middle
    // point and would overlap.
    button->setVisible(false);
    holder->addChild(button);
    return button;
}

void LayerPopUpStoreItem::openPopUp(ObjectEquipDB* row) {
    // Both checks come before any change, so a refused call leaves the current row and texts as
    // they are.
    if (!row || !readyOpen()) return;
    setObjectEquipDB(row);

    spriteBuyItem->setTexture(NodeStoreItem::picturePath(row));
    spriteBuyItem->setAnchorPoint(NodeStoreItem::pictureAnchor(row));
    spriteBuyItem->setScale(NodeStoreItem::pictureScale(row, kPictureSide));
    labelTitle->setString(row->getEquipName());
    store::fitLabel(labelTitle, kTitleWidth);
    labelOptionItemDesc->setString(row->getEquipDesc());
    store::fitLabel(labelOptionItemDesc, kDescWidth, kDescHeight);

    const std::string option = optionText(row, ownedLevel(row->getEquipID()));
    labelOption->setString(option);
    if (option == kTextNoEffect)
        labelOption->setScale(kNoEffectScale);
    else
        store::fitLabel(labelOption, kOptionWidth, kOptionHeight);

    showButtons();
    runOpenAnimation();
}

void LayerPopUpStoreItem::showButtons() {
    ObjectEquipDB* row = objectEquipDB;
    const int gold = row->getPriceGoldOfLevel();
    const int cash = row->getPriceCashOfLevel();
    // The dialog is reused, so the previous layout is undone first: after an item with two buttons
    // the gold holder is still at x 97 and scale 0.86.
    for (NodeButton* button : {nodeButtonBuyGold, nodeButtonBuyCash, nodeButtonGoldAndCash}) {
        button->setVisible(false);
        button->getParent()->setPositionX(kMiddleX);
        button->getParent()->setScale(1);
    }
    labelGoldPrice->setString(CommonUtil::numberFormatComma(gold));
    labelCashPrice->setString(CommonUtil::numberFormatComma(cash));
    labelAndGold->setString(CommonUtil::numberFormatComma(gold));
    labelAndCash->setString(CommonUtil::numberFormatComma(cash));
    // Type 1 sells for gold and gems in one payment. Type 0 offers a button for each price above
    // zero, so gold 500 with gems 0 shows the gold button alone in the middle. With no positive
    // price, or with another type, no buy button appears.
    if (row->getPriceEachType() == 1) {
        nodeButtonGoldAndCash->setVisible(true);
    } else if (row->getPriceEachType() == 0) {
        if (gold > 0 && cash > 0) {
            nodeButtonBuyGold->setVisible(true);
            nodeButtonBuyCash->setVisible(true);
            nodeButtonBuyGold->getParent()->setPositionX(kLeftButtonX);
            nodeButtonBuyCash->getParent()->setPositionX(kRightButtonX);
            nodeButtonBuyGold->getParent()->setScale(kNarrowScale);
            nodeButtonBuyCash->getParent()->setScale(kNarrowScale);
        } else if (gold > 0) {
            nodeButtonBuyGold->setVisible(true);
        } else if (cash > 0) {
            nodeButtonBuyCash->setVisible(true);
        }
    }
    // Centring comes last because the row widths depend on the price texts set above. The centre
    // is given in the button's own coordinates, so the holder's place and scale do not matter.
    const Size goldSize = nodeButtonBuyGold->getContentSize(), cashSize = nodeButtonBuyCash->getContentSize();
    store::centreRow({spriteGold, labelGoldPrice}, goldSize.width / 2, goldSize.height / 2, kGap);
    store::centreRow({spriteCash, labelCashPrice}, cashSize.width / 2, cashSize.height / 2, kGap);
    const Size both = nodeButtonGoldAndCash->getContentSize();
    store::centreRow({spriteAndGold, labelAndGold, spritePlus, spriteAndCash, labelAndCash}, both.width / 2,
                     both.height / 2, kGap);
}

void LayerPopUpStoreItem::closePopUp() {
    if (!readyClose()) return;
    runCloseAnimation();
}

void LayerPopUpStoreItem::onCloseAnimationEnd() {
    // onTouchBegan() returns true even for a closed dialog, so it is this switch that lets touches
    // pass on to what lies below.
    getTouchListener()->setSwallowTouches(false);
}

bool LayerPopUpStoreItem::onTouchBegan(Touch* touch, Event*) {
    // Outside the open state a touch is claimed but presses nothing, so no purchase starts from a
    // dialog that is still moving.
    if (getState() != kStateOpen) return true;
    const Vec2 point = touch->getLocation();
    if (CommonUtil::contains(nodeButtonClose, point)) {
        nodeButtonClose->pushButton();
        return true;
    }
    for (NodeButton* button : {nodeButtonBuyGold, nodeButtonBuyCash, nodeButtonGoldAndCash}) {
        // Visibility has to be tested because a hidden button keeps its place: the gold-and-gems
        // button lies in the middle even when the other two are shown.
        if (button->isVisible() && CommonUtil::contains(button, point)) {
            button->pushButton();
            return true;
        }
    }
    return true;
}

void LayerPopUpStoreItem::callBackButtonBuy(int priceType) {
    ObjectEquipDB* row = objectEquipDB;
    if (!row) return;
    const int gold = row->getPriceGoldOfLevel();
    const int cash = row->getPriceCashOfLevel();
    const char* name = row->getEquipName().c_str();
    char text[256];
    const char* event = nullptr;
    switch (priceType) {
    case kPayBoth:
        std::snprintf(text, sizeof text, kTextAskBoth, name, gold, cash);
        event = "item_buy_gole_cash";
        break;
    case kPayGold:
        std::snprintf(text, sizeof text, kTextAskGold, name, gold);
        event = "item_buy_gold";
        break;
    case kPayCash:
        std::snprintf(text, sizeof text, kTextAskCash, name, cash);
        event = "item_buy_cash";
        break;
    default:
        return;
    }
    // The id is copied out so that a later confirmation buys the item asked about, whatever row is
    // held by then. The prices go into the question alone; the request carries the id and the
    // price type.
    const int equipID = row->getEquipID();
    // The confirmation and the request are both tied to life, since their callbacks use this and
    // may come after the dialog's end.
    GameManager::getInstance()->getLayerPopUpCommon()->openPopUp(
        text, "확인", "취소", life.whileAlive([this, event, equipID, priceType] {
            ApplicationManager* app = ApplicationManager::getInstance();
            app->retention(event);
            app->protocolMemberDataEquipBuyU(
                life, equipID, priceType, [this, equipID] { callBackBuySuccess(equipID); },
                [this](const std::string& message) { callBackBuyFailure(message); });
        }),
        nullptr);
}

void LayerPopUpStoreItem::callBackBuySuccess(int equipID) {
    store::toast(kTextBought);
    GameManager::getInstance()->playEffectMusic("sound/effect_3.mp3");
    store::refreshMenuCounters(true);
    UserData* user = UserData::getInstance();
    const std::vector<int>& ids = *user->getListStoreEquipID();
    std::vector<bool>& bought = *user->getListStoreEquipPurchase();
    // The store's timer may have renewed the offer while the server was answering. If the id is no
    // longer in it, nothing is marked, saved or redrawn, and the dialog just closes. The bound
    // covers both lists, as they are separate and could differ in length.
    for (size_t i = 0; i < ids.size() && i < bought.size(); ++i) {
        if (ids[i] != equipID) continue;
        bought[i] = true;
        user->saveGameData();
        if (MenuHub* menu = MenuHub::running()) menu->getNodeStore()->initStore();
        break;
    }
    closePopUp();
}

void LayerPopUpStoreItem::callBackBuyFailure(const std::string& message) {
    store::toast(message);
}
