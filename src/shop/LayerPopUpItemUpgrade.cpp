/*
 * Shows an owned item's next level with its gem price and carries the purchase through. openPopUp
 * keeps the item and fills the reused labels; the buy button then leads through callBackButtonBuy,
 * the common confirmation and callBackItemBuy to the server request, which ends in
 * callBackItemBuySuccess or callBackFailure. upgradeEquipID carries the item's id along those
 * steps and cashCount its price. Success redraws the menu and shop and closes the popup, while a
 * failure shows its message and leaves the popup open.
 */
#include "shop/LayerPopUpItemUpgrade.h"

#include "api/ApplicationManager.h"
#include "data/DataBase.h"
#include "data/ObjectEquipDB.h"
#include "data/ObjectMemberData.h"
#include "data/UserData.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "shop/NodeShop.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerToastMessage.h"
#include "ui/MenuHub.h"
#include "ui/NodeButton.h"
#include "util/CommonUtil.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace {

const char* const kFont = "font/BM-HANNA.ttf";
constexpr Size kScreen(540, 960);
constexpr uint8_t kBlindOpacity = 150;
const Color4B kOutline(58, 40, 110, 255);

const char* const kTextNoEffect = "효과 없음";
const char* const kTextConfirm = "[%s]\n%d보석으로 구매하시겠습니까?";
const char* const kTextNoGems = "보석이 부족합니다.";
const char* const kTextBought = "구매 완료";
const char* const kRetention = "item_upgrade_by_cash";

// Dialog points (the picture is 380 × 330).
constexpr Vec2 kTitleAt(190, 297);
constexpr float kTitleWidth = 250;
constexpr Vec2 kCloseAt(352, 302);
constexpr Vec2 kPictureAt(66, 210);
constexpr Vec2 kOptionAt(235, 210);
constexpr float kOptionWidth = 220, kOptionHeight = 96; // inside the dark inset
constexpr Vec2 kDescAt(190, 125);                       // the middle of its inset
constexpr float kDescWidth = 326, kDescHeight = 58;
constexpr Vec2 kBuyAt(190, 42);
constexpr float kNoEffectScale = 1.3f;

void toast(const std::string& message) {
    GameManager::getInstance()->getLayerToastMessage()->showMessage(message);
}

// The pattern must hold exactly two floating-point fields. A result longer than 95 bytes is cut to
// fit the buffer.
std::string format(const char* pattern, double before, double after) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, before, after);
    return text;
}

} // namespace

LayerPopUpItemUpgrade::~LayerPopUpItemUpgrade() {
    safeRelease(objectEquipDB);
}

std::string LayerPopUpItemUpgrade::optionText(ObjectEquipDB* item, int level) {
    struct Line {
        float base, gain;
        const char* pattern;
    };
    const Line lines[4] = {
        {item->getEquipAcceleration(), item->getAddAccelerationPerLevel(), "가속도 +%.3f -> +%.3f"},
        {item->getEquipMaxSpeed(), item->getAddMaxSpeedPerLevel(), "최고속도 +%.2f -> +%.2f"},
        {item->getEquipBoosterDuration(), item->getAddBoosterDurationPerLevel(), "부스터 +%.2f -> +%.2f"},
        {item->getEquipEndurance(), item->getAddEndurancePerLevel(), "골드보너스 +%.2f -> +%.2f"}};
    std::string abilities;
    for (const Line& line : lines) {
        // A base of exactly 0 means the item lacks this ability, so the line is left out even if a
        // gain per level is set.
        if (line.base == 0) continue;
        if (!abilities.empty()) abilities += "\n";
        abilities += format(line.pattern, NodeShop::valueAtLevel(line.base, line.gain, level),
                            NodeShop::valueAtLevel(line.base, line.gain, level + 1));
    }
    // Returned bare, without the level heading, because openPopUp compares the whole text with
    // this constant to choose the larger scale.
    if (abilities.empty()) return kTextNoEffect;
    return "[Lv." + std::to_string(level) + " -> Lv." + std::to_string(level + 1) + "]\n" + abilities;
}

