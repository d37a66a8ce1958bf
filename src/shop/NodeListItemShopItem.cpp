/*
 * Builds one entry of the shop's list from an equipment row and keeps its level, selection and
 * worn mark current. The sign of the id decides the look: a negative id gives a tinted colour
 * swatch, any other a picture with a level badge. onSelect and autoSelect both end in select,
 * which drives the shop's panel and lights this entry's frame. init leaves nodeShop null, and
 * selecting does nothing until it has been set.
 */
#include "shop/NodeListItemShopItem.h"

#include "data/DataBase.h"
#include "data/ObjectEquipDB.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "shop/NodeShop.h"
#include "util/CommonUtil.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace {

const char* const kFont = "font/BM-HANNA.ttf";
const char* const kTextNoEffect = "효과 없음";

// Entry points (the background is 263 × 114; the picture box is on the left, the dark strip lower right).
constexpr Vec2 kPictureAt(57, 57);
constexpr Vec2 kLevelAt(57, 17);
constexpr Vec2 kNameAt(184, 86);
constexpr float kNameWidth = 136;
constexpr Vec2 kOptionAt(184, 30);
constexpr float kOptionHeight = 42, kOptionWidth = 136; // inside the strip
constexpr Vec2 kMountingAt(36, 94);                     // on the picture box's upper left corner
constexpr Vec2 kPaymentAt(130, 62);
constexpr float kFaceScale = 1.2f;
constexpr uint8_t kBlinkLow = 150;
constexpr int kZSelect = 10;

} // namespace

// Gives null when the item is null or the base cannot start. Otherwise the entry is autoreleased,
// so the caller has to add it to a parent or retain it to keep it.
NodeListItemShopItem* NodeListItemShopItem::create(ObjectEquipDB* item) {
    auto* entry = new NodeListItemShopItem();
    if (!entry->init(item)) {
        delete entry;
        return nullptr;
    }
    entry->autorelease();
    return entry;
}

NodeListItemShopItem::~NodeListItemShopItem() {
    safeRelease(objectEquipDB);
}

// Lists the values at the given level only, one line per ability whose base is not 0. Without any
// such ability the result is exactly kTextNoEffect, which updateLevelInfo tests for.
std::string NodeListItemShopItem::optionText(ObjectEquipDB* item, int level) {
    struct Line {
        float base, gain;
        const char* pattern;
    };
    const Line lines[4] = {{item->getEquipAcceleration(), item->getAddAccelerationPerLevel(), "가속도 +%.3f"},
                           {item->getEquipMaxSpeed(), item->getAddMaxSpeedPerLevel(), "최고속도 +%.2f"},
                           {item->getEquipBoosterDuration(), item->getAddBoosterDurationPerLevel(), "부스터 +%.2f"},
                           {item->getEquipEndurance(), item->getAddEndurancePerLevel(), "골드보너스 +%.2f"}};
    std::string text;
    for (const Line& line : lines) {
        if (line.base == 0) continue;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, line.pattern,
                      static_cast<double>(NodeShop::valueAtLevel(line.base, line.gain, level)));
        if (!text.empty()) text += "\n";
        text += buffer;
    }
    return text.empty() ? kTextNoEffect : text;
}

