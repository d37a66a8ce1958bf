/*
 * Builds and runs the character tab of the shop: category buttons, a panel with a running figure
 * and the member's totals, a detail panel for one item, and the list of entries. changeTap drives
 * a category change: it clears the detail panel, refills the list and lets autoSelectItemInfo
 * choose what updateBuyItemInfo shows. updateBuyItemInfo holds the shown item in objectEquipDB and
 * sets equipState, which decides what the equip button does. A press on equip or buy copies the
 * item into selectEquipID and selectEquipType, and the request and its success callback work from
 * those. nonSelectItemInfo resets all of this, so code that needs the selection after a changeTap
 * must save it first.
 */
#include "shop/NodeShop.h"

#include "api/ApplicationManager.h"
#include "data/DataBase.h"
#include "data/ObjectConfigDB.h"
#include "data/ObjectEquipDB.h"
#include "data/ObjectMemberData.h"
#include "data/ObjectMemberEquip.h"
#include "data/ObjectPlayerInfo.h"
#include "data/UserData.h"
#include "engine/Director.h"
#include "engine/event/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "race/NodeCharacter.h"
#include "shop/LayerPopUpItemUpgrade.h"
#include "shop/NodeListItemShopItem.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerToastMessage.h"
#include "ui/MenuHub.h"
#include "ui/NodeButton.h"
#include "ui/ScrollListView.h"
#include "ui/TutorialHooks.h"
#include "util/CommonUtil.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

using namespace engine;

namespace {

const char* const kFont = "font/BM-HANNA.ttf";
// Key of the config row whose integer is the amount of gold that counts as one gem;
// upgradeCashPrice reads it.
constexpr int kConfigGoldPerGem = 3;
const Color4B kOutline(4, 75, 137, 255);
const Color4B kTextDark(44, 74, 112, 255);
const Color4B kTextOption(60, 60, 60, 255);

const char* const kTextNotYet = "업데이트 준비중입니다.";
const char* const kTextNoItem = "장착 할 수 있는\n아이템이 없습니다.";
const char* const kTextNoEffect = "효과 없음";
const char* const kTextBought = "구매 완료";
// The arguments are filled in this order: name, gold, gems. A changed text must keep the string
// and the two integers in that order, because formatBuy passes them by position.
const char* const kTextBuyBoth = "[%s]\n%d골드 + %d보석으로\n구매하시겠습니까?";
const char* const kTextBuyGold = "[%s]\n%d골드로 구매하시겠습니까?";
const char* const kTextBuyCash = "[%s]\n%d보석으로 구매하시겠습니까?";

// Page points.
constexpr float kUpperRowY = 771, kLowerRowY = 723;
// Left, bottom, width and height. The width equals NodeListItemShopItem::kWidth; at 114 plus a
// margin of 4 per entry, about five and a half entries fit the height.
const Rect kListRect(270, 18, 263, 657);
constexpr float kListMargin = 4;
constexpr Vec2 kNoItemAt(405, 350);
constexpr Vec2 kInfoPanelAt(134, 485);   // 262 × 420, above the detail panel
constexpr Vec2 kDetailPanelAt(134, 143); // 262 × 260
// Info panel points: the runner stands between the title and the row of worn accessories.
constexpr Vec2 kInfoTitleAt(131, 391);
constexpr Vec2 kFigureAt(134, 297);
constexpr float kEquipIconY = 165;
constexpr float kOptionNameX = 30, kOptionValueX = 232;
// From top to bottom: acceleration, top speed, booster, gold bonus, 26 points apart.
constexpr float kOptionRowY[4] = {106, 80, 54, 28};
// Detail panel points.
constexpr Vec2 kNameAt(131, 238);
constexpr Vec2 kPictureAt(63, 182);
// Shared by the colour swatch and the body part picture drawn over it, so the two stay centred on
// each other.
constexpr Vec2 kSwatchAt(63, 175);
constexpr float kColourPartScale = 1.0f;
constexpr Vec2 kLevelAt(63, 140);
constexpr Vec2 kNoEffectAt(183, 173);
// The ability rows are centred on x 183 and may take 128 points, that is 119 to 247 of the
// 262-point panel.
constexpr float kRowsCentreX = 183, kArrowGap = 5, kRowsWidth = 128;
constexpr Vec2 kDescAt(131, 93);
constexpr float kDescWidth = 214, kDescHeight = 48;
constexpr Vec2 kEquipOwnedAt(72, 45);
constexpr Vec2 kUpgradeAt(190, 45);
// Midway between the equip and upgrade places (72 and 190), for a button that stands alone.
constexpr Vec2 kWideButtonAt(131, 45);
constexpr float kCaptionSize = 30;

// The name is the middle part of the button's picture file, not a text for the player; x and y are
// page points.
struct Category {
    int type;
    const char* name;
    float x, y;
};
// In the order the touches are tested: decoration, hat, hair, face, skin, top, pants, then the closed ones.
constexpr Category kCategories[NodeShop::kCategoryCount] = {
    {NodeShop::kTypeDeco, "deco", 53, kUpperRowY},        {NodeShop::kTypeHead, "hat", 161, kUpperRowY},
    {NodeShop::kTypeHair, "hair", 269, kUpperRowY},       {NodeShop::kTypeFace, "face", 378, kUpperRowY},
    {NodeShop::kTypeSkin, "skin", 53, kLowerRowY},        {NodeShop::kTypeShirts, "top", 161, kLowerRowY},
    {NodeShop::kTypePants, "pants", 269, kLowerRowY},     {NodeShop::kTypePet, "pet", 487, kUpperRowY},
    {NodeShop::kTypeVehicle, "vehicle", 378, kLowerRowY}, {NodeShop::kTypeWing, "wing", 487, kLowerRowY}};

// For example "hat" with on set gives sprite/btn_shop_hat_on.png.
std::string buttonFile(const char* name, bool on) {
    return std::string("sprite/btn_shop_") + name + (on ? "_on.png" : "_off.png");
}

// A range test, as is isClosedType: the type constants must stay grouped, with the shirts between
// skin and pants, or categories change their kind.
bool isColourType(int type) {
    return type >= NodeShop::kTypeSkin && type <= NodeShop::kTypePants;
}
bool isClosedType(int type) {
    return type >= NodeShop::kTypePet && type <= NodeShop::kTypeWing;
}

// The pattern must hold exactly one floating-point conversion. Text beyond 63 bytes is cut off,
// and Korean letters take three bytes each in UTF-8.
std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// The first snprintf only measures, the second writes, so an item name of any length fits. The
// extra byte in the second call is the string's own terminator. Patterns with one number leave b
// unused, which printf allows.
std::string formatBuy(const char* pattern, const std::string& name, int a, int b = 0) {
    const int size = std::snprintf(nullptr, 0, pattern, name.c_str(), a, b);
    std::string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, name.c_str(), a, b);
    return text;
}

