#pragma once

#include "data/DataProperty.h"
#include "engine/scene/Node.h"

namespace engine {
class Label;
class Sprite;
} // namespace engine
class ObjectEquipDB;

// One slot of the store's offer (135 × 200, anchored in its middle): the item's picture over the light of
// its grade, its name, and the price buttons of its price type. A bought slot is covered by the blind with
// the sold mark and shows what its current level cost. A slot without a row (the table could not fill it)
// shows its empty frame only and takes no touch.
//
// The row is retained: a response that carries the equipment table replaces every row, and the slot must
// not point at a released one until the next initStoreItem.
class NodeStoreItem : public engine::Node {
public:
    static constexpr float kWidth = 135, kHeight = 200;

    ENGINE_CREATE_FUNC(NodeStoreItem)
    ~NodeStoreItem() override;
    bool init() override;

    // Shows `row` (null for an empty slot) in slot `slot` of the offer, its blind by that slot's bought flag.
    void initStoreItem(int slot, ObjectEquipDB* row);

    // The item picture "sprite/character/%d.png" of a row, and where in it the item's middle lies (the
    // table's anchor for hair, face, head and deco; measured from the picture for skin, shirts and pants,
    // whose icons are the same kind of picture but get no anchor from the table).
    static std::string picturePath(const ObjectEquipDB* row);
    static engine::Vec2 pictureAnchor(const ObjectEquipDB* row);
    // The scale at which the item's drawn part is `side` points at its longest (within limits).
    static float pictureScale(const ObjectEquipDB* row, float side);
    // The grade light: 1 for grades 1–2, 2 for 3–4, 3 for 5.
    static const char* gradeLight(int grade);

    virtual ObjectEquipDB* getObjectEquipDB() const { return objectEquipDB; }
    virtual void setObjectEquipDB(ObjectEquipDB* row);
    // Children, so only links.
    DATA_PROPERTY(engine::Sprite*, spriteBackGround, SpriteBackGround)
    DATA_PROPERTY(engine::Sprite*, spriteBlind, SpriteBlind)
    DATA_PROPERTY(engine::Sprite*, spriteSellCompelete, SpriteSellCompelete)

public:
    int getSlot() const { return slot; }
    bool isBought() const;
    // A slot takes a touch when it shows a row that is not bought.
    bool isTouchable() const { return objectEquipDB && !isBought(); }
    // What this showing drew: the picture, the light, the name and the price buttons (null when absent).
    engine::Sprite* getSpriteItem() const { return spriteItem; }
    engine::Sprite* getSpriteLight() const { return spriteLight; }
    engine::Label* getLabelName() const { return labelName; }
    engine::Sprite* getSpritePrice(int index) const { return index == 0 ? spritePrice1 : spritePrice2; }
    // The gold and gem price texts of the buttons, empty when the slot shows none.
    const std::string& getGoldText() const { return goldText; }
    const std::string& getCashText() const { return cashText; }

protected:
    NodeStoreItem() = default;

private:
    engine::Sprite* priceButton(const char* file, float y, int gold, int cash);

    ObjectEquipDB* objectEquipDB = nullptr; // retained
    int slot = -1;
    // This showing's pieces, under one node so the next showing starts clean.
    engine::Node* nodeContent = nullptr;
    engine::Sprite* spriteItem = nullptr;
    engine::Sprite* spriteLight = nullptr;
    engine::Label* labelName = nullptr;
    engine::Sprite* spritePrice1 = nullptr;
    engine::Sprite* spritePrice2 = nullptr;
    std::string goldText, cashText;
};