bool LayerPopUpItemUpgrade::init() {
    if (!LayerPopUpBase::init()) return false;
    setContentSize(kScreen);
    cashCount = 0;
    // No purchase chosen yet: callBackItemBuy turns back on any id below 1.
    upgradeEquipID = -1;

    layerBlind = LayerColor::create(Color4B(0, 0, 0, kBlindOpacity), kScreen.width, kScreen.height);
    addChild(layerBlind);

    spriteBackground = Sprite::create("sprite/store_item_buy.png");
    spriteBackground->setPosition(kScreen.width / 2, kScreen.height / 2);
    spriteBackground->setCascadeOpacityEnabled(true);
    addChild(spriteBackground, 1);

    labelTitle = Label::createWithTTF("", kFont, 28);
    labelTitle->enableOutline(kOutline, 3);
    labelTitle->setPosition(kTitleAt);
    spriteBackground->addChild(labelTitle);

    nodeButtonClose = NodeButton::create(
        "sprite/btn_cancel.png", [this] { closePopUp(); }, nullptr, 0);
    nodeButtonClose->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonClose->setPosition(kCloseAt);
    spriteBackground->addChild(nodeButtonClose, 2);

    spriteBuyItem = Sprite::create();
    spriteBuyItem->setPosition(kPictureAt);
    spriteBackground->addChild(spriteBuyItem, 1);

    // Height 0 lets the label grow with its lines, so openPopUp can measure the real height and
    // shrink the text to the inset.
    labelOption = Label::createWithTTF("", kFont, 18, Size(kOptionWidth, 0), TextHAlignment::CENTER);
    labelOption->setTextColor(Color4B::WHITE);
    labelOption->setPosition(kOptionAt);
    spriteBackground->addChild(labelOption, 1);

    labelOptionItemDesc = Label::createWithTTF("", kFont, 24, Size(kDescWidth, 0), TextHAlignment::LEFT);
    labelOptionItemDesc->setTextColor(Color4B::WHITE);
    labelOptionItemDesc->setPosition(kDescAt);
    spriteBackground->addChild(labelOptionItemDesc, 1);

    nodeButtonBuyCash = NodeButton::create(
        "sprite/btn_13.png", [this] { callBackButtonBuy(1); }, nullptr, 0);
    nodeButtonBuyCash->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonBuyCash->setPosition(kBuyAt);
    spriteBackground->addChild(nodeButtonBuyCash, 2);
    // The icon and the amount hang on the button's face, so they follow it. They get their places
    // in openPopUp, since these depend on how wide the price is.
    Sprite* face = nodeButtonBuyCash->getSpriteButtonFrame();
    spriteCash = Sprite::create("sprite/icon_cash.png");
    face->addChild(spriteCash, 1);
    labelCash = Label::createWithTTF("0", kFont, 28);
    labelCash->enableOutline(kOutline, 2);
    labelCash->setAnchorPoint(Vec2(0, 0.5f));
    face->addChild(labelCash, 1);

    listenToTouches([this](Touch* touch, Event* event) { return onTouchBegan(touch, event); });
    setVisible(false);
    return true;
}

void LayerPopUpItemUpgrade::openPopUp(ObjectEquipDB* item, int price) {
    if (!item || getState() != kStateClosed) return;
    // Asked before the item is swapped, so a refused opening keeps the previous item and texts.
    if (!readyOpen()) return;
    // The new item is retained before the old one is released: when the same item is opened again
    // both are one object, and releasing first could destroy it.
    item->retain();
    safeRelease(objectEquipDB);
    objectEquipDB = item;

    labelTitle->setString(item->getEquipName());
    // An earlier long name may have left the label shrunk, so the scale starts again from 1. A
    // name 400 wide then gets 250 / 400 = 0.625.
    labelTitle->setScale(1);
    if (const float w = labelTitle->getContentSize().width; w > kTitleWidth) labelTitle->setScale(kTitleWidth / w);

    spriteBuyItem->setTexture("sprite/character/" + std::to_string(item->getEquipID()) + ".png");
    const Vec2 centre = item->getCenterOfTexture();
    // The stored centre serves as the anchor only if both parts lie within 0 to 1; otherwise the
    // picture is hung by its middle.
    const bool known = centre.x >= 0 && centre.y >= 0 && centre.x <= 1 && centre.y <= 1;
    spriteBuyItem->setAnchorPoint(known ? centre : Vec2::ANCHOR_MIDDLE);

    // An item the member data gives no level for is treated as level 1, so the text never starts
    // from level 0.
    const int level = std::max(1, NodeShop::memberLevel(item->getEquipID()));
    const std::string option = optionText(item, level);
    labelOption->setString(option);
    // The fitted scale replaces the starting one instead of multiplying it: text 120 high at scale
    // 1 exceeds 96, so it gets 96 / 120 = 0.8.
    float scale = option == kTextNoEffect ? kNoEffectScale : 1.0f;
    // Five lines of 18 points would run out of the inset; they shrink to fit it.
    if (const float h = labelOption->getContentSize().height; h * scale > kOptionHeight) scale = kOptionHeight / h;
    labelOption->setScale(scale);

    labelOptionItemDesc->setString(item->getEquipDesc());
    labelOptionItemDesc->setScale(1);
    if (const float h = labelOptionItemDesc->getContentSize().height; h > kDescHeight)
        labelOptionItemDesc->setScale(kDescHeight / h);

    // The same number is shown on the button, quoted in the confirmation and compared with the
    // member's gems.
    cashCount = price;
    labelCash->setString(std::to_string(price));
    const Size faceSize = nodeButtonBuyCash->getSpriteButtonFrame()->getContentSize();
    const float icon = spriteCash->getContentSize().width;
    // Icon, a gap of 6 and the amount are centred as one group. On a face 200 wide, an icon of 40
    // and an amount of 54 make 100, so the group starts at 50, the icon's centre is at 70 and the
    // amount starts at 96.
    const float width = icon + 6 + labelCash->getContentSize().width;
    const float left = (faceSize.width - width) / 2;
    spriteCash->setPosition(left + icon / 2, faceSize.height / 2);
    labelCash->setPosition(left + icon + 6, faceSize.height / 2);

    runOpenAnimation();
}