void toast(const std::string& message) {
    GameManager::getInstance()->getLayerToastMessage()->showMessage(message);
}

// An item picture's anchor: the middle of its opaque pixels, or the picture's middle when the table has none.
Vec2 itemAnchor(ObjectEquipDB* item) {
    const Vec2 centre = item->getCenterOfTexture();
    // A coordinate outside 0 to 1 marks a row without a measured centre: (0.42, 0.55) is used as
    // it is, (-1, -1) gives the picture's middle.
    if (centre.x < 0 || centre.y < 0 || centre.x > 1 || centre.y > 1) return Vec2::ANCHOR_MIDDLE;
    return centre;
}

// A button's face, and the button's own size with it (the page hit-tests the button's size).
void setFace(NodeButton* button, const std::string& file) {
    // The texture is set only when the file differs, but the size is copied each time. Code that
    // measures the button, such as the caption fitting in updateBuyItemInfo, must run after this.
    if (button->getSpriteButtonFrame()->getFileName() != file) button->getSpriteButtonFrame()->setTexture(file);
    button->setContentSize(button->getSpriteButtonFrame()->getContentSize());
}

Label* label(const std::string& text, float size, const Color4B& colour) {
    Label* l = Label::createWithTTF(text, kFont, size);
    l->setTextColor(colour);
    return l;
}

// The four abilities of an item: base value, per-level gain, and how the shop writes them.
struct Ability {
    // The base is the value at level 1, and the gain is added for each level above it. A base of 0
    // means the item lacks the ability and gets no row.
    float base, gain;
    const char* pattern;
};
// The order is fixed, so the same index means the same ability for two items; updateBuyItemInfo
// compares them that way. The endurance fields are what the player reads as gold bonus.
void abilitiesOf(ObjectEquipDB* item, Ability out[4]) {
    out[0] = {item->getEquipAcceleration(), item->getAddAccelerationPerLevel(), "가속도 +%.3f"};
    out[1] = {item->getEquipMaxSpeed(), item->getAddMaxSpeedPerLevel(), "최고속도 +%.2f"};
    out[2] = {item->getEquipBoosterDuration(), item->getAddBoosterDurationPerLevel(), "부스터 +%.2f"};
    out[3] = {item->getEquipEndurance(), item->getAddEndurancePerLevel(), "골드보너스 +%.2f"};
}

} // namespace

// Gives back the two references held here: the shown item from setSelectedItem and the figure's
// data from init.
NodeShop::~NodeShop() {
    safeRelease(objectEquipDB);
    safeRelease(figureInfo);
}

// Level 1 gives the base itself: base 0.5 with gain 0.1 gives 0.8 at level 4. Level 0 would fall
// below the base, so updateBuyItemInfo passes at least 1.
float NodeShop::valueAtLevel(float base, float gain, int level) {
    return base + static_cast<float>(level - 1) * gain;
}

// Returns 0 for an item the member does not own, and callers use that as the test for ownership.
int NodeShop::memberLevel(int equipID) {
    ObjectMemberEquip* copy = UserData::getInstance()->getMapMemberEquip()->at(equipID);
    return copy ? copy->getLevel() : 0;
}

// Gives what the member wears in the slot of this type: an item ID, or a negative colour code for
// skin, shirts and pants. Types without a slot give -1, which is also the code of the first
// colour, so read the result together with its type.
int NodeShop::memberSlot(int equipType) {
    ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    switch (equipType) {
    case kTypeSkin:
        return member->getSkinID();
    case kTypeShirts:
        return member->getShirtsID();
    case kTypePants:
        return member->getPantsID();
    case kTypeHair:
        return member->getHairID();
    case kTypeFace:
        return member->getFaceID();
    case kTypeHead:
        return member->getHeadID();
    case kTypeDeco:
        return member->getDecoID();
    default:
        return -1;
    }
}

// Gem price of a level-up: the item's price in gems times 1.5, cut to a whole number. With 100
// gold to the gem, 1000 gold makes 10 gems and a price of 15; 50 gold makes 0.75 and a price of 0.
// Zero is a valid price, -1 means there is none.
int NodeShop::upgradeCashPrice(ObjectEquipDB* item) {
    double x;
    if (item->getPriceCash() < 1) {
        auto& config = *DataBase::getInstance()->getMapConfigDB();
        // A missing rate counts as 0 and ends in -1, which also keeps the division below from
        // dividing by zero.
        const int goldPerGem = config.contains(kConfigGoldPerGem) ? config.at(kConfigGoldPerGem)->getConfigInt() : 0;
        if (goldPerGem <= 0) return -1;
        x = static_cast<float>(item->getPriceGoldOfLevel()) / static_cast<float>(goldPerGem);
    } else {
        x = item->getPriceCashOfLevel();
    }
    const double price = std::trunc(x * 1.5);
    // Converting a double that does not fit an int is undefined, so large values are capped first.
    // The comparison is negated so that a value that is not a number is caught here too.
    if (!(price < static_cast<double>(INT_MAX))) return INT_MAX;
    return price < 0 ? -1 : static_cast<int>(price);
}