bool NodeListItemShopItem::init(ObjectEquipDB* item) {
    if (!item || !ListItem::init()) return false;
    objectEquipDB = item;
    // The entry's own reference, given back in the destructor.
    objectEquipDB->retain();
    equipID = item->getEquipID();
    nodeShop = nullptr;
    const bool colour = equipID < 0;
    setContentSize(Size(kWidth, kHeight));
    setCascadeOpacityEnabled(true);

    spriteBackground = Sprite::create(colour ? "sprite/shop_color_1.png" : "sprite/shop_list.png");
    spriteBackground->setAnchorPoint(Vec2::ZERO);
    addChild(spriteBackground);

    spriteColor = nullptr;
    if (colour) {
        spriteColor = Sprite::create("sprite/shop_color_2.png");
        spriteColor->setPosition(kPictureAt);
        DataBase* db = DataBase::getInstance();
        // Skin colours and clothing colours live in separate tables. An id missing from the chosen
        // table leaves the swatch in the picture's own colour.
        auto& colours = item->getEquipType() == NodeShop::kTypeSkin ? *db->getMapColorCodeSkin()
                                                                    : *db->getMapColorCodeShirtsAndPants();
        if (const auto found = colours.find(equipID); found != colours.end()) spriteColor->setColor(found->second);
        addChild(spriteColor, 1);
    }

    // These stay null on a colour entry, which is why updateLevelInfo checks labelLevel before
    // writing to it.
    spriteItem = nullptr;
    spriteLevelBackground = nullptr;
    labelLevel = nullptr;
    // An item the member does not own has a level below 1 and is presented at level 1.
    const int level = std::max(1, NodeShop::memberLevel(equipID));
    if (!colour) {
        spriteItem = Sprite::create("sprite/character/" + std::to_string(equipID) + ".png");
        const Vec2 centre = item->getCenterOfTexture();
        const bool known = centre.x >= 0 && centre.y >= 0 && centre.x <= 1 && centre.y <= 1;
        spriteItem->setAnchorPoint(known ? centre : Vec2::ANCHOR_MIDDLE);
        spriteItem->setPosition(kPictureAt);
        spriteItem->setScale(item->getEquipType() == NodeShop::kTypeFace ? kFaceScale : 1.0f);
        addChild(spriteItem, 1);

        spriteLevelBackground = Sprite::create("sprite/shop_level.png");
        spriteLevelBackground->setPosition(kLevelAt);
        addChild(spriteLevelBackground, 2);
        labelLevel = Label::createWithTTF("Lv." + std::to_string(level), kFont, 16);
        labelLevel->setTextColor(Color4B::WHITE);
        labelLevel->setPosition(kLevelAt);
        addChild(labelLevel, 3);
    }

    labelName = Label::createWithTTF(item->getEquipName(), kFont, 22);
    labelName->setTextColor(Color4B::BLACK);
    labelName->setPosition(kNameAt);
    // A name 170 wide is scaled by 136 / 170 = 0.8; shorter names keep their size.
    if (const float w = labelName->getContentSize().width; w > kNameWidth) labelName->setScale(kNameWidth / w);
    addChild(labelName, 1);

    labelOptionValue = Label::createWithTTF("", kFont, 16, Size(), TextHAlignment::CENTER);
    labelOptionValue->setTextColor(Color4B::WHITE);
    labelOptionValue->setPosition(kOptionAt);
    addChild(labelOptionValue, 1);

    // Only an item the member does not own carries a price.
    spritePayment = nullptr;
    labelPrice = nullptr;
    if (!colour && NodeShop::memberLevel(equipID) < 1) {
        int price = 0;
        const char* icon = nullptr;
        // Type 1 shows its gold price whatever the amount, even 0. Type 0 shows gold if that is
        // above 0, otherwise gems if those are. In the remaining cases icon stays null and the
        // entry carries no price.
        if (item->getPriceEachType() == 1) {
            icon = "sprite/icon_gold.png";
            price = item->getPriceGoldOfLevel();
        } else if (item->getPriceEachType() == 0) {
            if (item->getPriceGoldOfLevel() > 0) {
                icon = "sprite/icon_gold.png";
                price = item->getPriceGoldOfLevel();
            } else if (item->getPriceCashOfLevel() > 0) {
                icon = "sprite/icon_cash.png";
                price = item->getPriceCashOfLevel();
            }
        }
        if (icon) {
            spritePayment = Sprite::create(icon);
            spritePayment->setScale(0.6f);
            spritePayment->setPosition(kPaymentAt);
            addChild(spritePayment, 2);
            labelPrice = Label::createWithTTF(CommonUtil::numberFormatComma(price), kFont, 18);
            labelPrice->setTextColor(Color4B::BLACK);
            labelPrice->setAnchorPoint(Vec2(0, 0.5f));
            labelPrice->setPosition(kPaymentAt.x + 16, kPaymentAt.y);
            addChild(labelPrice, 2);
            // The name moves up from 86 to 94 to make room for the price line at 62.
            labelName->setPositionY(kNameAt.y + 8);
        }
    }

    // Fills the option label, which was created empty, so it has to run after that label exists.
    updateLevelInfo();

    spriteMounting = Sprite::create("sprite/shop_mounting.png");
    spriteMounting->setPosition(kMountingAt);
    spriteMounting->setScale(0.8f);
    // Hidden until updateSpriteMounting compares the entry with what the member wears.
    spriteMounting->setVisible(false);
    addChild(spriteMounting, 4);

    spriteSelect = Sprite::create("sprite/shop_select.png");
    spriteSelect->setAnchorPoint(Vec2::ZERO);
    spriteSelect->setVisible(false);
    addChild(spriteSelect, kZSelect);
    return true;
}

