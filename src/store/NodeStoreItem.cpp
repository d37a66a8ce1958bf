/*
 * Draws one slot of the store's offer and redraws it in place whenever the slot is given another
 * row. The frame and the blind are built once in init, while the light, picture, name and price
 * buttons go under nodeContent, which initStoreItem empties and refills. init must therefore have
 * run before the first initStoreItem. Whether the slot counts as bought is not kept here but read
 * from UserData by slot index, so the blind and the prices are as fresh as the last initStoreItem.
 */
#include "store/NodeStoreItem.h"

#include "data/ObjectEquipDB.h"
#include "data/UserData.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "store/StoreCommon.h"
#include "util/CommonUtil.h"

#include <algorithm>
#include <string>

using namespace engine;

namespace {

// Shared by the light and the picture, so both stay centred on one point; 67.5 is half the slot's
// width of 135.
constexpr Vec2 kPictureAt(67.5f, 117);
constexpr Vec2 kNameAt(67.5f, 186);
// The item's drawn part fills about this much of the slot's 110-point frame, whatever its size on the figure's
// canvas: a bow tie or a hair pin is small there, an afro large.
constexpr float kPictureSide = 72;
constexpr float kNameWidth = 124;
constexpr float kLightSpinSeconds = 5;
// Price buttons: two stacked thin ones, or one thick one.
constexpr float kUpperPriceY = 45, kLowerPriceY = 15, kSinglePriceY = 30;
constexpr float kIconScale = 0.55f;
constexpr float kPriceFont = 18;
constexpr float kPriceGap = 4;
constexpr float kSharedIconScale = 0.42f, kSharedPriceGap = 1;
constexpr float kPriceMargin = 10; // left free inside a price button
const Color4B kNameColour(30, 30, 30, 255);
const Color4B kPriceOutline(60, 40, 90, 255);

} // namespace

NodeStoreItem::~NodeStoreItem() {
    safeRelease(objectEquipDB);
}

bool NodeStoreItem::init() {
    if (!Node::init()) return false;
    setContentSize(Size(kWidth, kHeight));
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacityEnabled(true);

    spriteBackGround = Sprite::create("sprite/shop_sell.png");
    spriteBackGround->setPosition(kWidth / 2, kHeight / 2);
    addChild(spriteBackGround, 0);

    // Holds what belongs to one showing, between the frame (order 0) and the blind (order 2), so a
    // redraw leaves those two alone.
    nodeContent = Node::create();
    nodeContent->setContentSize(getContentSize());
    addChild(nodeContent, 1);

    spriteBlind = Sprite::create("sprite/store_item_blind.png");
    spriteBlind->setPosition(kWidth / 2, kHeight / 2);
    spriteBlind->setVisible(false);
    addChild(spriteBlind, 2);
    // A child of the blind, so it appears and disappears with it and needs no switching of its
    // own.
    spriteSellCompelete = Sprite::create("sprite/sale_compelete.png");
    spriteSellCompelete->setPosition(kWidth / 2, kHeight / 2 + 10);
    spriteBlind->addChild(spriteSellCompelete);
    return true;
}

// Retains the new row before releasing the old one: when both are the same object, the other order
// could free it in between.
void NodeStoreItem::setObjectEquipDB(ObjectEquipDB* row) {
    if (row) row->retain();
    safeRelease(objectEquipDB);
    objectEquipDB = row;
}

// Reads the live flag on each call. A slot still at -1, or past the end of the list, counts as not
// bought.
bool NodeStoreItem::isBought() const {
    const std::vector<bool>& bought = *UserData::getInstance()->getListStoreEquipPurchase();
    return slot >= 0 && slot < static_cast<int>(bought.size()) && bought[slot];
}

std::string NodeStoreItem::picturePath(const ObjectEquipDB* row) {
    return "sprite/character/" + std::to_string(row->getEquipID()) + ".png";
}

Vec2 NodeStoreItem::pictureAnchor(const ObjectEquipDB* row) {
    const Vec2 anchor = row->getCenterOfTexture();
    // A negative coordinate marks a row without an anchor of its own; the middle is then measured
    // from the picture.
    if (anchor.x >= 0 && anchor.y >= 0) return anchor;
    return CommonUtil::getAnchorTextureCenterCached(picturePath(row));
}

float NodeStoreItem::pictureScale(const ObjectEquipDB* row, float side) {
    // Past three times the canvas's pixels show; nothing drawn in the picture: as it is.
    constexpr float kSmallest = 0.5f, kLargest = 3.0f;
    const Size drawn = CommonUtil::getOpaqueSizeCached(picturePath(row));
    const float longest = std::max(drawn.width, drawn.height);
    if (longest <= 0) return 1;
    // With side 72, a drawn part of 20 × 30 gets 72 / 30 = 2.4; one of 10 × 12 would get 6 and is
    // held at 3, and one 200 long would get 0.36 and is held at 0.5.
    return std::clamp(side / longest, kSmallest, kLargest);
}

const char* NodeStoreItem::gradeLight(int grade) {
    if (grade >= 5) return "sprite/light_grade3.png";
    if (grade >= 3) return "sprite/light_grade2.png";
    return "sprite/light_grade1.png";
}