// Creates all the parts once; later updates change only their texture, text, place and visibility.
// The member's data must be loaded before this, because updateShopInfo at the end reads it. The
// list stays empty until changeTap runs.
bool NodeShop::init() {
    if (!Node::init()) return false;
    setContentSize(Size(540, 800));
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Decoration counts as open from here on, so the first changeTap to it must be forced, or it
    // returns before filling the list.
    tapType = kTypeDeco;
    upgradeEqipID = selectEquipID = selectEquipType = -1;
    equipState = kStateNone;

    // A clear backdrop the size of the page: the menu's own background for this tab shows through.
    spriteShopBackground = Sprite::create();
    spriteShopBackground->setAnchorPoint(Vec2::ZERO);
    spriteShopBackground->setContentSize(getContentSize());
    addChild(spriteShopBackground);

    // The same order as kCategories: the index pairs a table row with the field that receives its
    // button. Adding or moving a category means changing both.
    NodeButton** buttons[kCategoryCount] = {&nodeButtonDeco,    &nodeButtonHat, &nodeButtonHair,  &nodeButtonFace,
                                            &nodeButtonSkin,    &nodeButtonTop, &nodeButtonPants, &nodeButtonPet,
                                            &nodeButtonVehicle, &nodeButtonWing};
    for (int i = 0; i < kCategoryCount; ++i) {
        const Category& c = kCategories[i];
        // The type is copied into the callback, which outlives the loop. Closed categories get a
        // working button too; changeTap answers it with a message.
        NodeButton* button = NodeButton::create(
            buttonFile(c.name, false), [this, type = c.type] { changeTap(type, false); }, nullptr, 0);
        button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        button->setPosition(c.x, c.y);
        addChild(button, 1);
        *buttons[i] = button;
    }

    // My info.
    spriteShopInfo = Sprite::create("sprite/shop_info.png");
    spriteShopInfo->setPosition(kInfoPanelAt);
    addChild(spriteShopInfo);
    labelShopInfo = label("내 정보", 26, Color4B::WHITE);
    labelShopInfo->enableOutline(kOutline, 3);
    labelShopInfo->setPosition(kInfoTitleAt);
    spriteShopInfo->addChild(labelShopInfo);

    // The figure runs on its own data rather than the member's, so trying an item on changes
    // nothing the member wears. The reference taken here is released in the destructor.
    figureInfo = ObjectPlayerInfo::create();
    figureInfo->retain();
    figureInfo->setNickName("");
    figureInfo->setDistance(0);
    figureInfo->setRunningSpeed(0);
    nodeCharacter = NodeCharacter::create(figureInfo);
    nodeCharacter->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeCharacter->setPosition(kFigureAt);
    spriteShopInfo->addChild(nodeCharacter, 1);

    // The four boxes hold decoration, hat, hair and face from left to right, the order
    // updateEquipItemInfo fills them in. They start hidden because they have no picture yet.
    struct Icon {
        Sprite** sprite;
        float x, scale;
    };
    for (const Icon& icon : {Icon{&spriteEquipItem1, 44, 0.6f}, Icon{&spriteEquipItem2, 104, 0.55f},
                             Icon{&spriteEquipItem3, 164, 0.6f}, Icon{&spriteEquipItem4, 224, 0.7f}}) {
        *icon.sprite = Sprite::create();
        (*icon.sprite)->setPosition(icon.x, kEquipIconY);
        (*icon.sprite)->setScale(icon.scale);
        (*icon.sprite)->setVisible(false);
        spriteShopInfo->addChild(*icon.sprite, 2);
    }
    // Names are anchored at their left edge and values at their right edge, so numbers of
    // different length line up at x 232.
    Label** names[4] = {&labelOption1Name, &labelOption2Name, &labelOption3Name, &labelOption4Name};
    Label** values[4] = {&labelOption1Value, &labelOption2Value, &labelOption3Value, &labelOption4Value};
    const char* const optionNames[4] = {"가속도", "최고속도", "부스터", "골드보너스"};
    for (int i = 0; i < 4; ++i) {
        *names[i] = label(optionNames[i], 22, kTextDark);
        (*names[i])->setAnchorPoint(Vec2(0, 0.5f));
        (*names[i])->setPosition(kOptionNameX, kOptionRowY[i]);
        spriteShopInfo->addChild(*names[i]);
        *values[i] = label("0.00", 22, kTextOption);
        (*values[i])->setAnchorPoint(Vec2(1, 0.5f));
        (*values[i])->setPosition(kOptionValueX, kOptionRowY[i]);
        spriteShopInfo->addChild(*values[i]);
    }

    // The detail panel.
    spriteBuyInfo = Sprite::create("sprite/shop_item.png");
    spriteBuyInfo->setPosition(kDetailPanelAt);
    addChild(spriteBuyInfo);
    spriteColor = Sprite::create("sprite/shop_color_2.png");
    spriteColor->setPosition(kSwatchAt);
    spriteColor->setVisible(false);
    spriteBuyInfo->addChild(spriteColor);
    labelBuyItemName = label("", 24, kTextDark);
    labelBuyItemName->setPosition(kNameAt);
    spriteBuyInfo->addChild(labelBuyItemName);
    spriteBuyItem = Sprite::create();
    spriteBuyItem->setPosition(kPictureAt);
    spriteBuyInfo->addChild(spriteBuyItem, 1);
    spriteLevelBackground = Sprite::create("sprite/shop_level.png");
    spriteLevelBackground->setPosition(kLevelAt);
    spriteBuyInfo->addChild(spriteLevelBackground, 2);
    labelItemLevel = label("", 18, Color4B::WHITE);
    labelItemLevel->setPosition(kLevelAt);
    spriteBuyInfo->addChild(labelItemLevel, 3);
    // Holds just the words for an item without abilities, and is shown when no ability row is.
    labelOptionValue = label(kTextNoEffect, 20, kTextOption);
    labelOptionValue->setPosition(kNoEffectAt);
    spriteBuyInfo->addChild(labelOptionValue);
    // The rows are filled from the top without gaps, so a row's index is not an ability's index.
    // Both parts are anchored at the left middle, which layOutRows counts on.
    for (int i = 0; i < 4; ++i) {
        labelRows[i] = label("", 15, kTextOption);
        labelRows[i]->setAnchorPoint(Vec2(0, 0.5f));
        spriteBuyInfo->addChild(labelRows[i]);
        spriteArrows[i] = Sprite::create("sprite/arrow_up.png");
        spriteArrows[i]->setAnchorPoint(Vec2(0, 0.5f));
        spriteBuyInfo->addChild(spriteArrows[i]);
    }
    // Width 214 with height 0 lets the text wrap and grow downwards without limit;
    // updateBuyItemInfo measures the result and shrinks it if it is too tall.
    labelOptionItemDesc = Label::createWithTTF("", kFont, 17, Size(kDescWidth, 0), TextHAlignment::CENTER);
    labelOptionItemDesc->setTextColor(kTextOption);
    labelOptionItemDesc->setPosition(kDescAt);
    spriteBuyInfo->addChild(labelOptionItemDesc);

    // The three price buttons share one place, so no more than one of them may be visible at a
    // time. The kind is carried through the confirmation to the purchase request.
    auto priceButton = [this](const char* face, int kind) {
        NodeButton* button = NodeButton::create(
            face, [this, kind] { callBackButtonBuy(kind); }, nullptr, 0);
        button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        button->setPosition(kWideButtonAt);
        spriteBuyInfo->addChild(button, 4);
        return button;
    };
    // Icon and price hang on the button's face picture, so updateBuyItemInfo places them in the
    // face's coordinates.
    auto priceLabel = [](NodeButton* button) {
        Label* l = label("0", 24, Color4B::WHITE);
        l->enableOutline(kOutline, 2);
        l->setAnchorPoint(Vec2(0, 0.5f));
        button->getSpriteButtonFrame()->addChild(l, 1);
        return l;
    };
    // Content sizes ignore this scale, so the layout code multiplies the icon width by it.
    auto icon = [](NodeButton* button, const char* file) {
        Sprite* s = Sprite::create(file);
        s->setScale(0.8f);
        button->getSpriteButtonFrame()->addChild(s, 1);
        return s;
    };
    nodeButtonBuyGold = priceButton("sprite/btn_3.png", kBuyGold);
    spriteBuyGold = icon(nodeButtonBuyGold, "sprite/icon_gold.png");
    labelBuyGold = priceLabel(nodeButtonBuyGold);
    nodeButtonBuyCash = priceButton("sprite/btn_4.png", kBuyCash);
    spriteBuyCash = icon(nodeButtonBuyCash, "sprite/icon_cash.png");
    labelBuyCash = priceLabel(nodeButtonBuyCash);
    nodeButtonBuyAll = priceButton("sprite/btn_7.png", kBuyBoth);
    spriteBuyAllGold = icon(nodeButtonBuyAll, "sprite/icon_gold.png");
    labelBuyAllGold = priceLabel(nodeButtonBuyAll);
    spriteBuyAllPlus = icon(nodeButtonBuyAll, "sprite/plus.png");
    spriteBuyAllCash = icon(nodeButtonBuyAll, "sprite/icon_cash.png");
    labelBuyAllCash = priceLabel(nodeButtonBuyAll);

    nodeButtonEquip = NodeButton::create(
        "sprite/btn_28.png", [this] { callBackButtonEquip(); }, "", kCaptionSize);
    nodeButtonEquip->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonEquip->setPosition(kEquipOwnedAt);
    spriteBuyInfo->addChild(nodeButtonEquip, 4);
    nodeButtonUpgrade = NodeButton::create(
        "sprite/btn_27.png", [this] { callBackButtonUpgrade(); }, "레벨업", kCaptionSize);
    nodeButtonUpgrade->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    nodeButtonUpgrade->setPosition(kUpgradeAt);
    spriteBuyInfo->addChild(nodeButtonUpgrade, 4);

    scrollListView = ScrollListView::create(kListRect, ScrollListView::Direction::VERTICAL);
    scrollListView->setAnchorPoint(Vec2::ZERO);
    scrollListView->setItemsMargin(kListMargin);
    scrollListView->setBounceEnabled(true);
    addChild(scrollListView, 1);

    labelNoItem = Label::createWithTTF(kTextNoItem, kFont, 28, Size(), TextHAlignment::CENTER);
    labelNoItem->setTextColor(Color4B::WHITE);
    labelNoItem->setOpacity(100);
    labelNoItem->setPosition(kNoItemAt);
    labelNoItem->setVisible(false);
    addChild(labelNoItem, 2);
    // The faint words would be lost on the lockers: they stand on a dark plate, shown and hidden with them.
    auto* plate = Scale9Sprite::create("common/toast_layout.png", Rect(20, 20, 0, 0));
    // The plate grows with the words: a text of 200 × 60 gets a plate of 236 × 84. As a child of
    // the label at a negative order it is drawn behind the words and shares their visibility.
    const Size words = labelNoItem->getContentSize();
    plate->setColor(Color3B(14, 24, 44));
    plate->setOpacity(170);
    plate->setPreferredSize(Size(words.width + 36, words.height + 24));
    plate->setPosition(words.width / 2, words.height / 2);
    labelNoItem->addChild(plate, -1);

    // With nothing chosen and the list still empty, updateShopInfo fills just the figure, the worn
    // icons and the totals.
    nonSelectItemInfo();
    updateShopInfo();
    return true;
}