void LayerPopUpItemUpgrade::closePopUp() {
    if (!readyClose()) return;
    runCloseAnimation();
}

void LayerPopUpItemUpgrade::onCloseAnimationEnd() {
    // onTouchBegan claims touches even while closed, so the listener must stop swallowing them
    // here or the hidden popup would keep them from the screen below.
    getTouchListener()->setSwallowTouches(false);
}

bool LayerPopUpItemUpgrade::onTouchBegan(Touch* touch, Event*) {
    // During the animations the touch is still claimed but presses nothing, so a purchase cannot
    // start from a popup that is on its way in or out.
    if (getState() != kStateOpen) return true;
    const Vec2 point = touch->getLocation();
    if (CommonUtil::contains(nodeButtonClose, point))
        nodeButtonClose->pushButton();
    else if (CommonUtil::contains(nodeButtonBuyCash, point))
        nodeButtonBuyCash->pushButton();
    return true;
}

void LayerPopUpItemUpgrade::callBackButtonBuy(int kind) {
    if (!objectEquipDB) return;
    upgradeEquipID = objectEquipDB->getEquipID();
    const std::string& name = objectEquipDB->getEquipName();
    // The first call only measures, the second writes. The extra byte in the second is for the
    // closing zero, which std::string keeps room for after its text. If measuring fails the text
    // is simply empty.
    const int size = std::snprintf(nullptr, 0, kTextConfirm, name.c_str(), cashCount);
    std::string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, kTextConfirm, name.c_str(), cashCount);
    GameManager::getInstance()->getLayerPopUpCommon()->openPopUp(
        text, "확인", "취소", life.whileAlive([this, kind] { callBackItemBuy(kind); }), nullptr);
}

void LayerPopUpItemUpgrade::callBackItemBuy(int) {
    // callBackFailure resets the id to -1, so a confirmation that arrives after it stops here; the
    // next press of the buy button sets the id again.
    if (upgradeEquipID < 1) return;
    // Exactly the price is enough.
    if (UserData::getInstance()->getObjectMemberData()->getCash() < cashCount) {
        toast(kTextNoGems);
        return;
    }
    // Only the id is sent, not the price.
    ApplicationManager::getInstance()->protocolMemberDataEquipUpgradeU(
        life, upgradeEquipID, [this] { callBackItemBuySuccess(); },
        [this](const std::string& message) { callBackFailure(message); });
}

void LayerPopUpItemUpgrade::callBackItemBuySuccess() {
    toast(kTextBought);
    ApplicationManager::getInstance()->retention(kRetention);
    GameManager::getInstance()->playEffectMusic("sound/effect_3.mp3");
    // The answer may arrive when no menu is running; the redrawing is then skipped, but the popup
    // is still closed.
    if (MenuHub* menu = MenuHub::running()) {
        menu->uppdateGoldCash();
        menu->updateCharacterInfo();
        if (NodeShop* shop = menu->getNodeShop()) {
            // The row is fetched again by id, because objectEquipDB may belong to a table that has
            // been replaced since the popup opened.
            if (ObjectEquipDB* item = DataBase::getInstance()->getMapEquipDB()->at(upgradeEquipID))
                shop->updateBuyItemInfo(item);
            shop->updateEquipItemInfo();
            // The entry's level and values follow the new level too.
            shop->refreshListItem(upgradeEquipID);
        }
    }
    closePopUp();
}

void LayerPopUpItemUpgrade::callBackFailure(const std::string& message) {
    upgradeEquipID = -1;
    toast(message);
}