void NodeStoreItem::initStoreItem(int slotIndex, ObjectEquipDB* row) {
    // Set before isBought is called below, which looks up the flag by this index.
    slot = slotIndex;
    setObjectEquipDB(row);
    nodeContent->removeAllChildren();
    // Removing the children can free them, so the links are cleared at once; a return for a null
    // row, or a price type that draws fewer buttons, then leaves null instead of a dangling
    // pointer.
    spriteItem = nullptr;
    spriteLight = nullptr;
    labelName = nullptr;
    spritePrice1 = spritePrice2 = nullptr;
    goldText.clear();
    cashText.clear();

    const bool bought = isBought();
    spriteBlind->setVisible(bought);
    if (!row) return;

    spriteLight = Sprite::create(gradeLight(row->getEquipGrade()));
    spriteLight->setPosition(kPictureAt);
    nodeContent->addChild(spriteLight, 0);
    // Only grade 5 turns its light, one full turn every 5 seconds; grades 3 and 4 stand still.
    if (row->getEquipGrade() == 5)
        spriteLight->runAction(RepeatForever::create(RotateBy::create(kLightSpinSeconds, 360)));

    spriteItem = Sprite::create(picturePath(row));
    spriteItem->setAnchorPoint(pictureAnchor(row));
    spriteItem->setPosition(kPictureAt);
    spriteItem->setScale(pictureScale(row, kPictureSide));
    nodeContent->addChild(spriteItem, 1);

    labelName = Label::createWithTTF(row->getEquipName(), store::kFont, 20);
    labelName->setTextColor(kNameColour);
    labelName->setPosition(kNameAt);
    store::fitLabel(labelName, kNameWidth);
    nodeContent->addChild(labelName, 1);

    const int gold = bought ? row->getPriceGoldOfBeforeLevel() : row->getPriceGoldOfLevel();
    const int cash = bought ? row->getPriceCashOfBeforeLevel() : row->getPriceCashOfLevel();
    // Type 1 puts both prices on one button, even a price of 0. Type 0 offers a choice, so a price
    // of 0 drops out: gold 500 with gems 0 gives one thick gold button, and both above 0 give two
    // thin ones. Other types get no button.
    switch (row->getPriceEachType()) {
    case 1:
        spritePrice1 = priceButton("sprite/btn_shop_3.png", kSinglePriceY, gold, cash);
        break;
    case 0:
        if (gold > 0 && cash > 0) {
            spritePrice1 = priceButton("sprite/btn_shop_1.png", kUpperPriceY, gold, -1);
            spritePrice2 = priceButton("sprite/btn_shop_2.png", kLowerPriceY, -1, cash);
        } else if (gold > 0) {
            spritePrice1 = priceButton("sprite/btn_shop_3.png", kSinglePriceY, gold, -1);
        } else if (cash > 0) {
            spritePrice1 = priceButton("sprite/btn_shop_4.png", kSinglePriceY, -1, cash);
        }
        break;
    default:
        break;
    }
}

// A price button with the gold price, the gem price or both (a price below 0 is left out), each after its
// icon; a row wider than the button shrinks to fit it.
Sprite* NodeStoreItem::priceButton(const char* file, float y, int gold, int cash) {
    Sprite* button = Sprite::create(file);
    button->setPosition(kWidth / 2, y);
    nodeContent->addChild(button, 1);
    const Size size = button->getContentSize();
    // The pieces are laid out around this node's origin at the button's middle, so scaling the
    // node shrinks the row towards the centre.
    Node* row = Node::create();
    row->setPosition(size.width / 2, size.height / 2);
    button->addChild(row);
    std::vector<Node*> pieces;
    // Both prices share one button: smaller icons closer to their numbers leave the numbers more of its width.
    const bool both = gold >= 0 && cash >= 0;
    const float gap = both ? kSharedPriceGap : kPriceGap;
    // Adds one icon and its number, and stores the formatted number through `text`, which is
    // goldText or cashText, for the getters.
    auto add = [&](const char* icon, int price, std::string& text) {
        Sprite* sprite = Sprite::create(icon);
        sprite->setScale(both ? kSharedIconScale : kIconScale);
        row->addChild(sprite);
        text = CommonUtil::numberFormatComma(price);
        Label* label = Label::createWithTTF(text, store::kFont, kPriceFont);
        label->enableOutline(kPriceOutline, 2);
        row->addChild(label);
        pieces.push_back(sprite);
        pieces.push_back(label);
    };
    if (gold >= 0) add("sprite/icon_gold.png", gold, goldText);
    if (cash >= 0) add("sprite/icon_cash.png", cash, cashText);
    float width = 0;
    // Uses scaled widths, as the icons are shrunk. Each piece adds a gap, so the one after the
    // last is taken off again: pieces of 20 and 40 with gap 4 make 68 - 4 = 64.
    for (Node* piece : pieces) width += piece->getContentSize().width * piece->getScaleX() + gap;
    width -= gap;
    // Each price adds an icon and a label, so there are two pieces for one price and four for
    // both.
    if (pieces.size() == 2) store::centreRow({pieces[0], pieces[1]}, 0, 0, gap);
    if (pieces.size() == 4) store::centreRow({pieces[0], pieces[1], pieces[2], pieces[3]}, 0, 0, gap);
    const float room = size.width - kPriceMargin;
    // Only ever shrinks: on a button 100 wide the room is 90, so a row of 120 is scaled to 0.75
    // and one of 80 keeps its size.
    if (width > room) row->setScale(room / width);
    return button;
}