// Gives null for an unknown type. changeTap can use the result directly because it asks for types
// from kCategories.
NodeButton* NodeShop::getCategoryButton(int type) const {
    switch (type) {
    case kTypeSkin:
        return nodeButtonSkin;
    case kTypeShirts:
        return nodeButtonTop;
    case kTypePants:
        return nodeButtonPants;
    case kTypeHair:
        return nodeButtonHair;
    case kTypeFace:
        return nodeButtonFace;
    case kTypeHead:
        return nodeButtonHat;
    case kTypeDeco:
        return nodeButtonDeco;
    case kTypePet:
        return nodeButtonPet;
    case kTypeVehicle:
        return nodeButtonVehicle;
    case kTypeWing:
        return nodeButtonWing;
    default:
        return nullptr;
    }
}

// Keeps one reference to the shown item. The new item is retained before the old one is released,
// and setting the same item again changes nothing.
void NodeShop::setSelectedItem(ObjectEquipDB* item) {
    if (item == objectEquipDB) return;
    if (item) item->retain();
    safeRelease(objectEquipDB);
    objectEquipDB = item;
}

// Opens a category. Without force, a tap on the open one is ignored; force rebuilds its list, as
// after a purchase. A closed category gives a message, forced or not, and leaves the open one as
// it was.
void NodeShop::changeTap(int type, bool force) {
    if (type == tapType && !force) return;
    if (isClosedType(type)) {
        toast(kTextNotYet);
        return;
    }
    if (type < kTypeSkin || type > kTypeDeco) return;
    // Set before the steps below, which all read it: the button faces, the kind of list, the
    // arrows in the detail panel and the automatic choice.
    tapType = type;
    // Also forgets the selected ID and type, not just the panel's contents; callBackItemBuySuccess
    // saves and restores them for this reason.
    nonSelectItemInfo();

    for (const Category& c : kCategories) {
        if (isClosedType(c.type)) continue;
        setFace(getCategoryButton(c.type), buttonFile(c.name, c.type == tapType));
    }
    spriteColor->setVisible(false);
    spriteColor->setColor(Color3B::WHITE);
    if (isColourType(tapType)) spriteColor->setVisible(true);

    scrollListView->removeAllItems();
    DataBase* db = DataBase::getInstance();
    // The entry learns its tab before it joins the list. The functions that walk the list cast its
    // items to NodeListItemShopItem, so nothing else may be pushed here.
    auto addEntry = [this](ObjectEquipDB* item) {
        NodeListItemShopItem* entry = NodeListItemShopItem::create(item);
        entry->setNodeShop(this);
        scrollListView->pushItem(entry);
    };
    if (isColourType(tapType)) {
        const std::vector<Color3B>& colours =
            tapType == kTypeSkin ? *db->getListColorCodeSkin() : *db->getListColorCodeShirtsAndPants();
        const char* name = tapType == kTypeSkin ? "피부 색상" : tapType == kTypeShirts ? "상의 색상" : "하의 색상";
        for (size_t i = 0; i < colours.size(); ++i) {
            ObjectEquipDB* colour = ObjectEquipDB::create();
            // The first colour gets -1, the second -2 and so on, so a colour never collides with
            // an item ID. autoSelectItemInfo turns the code back into a list index, which means
            // the entries must stay in this order.
            colour->setEquipID(-1 - static_cast<int>(i));
            colour->setEquipType(tapType);
            colour->setEquipName(name);
            colour->setEquipDesc(("색상 " + std::to_string(i + 1)).c_str());
            // With all four bases at 0, updateBuyItemInfo makes no ability rows for a colour and
            // shows the words for no effect.
            colour->setEquipAcceleration(0);
            colour->setEquipMaxSpeed(0);
            colour->setEquipBoosterDuration(0);
            colour->setEquipEndurance(0);
            colour->setAddAccelerationPerLevel(0);
            colour->setAddMaxSpeedPerLevel(0);
            colour->setAddBoosterDurationPerLevel(0);
            colour->setAddEndurancePerLevel(0);
            addEntry(colour);
        }
        labelNoItem->setVisible(false);
    } else {
        // The list follows the order of the item table and takes just what the member owns.
        auto* owned = UserData::getInstance()->getMapMemberEquip();
        for (ObjectEquipDB* item : *db->getListEquipDB())
            if (item->getEquipType() == tapType && owned->contains(item->getEquipID())) addEntry(item);
        labelNoItem->setVisible(scrollListView->getVectorListItem().empty());
    }
    scrollListView->jumpToTop();
    for (ListItem* entry : scrollListView->getVectorListItem())
        static_cast<NodeListItemShopItem*>(entry)->updateSpriteMounting();
    // Comes last because it looks up the worn item among the entries just added.
    autoSelectItemInfo();
}