void NodeListItemShopItem::updateLevelInfo() {
    const int level = std::max(1, NodeShop::memberLevel(equipID));
    if (labelLevel) labelLevel->setString("Lv." + std::to_string(level));
    const std::string option = optionText(objectEquipDB, level);
    // Font size and text are both set before measuring, since the scale below depends on the size
    // they produce.
    labelOptionValue->setFontSize(option == kTextNoEffect ? 20 : 16);
    labelOptionValue->setString(option);
    const Size size = labelOptionValue->getContentSize();
    // Height is fitted first, then the width that results. Text of 160 × 60 gets 42 / 60 = 0.7 and
    // is then 112 wide, which fits; text of 240 × 60 would still be 168 wide, so it gets 136 /
    // 240, about 0.57.
    float scale = 1;
    if (size.height > kOptionHeight) scale = kOptionHeight / size.height;
    if (size.width * scale > kOptionWidth) scale = kOptionWidth / size.width;
    labelOptionValue->setScale(scale);
}

void NodeListItemShopItem::onSelect(Touch* touch, int) {
    // A touch counts only inside the background, compared in world points. Without a touch the
    // entry is selected outright.
    if (touch) {
        Rect box(spriteBackground->convertToWorldSpace(Vec2::ZERO), spriteBackground->getContentSize());
        if (!box.containsPoint(touch->getLocation())) return;
    }
    select(true);
}

// Selects without trying the item on, so the previewed character stays as it is.
void NodeListItemShopItem::autoSelect() {
    select(false);
}

void NodeListItemShopItem::select(bool tryOn) {
    if (!nodeShop) return;
    // The panel may drop the last other reference on this entry's row.
    ObjectEquipDB* item = objectEquipDB;
    nodeShop->updateBuyItemInfo(item);
    // Runs before the frame is lit, because clearing that reached this entry afterwards would put
    // the frame out again.
    nodeShop->listViewAllNonSelect();
    spriteSelect->setVisible(true);
    // The last blink may have been stopped partway, say at 180, so the frame returns to full
    // before a new one starts. Each round fades to 150 and back in 0.6 seconds.
    spriteSelect->setOpacity(255);
    spriteSelect->runAction(
        RepeatForever::create(Sequence::create(FadeTo::create(0.3f, kBlinkLow), FadeTo::create(0.3f, 255))));
    if (tryOn) nodeShop->previewItem(item);
}

void NodeListItemShopItem::unselect() {
    // The blink repeats for ever, so it has to be stopped here; otherwise it would run on while
    // hidden and the next selection would add a second one.
    spriteSelect->stopAllActions();
    spriteSelect->setVisible(false);
}

// The mark shows when the member's slot for this item type holds this very id, which works the
// same for colours with their negative ids.
void NodeListItemShopItem::updateSpriteMounting() {
    spriteMounting->setVisible(NodeShop::memberSlot(objectEquipDB->getEquipType()) == equipID);
}
