#pragma once

#include "data/DataProperty.h"
#include "ui/ListItem.h"

#include <string>

namespace engine {
class Label;
class Sprite;
} // namespace engine
class NodeShop;
class ObjectEquipDB;

// One entry of the character tab's list (263 × 114): an owned item with its level and abilities, or a colour
// of the colour tables shown as a pseudo item (negative ID, the look slot's colour code).
//
// Every picture comes from the texture cache, and nothing here changes from frame to frame; like every list entry, one
// outside the list's window is not drawn at all, so a long wardrobe costs only the entries on screen.
class NodeListItemShopItem : public ListItem {
public:
    static constexpr float kWidth = 263, kHeight = 114;

    static NodeListItemShopItem* create(ObjectEquipDB* item);
    using ListItem::init;
    bool init(ObjectEquipDB* item);
    ~NodeListItemShopItem() override;

    // A tap: the item into the detail panel, this entry framed, and the item tried on the shop's runner.
    void onSelect(engine::Touch* touch, int index) override;
    // The same without trying it on (the tab's own choice when a category opens).
    void autoSelect();
    // The worn mark follows the member's slot for the entry's type.
    void updateSpriteMounting();
    // The selection frame off.
    void unselect();
    // The level and ability values anew from the member's level of the item.
    void updateLevelInfo();

    // The lines of an item's abilities at a level, as the list writes them ("효과 없음" for none).
    static std::string optionText(ObjectEquipDB* item, int level);

    // Retained (a colour entry is made for the list; a table row may be replaced by a newer table).
    ObjectEquipDB* getObjectEquipDB() const { return objectEquipDB; }
    DATA_PROPERTY(int, equipID, EquipID)
    // Children, so only links.
    DATA_PROPERTY(engine::Sprite*, spriteBackground, SpriteBackground)
    DATA_PROPERTY(engine::Sprite*, spriteColor, SpriteColor)
    DATA_PROPERTY(engine::Sprite*, spriteItem, SpriteItem)
    DATA_PROPERTY(engine::Sprite*, spriteLevelBackground, SpriteLevelBackground)
    DATA_PROPERTY(engine::Label*, labelLevel, LabelLevel)
    DATA_PROPERTY(engine::Label*, labelName, LabelName)
    DATA_PROPERTY(engine::Label*, labelOptionValue, LabelOptionValue)
    DATA_PROPERTY(engine::Sprite*, spritePayment, SpritePayment)
    DATA_PROPERTY(engine::Label*, labelPrice, LabelPrice)
    DATA_PROPERTY(engine::Sprite*, spriteMounting, SpriteMounting)
    DATA_PROPERTY(engine::Sprite*, spriteSelect, SpriteSelect)
    // The tab the entry belongs to; a link, the tab outlives its list.
    DATA_PROPERTY(NodeShop*, nodeShop, NodeShop)

protected:
    NodeListItemShopItem() = default;

private:
    void select(bool tryOn);

    ObjectEquipDB* objectEquipDB = nullptr;
};