// Null when the open category has no such entry. Colour codes can be looked up as well as item
// IDs.
NodeListItemShopItem* NodeShop::findListItem(int equipID) const {
    for (ListItem* entry : scrollListView->getVectorListItem()) {
        auto* item = static_cast<NodeListItemShopItem*>(entry);
        if (item->getEquipID() == equipID) return item;
    }
    return nullptr;
}

// Chooses what the detail panel shows when a category opens: the worn item or colour if there is
// one, otherwise a worn piece from another slot. The panel must have been cleared before, since
// several paths leave it as it is.
void NodeShop::autoSelectItemInfo() {
    if (isColourType(tapType)) {
        const int code = memberSlot(tapType);
        // Colour codes are negative, so any other value in the slot means there is no colour entry
        // to choose.
        if (code >= 0) return;
        // Undoes the numbering of changeTap: code -3 is index 2, the third colour.
        if (auto* entry = static_cast<NodeListItemShopItem*>(scrollListView->getListItem(-1 - code)))
            entry->autoSelect();
        return;
    }
    if (tapType < kTypeHair || tapType > kTypeDeco) return;
    // A category with nothing to wear keeps its panel empty under the words that say so: an item of another
    // category there would read as one of this.
    if (scrollListView->getVectorListItem().empty()) return;
    const int worn = memberSlot(tapType);
    if (worn >= 1) {
        if (NodeListItemShopItem* entry = findListItem(worn)) {
            entry->autoSelect();
            return;
        }
        // The worn item is not among the owned entries, so the panel shows its table row and no
        // entry is framed.
        if (ObjectEquipDB* item = DataBase::getInstance()->getMapEquipDB()->at(worn)) {
            updateBuyItemInfo(item);
            return;
        }
    }
    // Nothing known is worn in this slot, so the first worn piece found in this order fills the
    // panel. A piece of another type gets no comparison arrows.
    for (int type : {kTypeDeco, kTypeHead, kTypeHair, kTypeFace}) {
        const int id = memberSlot(type);
        if (id < 0) continue;
        if (ObjectEquipDB* item = DataBase::getInstance()->getMapEquipDB()->at(id)) {
            updateBuyItemInfo(item);
            return;
        }
    }
}

// Brings the detail panel to its empty state. The parts must be reset one by one, as
// updateBuyItemInfo reuses the same sprites and labels for each item.
void NodeShop::nonSelectItemInfo() {
    spriteBuyItem->setVisible(false);
    spriteLevelBackground->setVisible(false);
    labelItemLevel->setVisible(false);
    labelBuyItemName->setString("");
    labelOptionValue->setVisible(false);
    labelOptionItemDesc->setString("");
    for (int i = 0; i < 4; ++i) {
        labelRows[i]->setVisible(false);
        spriteArrows[i]->setVisible(false);
    }
    for (NodeButton* button : {nodeButtonBuyGold, nodeButtonBuyCash, nodeButtonBuyAll}) button->setVisible(false);
    // The two buttons stay, blank on the grey face, and do nothing until an item is chosen.
    for (NodeButton* button : {nodeButtonEquip, nodeButtonUpgrade}) {
        setFace(button, "sprite/btn_28.png");
        button->setLabel("", kCaptionSize);
        button->setVisible(true);
    }
    nodeButtonEquip->setPosition(kEquipOwnedAt); // a colour entry had it wide, over the upgrade button
    spriteColor->setColor(Color3B::WHITE);
    // These values are what make the blank buttons harmless to press: callBackButtonUpgrade stops
    // at a negative ID and callBackButtonEquip at kStateNone.
    upgradeEqipID = selectEquipID = selectEquipType = -1;
    setSelectedItem(nullptr);
    equipState = kStateNone;
    labelNoItem->setVisible(false);
}

// Places the first count rows, each centred together with its arrow. Texts and arrow visibility
// must be set beforehand, because the widths are measured from them.
void NodeShop::layOutRows(int count) {
    // Rows too long for the inset shrink, all by the same factor so they still read as one table.
    float scale = 1;
    for (int i = 0; i < count; ++i) {
        const float arrowWidth = spriteArrows[i]->isVisible() ? kArrowGap + spriteArrows[i]->getContentSize().width : 0;
        const float textWidth = labelRows[i]->getContentSize().width;
        // Just the text shrinks, so the arrow's share is taken off first: a text of 150 with 18
        // for the arrow gives (128 - 18) / 150, about 0.73. The smallest factor wins.
        if (textWidth + arrowWidth > kRowsWidth) scale = std::min(scale, (kRowsWidth - arrowWidth) / textWidth);
    }
    // Keeps the block near the same middle for any count: one row stands at 180, two at 190 and
    // 170, three start at 196 and four at 206, each row 20 below the last.
    const float top = (count % 2 ? 180.0f : 190.0f) + static_cast<float>((count - 1) / 2) * 16.0f;
    for (int i = 0; i < count; ++i) {
        const float y = top - 20.0f * static_cast<float>(i);
        const float arrowWidth = spriteArrows[i]->isVisible() ? kArrowGap + spriteArrows[i]->getContentSize().width : 0;
        const float textWidth = labelRows[i]->getContentSize().width * scale;
        labelRows[i]->setScale(scale);
        // With a text of 90 and 18 for gap and arrow, the row starts at 183 - 54 = 129 and its
        // arrow at 224.
        const float left = kRowsCentreX - (textWidth + arrowWidth) / 2;
        labelRows[i]->setPosition(left, y);
        spriteArrows[i]->setPosition(left + textWidth + kArrowGap, y);
    }
}

// Fills the detail panel for an item or a colour entry, or clears it for null. It sets
// objectEquipDB, upgradeEqipID and equipState but not selectEquipID, which changes when a button
// is pressed. It compares with the worn item, so it has to run again after a change of equipment.
void NodeShop::updateBuyItemInfo(ObjectEquipDB* item) {
    if (!item) {
        nonSelectItemInfo();
        return;
    }
    item->retain(); // the panel may be given the row it already shows, or one a list entry is about to drop
    setSelectedItem(item);
    item->release();
    upgradeEqipID = item->getEquipID();
    const int id = item->getEquipID();
    const int type = item->getEquipType();
    // A negative ID marks a colour entry, which has no level, no price and no upgrade.
    const bool colour = id < 0;
    const int level = memberLevel(id);
    const bool owned = !colour && level > 0;

    // Picture.
    spriteBuyItem->setVisible(true);
    if (colour) {
        const char* part = type == kTypeSkin     ? "sprite/character/base/skin_0.png"
                           : type == kTypeShirts ? "sprite/character/base/shirts_0.png"
                                                 : "sprite/character/base/pants_0.png";
        spriteBuyItem->setTexture(part);
        spriteBuyItem->setAnchorPoint(CommonUtil::getAnchorTextureCenterCached(part));
        spriteBuyItem->setScale(kColourPartScale);
        DataBase* db = DataBase::getInstance();
        auto& map = type == kTypeSkin ? *db->getMapColorCodeSkin() : *db->getMapColorCodeShirtsAndPants();
        // The tables are keyed by the negative code itself; a code they lack leaves the part
        // white.
        const auto found = map.find(id);
        const Color3B tint = found != map.end() ? found->second : Color3B::WHITE;
        spriteColor->setColor(tint);
        spriteBuyItem->setColor(tint);
    } else {
        spriteBuyItem->setTexture("sprite/character/" + std::to_string(id) + ".png");
        spriteBuyItem->setAnchorPoint(itemAnchor(item));
        spriteBuyItem->setScale(1);
        // The sprite may still carry the tint of a colour shown before, so white is set again
        // here.
        spriteBuyItem->setColor(Color3B::WHITE);
    }
    spriteBuyItem->setPosition(colour ? kSwatchAt : kPictureAt);

    // Level.
    spriteLevelBackground->setVisible(owned);
    labelItemLevel->setVisible(owned);
    if (owned) labelItemLevel->setString("Lv." + std::to_string(level));

    // Name and ability rows, each against what is worn in the same slot.
    labelBuyItemName->setString(item->getEquipName());
    labelBuyItemName->setScale(1);
    if (const float w = labelBuyItemName->getContentSize().width; w > 230) labelBuyItemName->setScale(230 / w);
    const int wornID = memberSlot(type);
    // Colour codes fail the test for 1 and above, so a colour is compared with nothing.
    ObjectEquipDB* worn = wornID >= 1 ? DataBase::getInstance()->getMapEquipDB()->at(wornID) : nullptr;
    Ability mine[4], theirs[4];
    abilitiesOf(item, mine);
    // Left unfilled when nothing is worn; the code below reads it only after checking worn.
    if (worn) abilitiesOf(worn, theirs);
    // An item not yet owned is shown with its values at level 1, the level the comparison also
    // assumes for a worn item without a level.
    const int shownLevel = level > 0 ? level : 1;
    const int wornLevel = worn ? std::max(1, memberLevel(wornID)) : 1;
    int rows = 0;
    for (int i = 0; i < 4; ++i) {
        labelRows[i]->setVisible(false);
        spriteArrows[i]->setVisible(false);
    }
    // Abilities the item lacks are skipped and the rest close up: an item with acceleration and
    // booster uses abilities 0 and 2 but rows 0 and 1.
    for (int a = 0; a < 4; ++a) {
        if (!(mine[a].base > 0)) continue;
        const float value = valueAtLevel(mine[a].base, mine[a].gain, shownLevel);
        labelRows[rows]->setString(format(mine[a].pattern, value));
        labelRows[rows]->setVisible(true);
        Sprite* arrow = spriteArrows[rows];
        // Arrows appear just for items of the open category. With nothing worn each row points up;
        // an ability the worn item lacks counts as 0. The worn item compared with itself is equal
        // at each ability and gets none. The unrounded values are compared, so two that print
        // alike can still differ.
        if (type == tapType) {
            const float wornValue =
                worn && theirs[a].base > 0 ? valueAtLevel(theirs[a].base, theirs[a].gain, wornLevel) : 0.0f;
            if (!worn || wornValue < value) {
                arrow->setTexture("sprite/arrow_up.png");
                arrow->setVisible(true);
            } else if (wornValue > value) {
                arrow->setTexture("sprite/arrow_down.png");
                arrow->setVisible(true);
            }
        }
        ++rows;
    }
    // Runs after the loop, since the common scale depends on the widest row and on which arrows
    // are visible.
    layOutRows(rows);
    labelOptionValue->setVisible(rows == 0);

    labelOptionItemDesc->setString(item->getEquipDesc());
    labelOptionItemDesc->setScale(1);
    // A description 60 points high is shown at 48 / 60 = 0.8 of its size.
    if (const float h = labelOptionItemDesc->getContentSize().height; h > kDescHeight)
        labelOptionItemDesc->setScale(kDescHeight / h);

    // Buttons.
    for (NodeButton* button :
         {nodeButtonBuyGold, nodeButtonBuyCash, nodeButtonBuyAll, nodeButtonEquip, nodeButtonUpgrade})
        button->setVisible(false);
    // Assumed until the branches below find the item worn. It is also set for an item not owned,
    // but there the equip button stays hidden and cannot be pressed.
    equipState = kStateCanEquip;
    // A colour needs no purchase, so the equip button stands alone in the middle.
    if (colour) {
        setFace(nodeButtonEquip, "sprite/btn_5.png");
        nodeButtonEquip->setPosition(kWideButtonAt);
        nodeButtonEquip->setVisible(true);
        if (id == memberSlot(type)) equipState = kStateWorn;
    } else if (owned) {
        setFace(nodeButtonUpgrade, "sprite/btn_27.png");
        nodeButtonUpgrade->setLabel("레벨업", kCaptionSize);
        nodeButtonUpgrade->setVisible(true);
        setFace(nodeButtonEquip, "sprite/btn_26.png");
        nodeButtonEquip->setPosition(kEquipOwnedAt);
        nodeButtonEquip->setVisible(true);
        // A face can be replaced but not taken off, so a worn one gets kStateWorn, which
        // callBackButtonEquip ignores. Other worn items offer to be taken off.
        if (item->isEquipItem()) equipState = type == kTypeFace ? kStateWorn : kStateCanTakeOff;
    } else {
        // Icon and price centred as a pair on a button's face.
        auto pair = [](NodeButton* button, Sprite* icon, Label* price, int amount) {
            price->setString(CommonUtil::numberFormatComma(amount));
            // With an icon 40 wide, a price 60 wide and a face 200 wide, the pair takes 106 and
            // starts at 47: the icon's centre is at 67 and the price begins at 93.
            const float iconWidth = icon->getContentSize().width * icon->getScale();
            const float width = iconWidth + 6 + price->getContentSize().width;
            const Size face = button->getSpriteButtonFrame()->getContentSize();
            const float left = (face.width - width) / 2;
            icon->setPosition(left + iconWidth / 2, face.height / 2);
            price->setPosition(left + iconWidth + 6, face.height / 2);
        };
        // A value of 1 means the item costs gold and gems together, not one or the other.
        if (item->getPriceEachType() == 1) {
            const int gold = item->getPriceGoldOfLevel(), cash = item->getPriceCashOfLevel();
            labelBuyAllGold->setString(CommonUtil::numberFormatComma(gold));
            labelBuyAllCash->setString(CommonUtil::numberFormatComma(cash));
            const Size face = nodeButtonBuyAll->getSpriteButtonFrame()->getContentSize();
            const float icon = spriteBuyAllGold->getContentSize().width * spriteBuyAllGold->getScale();
            const float plus = spriteBuyAllPlus->getContentSize().width * spriteBuyAllPlus->getScale();
            // Each half is an icon, a gap of 4 and a number, and the gold icon's width is used for
            // both. With halves of 94 and 74 and a plus 20 wide on a face of 240, the whole takes
            // 204 and starts at 18.
            const float half1 = icon + 4 + labelBuyAllGold->getContentSize().width;
            const float half2 = icon + 4 + labelBuyAllCash->getContentSize().width;
            float x = (face.width - (half1 + 8 + plus + 8 + half2)) / 2;
            const float y = face.height / 2;
            spriteBuyAllGold->setPosition(x + icon / 2, y);
            labelBuyAllGold->setPosition(x + icon + 4, y);
            x += half1 + 8;
            spriteBuyAllPlus->setPosition(x + plus / 2, y);
            x += plus + 8;
            spriteBuyAllCash->setPosition(x + icon / 2, y);
            labelBuyAllCash->setPosition(x + icon + 4, y);
            nodeButtonBuyAll->setVisible(true);
        } else if (item->getPriceGoldOfLevel() < 1 && item->getPriceCashOfLevel() > 0) {
            pair(nodeButtonBuyCash, spriteBuyCash, labelBuyCash, item->getPriceCashOfLevel());
            nodeButtonBuyCash->setVisible(true);
        } else {
            // Gold is the default: it is also shown when both prices exist but are not asked for
            // together, and when neither does.
            pair(nodeButtonBuyGold, spriteBuyGold, labelBuyGold, item->getPriceGoldOfLevel());
            nodeButtonBuyGold->setVisible(true);
        }
    }
    // Done after the branches above, which decide both the state and whether the button is shown.
    if (nodeButtonEquip->isVisible()) {
        switch (equipState) {
        case kStateCanEquip:
            nodeButtonEquip->setLabel("장착하기", kCaptionSize);
            break;
        case kStateCanTakeOff:
            nodeButtonEquip->setLabel("장착해제", kCaptionSize);
            break;
        default:
            // Reached for a worn face, which gets the grey face, or a worn colour. The new face
            // sets the button's size, so the caption is fitted afterwards.
            setFace(nodeButtonEquip, type == kTypeFace ? "sprite/btn_28.png" : "sprite/btn_6.png");
            nodeButtonEquip->setLabel("장착됨", kCaptionSize);
            break;
        }
        // A caption never runs past its face.
        if (Label* caption = nodeButtonEquip->getLabelButtonText()) {
            // Leaves 6 points on each side: on a button 110 wide, a caption of 120 is scaled by 98
            // / 120.
            const float room = nodeButtonEquip->getContentSize().width - 12;
            if (caption->getContentSize().width > room) caption->setScale(room / caption->getContentSize().width);
        }
    }
}

// Puts the item on the figure alone; the member's data and the server are not touched. The other
// pieces already tried on stay until updateNodeCharacter copies the real look back. For colours
// the negative code goes in as the ID.
void NodeShop::previewItem(ObjectEquipDB* item) {
    if (!item) return;
    const int id = item->getEquipID();
    switch (item->getEquipType()) {
    case kTypeSkin:
        figureInfo->setSkinID(id);
        break;
    case kTypeShirts:
        figureInfo->setShirtsID(id);
        break;
    case kTypePants:
        figureInfo->setPantsID(id);
        break;
    case kTypeHair:
        figureInfo->setHairID(id);
        break;
    case kTypeFace:
        figureInfo->setFaceID(id);
        break;
    case kTypeHead:
        figureInfo->setHeadID(id);
        break;
    case kTypeDeco:
        figureInfo->setDecoID(id);
        break;
    default:
        return;
    }
    nodeCharacter->updateCharacterImage();
}

// Replaces whatever was tried on with the member's real look. The run is stopped before the figure
// is put back in its place and started again after, so it begins from kFigureAt.
void NodeShop::updateNodeCharacter() {
    ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    figureInfo->setMemberUID(member->getMemberUID());
    figureInfo->copyLookFrom(*member);
    nodeCharacter->updateCharacterImage();
    nodeCharacter->stopRunAction();
    nodeCharacter->setPosition(kFigureAt);
    nodeCharacter->startRunAction();
}

void NodeShop::updateEquipItemInfo() {
    ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    struct Icon {
        Sprite* sprite;
        int id;
        bool always;
    };
    for (const Icon& icon :
         {Icon{spriteEquipItem1, member->getDecoID(), false}, Icon{spriteEquipItem2, member->getHeadID(), false},
          Icon{spriteEquipItem3, member->getHairID(), false}, Icon{spriteEquipItem4, member->getFaceID(), true}}) {
        // A negative ID means an empty slot. For decoration, hat and hair an ID missing from the
        // table is still drawn from its numbered picture, anchored at the middle.
        ObjectEquipDB* item = icon.id >= 0 ? DataBase::getInstance()->getMapEquipDB()->at(icon.id) : nullptr;
        // The face is always drawn; a face the table does not know leaves its box empty rather than a
        // placeholder.
        const bool shown = icon.id >= 0 && (item || !icon.always);
        icon.sprite->setVisible(shown);
        if (!shown) continue;
        icon.sprite->setTexture("sprite/character/" + std::to_string(icon.id) + ".png");
        icon.sprite->setAnchorPoint(item ? itemAnchor(item) : Vec2::ANCHOR_MIDDLE);
    }
    // The totals come from the member with the worn items counted in, in the same order and
    // precision as the ability rows.
    labelOption1Value->setString(format("%.3f", member->getAccelerationPlusItem()));
    labelOption2Value->setString(format("%.2f", member->getMaxSpeedPlusItem()));
    labelOption3Value->setString(format("%.2f", member->getBoosterDurationPlusItem()));
    labelOption4Value->setString(format("%.2f", member->getEndurancePlusItem()));
}

// Redraws what depends on the member's data: figure, worn icons, totals, the chosen item's panel
// and the worn marks in the list. Call it after equipment has changed, not before, as it reads the
// slots anew. Anything tried on is dropped.
void NodeShop::updateShopInfo() {
    updateNodeCharacter();
    updateEquipItemInfo();
    if (selectEquipID >= 1) {
        if (ObjectEquipDB* item = DataBase::getInstance()->getMapEquipDB()->at(selectEquipID)) updateBuyItemInfo(item);
    } else if (selectEquipID <= -1 && selectEquipType >= kTypeSkin) {
        // Colour items are made for the list and have no row in the item table, so the entry
        // itself has to supply one.
        if (NodeListItemShopItem* entry = findListItem(selectEquipID)) updateBuyItemInfo(entry->getObjectEquipDB());
    }
    for (ListItem* entry : scrollListView->getVectorListItem())
        static_cast<NodeListItemShopItem*>(entry)->updateSpriteMounting();
}

// Updates one entry's level texts in place, without rebuilding the list or moving it. An item
// outside the open category is ignored.
void NodeShop::refreshListItem(int equipID) {
    if (NodeListItemShopItem* entry = findListItem(equipID)) entry->updateLevelInfo();
}

// Takes off just the frames; the detail panel and the selected IDs stay as they are.
void NodeShop::listViewAllNonSelect() {
    for (ListItem* entry : scrollListView->getVectorListItem()) static_cast<NodeListItemShopItem*>(entry)->unselect();
}

// The page tests its buttons itself: the first visible one under the finger is pushed at touch
// down, and the search ends there, because the push may change which buttons are visible. The
// touch is claimed even when no button is hit.
bool NodeShop::onTouchBegan(Touch* touch, Event*) {
    const Vec2 point = touch->getLocation();
    NodeButton* order[] = {nodeButtonDeco,  nodeButtonHat,     nodeButtonHair,    nodeButtonFace,    nodeButtonSkin,
                           nodeButtonTop,   nodeButtonPants,   nodeButtonBuyGold, nodeButtonBuyCash, nodeButtonBuyAll,
                           nodeButtonEquip, nodeButtonUpgrade, nodeButtonVehicle, nodeButtonWing,    nodeButtonPet};
    for (NodeButton* button : order) {
        if (button->isVisible() && CommonUtil::contains(button, point)) {
            button->pushButton();
            return true;
        }
    }
    return true;
}

// Remembers the item by ID and type, since the panel may show something else by the time the
// answer comes.
void NodeShop::callBackButtonEquip() {
    if (equipState == kStateNone || equipState == kStateWorn || !objectEquipDB) return;
    selectEquipID = objectEquipDB->getEquipID();
    selectEquipType = objectEquipDB->getEquipType();
    sendEquip();
}

// Expects the state already checked by callBackButtonEquip, so whatever is not kStateCanEquip
// means taking off. Taking off names just the type, as a slot holds one item.
void NodeShop::sendEquip() {
    ApplicationManager* app = ApplicationManager::getInstance();
    auto success = [this] { callBackEquipSuccess(); };
    auto failure = [this](const std::string& message) { callBackFailure(message); };
    if (equipState == kStateCanEquip) {
        GameManager::getInstance()->playEffectMusic("sound/effect_1.mp3");
        // The callbacks hold a bare pointer to this page, so life goes along with the request.
        app->protocolMemberDataEquipU(life, selectEquipType, selectEquipID, success, failure);
    } else {
        GameManager::getInstance()->playEffectMusic("sound/effect_2.mp3");
        app->protocolMemberDataUnEquipU(life, selectEquipType, success, failure);
    }
}

// The member's data must already hold the change when this runs, because updateShopInfo reads the
// slots from it. The menu and the tutorial may be absent and are then skipped.
void NodeShop::callBackEquipSuccess() {
    updateShopInfo();
    if (MenuHub* menu = MenuHub::running()) menu->updateCharacterInfo();
    if (TutorialHooks* tutorial = TutorialHooks::runningInMenu()) tutorial->itemEquipSuccess();
}

// Shared by equipping and buying. The panel and the selection stay, so the player can press the
// button again.
void NodeShop::callBackFailure(const std::string& message) {
    toast(message);
    if (MenuHub* menu = MenuHub::running()) menu->uppdateGoldCash();
}

void NodeShop::callBackButtonUpgrade() {
    // Stops for an empty panel, for colours with their negative IDs and for items the member does
    // not own.
    if (upgradeEqipID < 0 || memberLevel(upgradeEqipID) < 1) return;
    ObjectEquipDB* item = DataBase::getInstance()->getMapEquipDB()->at(upgradeEqipID);
    if (!item) return;
    // Even a price below one gem opens the dialog: the server decides whether such a level-up is sold. Without
    // the gold-per-gem rate a gold item has no price at all.
    const int price = upgradeCashPrice(item);
    if (price < 0) return;
    if (MenuHub* menu = MenuHub::running())
        if (LayerPopUpItemUpgrade* popUp = menu->getLayerPopUpItemUpgrade()) popUp->openPopUp(item, price);
}

// Asks for confirmation; nothing is bought yet. The texts take the prices at the item's level, the
// same values as on the price buttons.
void NodeShop::callBackButtonBuy(int kind) {
    if (!objectEquipDB) return;
    ObjectEquipDB* item = objectEquipDB;
    selectEquipID = item->getEquipID();
    selectEquipType = item->getEquipType();
    std::string text;
    switch (kind) {
    case kBuyBoth:
        text = formatBuy(kTextBuyBoth, item->getEquipName(), item->getPriceGoldOfLevel(), item->getPriceCashOfLevel());
        break;
    case kBuyGold:
        text = formatBuy(kTextBuyGold, item->getEquipName(), item->getPriceGoldOfLevel());
        break;
    case kBuyCash:
        text = formatBuy(kTextBuyCash, item->getEquipName(), item->getPriceCashOfLevel());
        break;
    default:
        return;
    }
    // The dialog is not part of this page and can outlast it, so the confirm callback is wrapped
    // to run only while the page is alive.
    GameManager::getInstance()->getLayerPopUpCommon()->openPopUp(
        text, "확인", "취소", life.whileAlive([this, kind] { callBackItemBuy(kind); }), nullptr);
}

// The ID is read again at confirmation. If the selection was cleared in between it is -1, and no
// request is sent.
void NodeShop::callBackItemBuy(int kind) {
    if (selectEquipID < 1) return;
    ApplicationManager::getInstance()->protocolMemberDataEquipBuyU(
        life, selectEquipID, kind, [this] { callBackItemBuySuccess(); },
        [this](const std::string& message) { callBackFailure(message); });
}

void NodeShop::callBackItemBuySuccess() {
    toast(kTextBought);
    if (MenuHub* menu = MenuHub::running()) menu->uppdateGoldCash();
    // The list holds what the member owns: a purchase in the open category joins it, still chosen.
    const int id = selectEquipID, type = selectEquipType;
    // changeTap clears the selection and chooses the worn item, so the bought one is saved, put
    // back and chosen again. Force is needed because the category is already open. An item of
    // another category skips this and just gets the refresh below.
    if (type == tapType && id >= 1 && !findListItem(id)) {
        changeTap(tapType, true);
        selectEquipID = id;
        selectEquipType = type;
        if (NodeListItemShopItem* entry = findListItem(id)) entry->autoSelect();
    }
    // The same refresh as after equipping: the item now has a level, so its panel changes from a
    // price to the upgrade and equip buttons.
    callBackEquipSuccess();
}
