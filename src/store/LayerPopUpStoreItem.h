#pragma once

#include "data/DataProperty.h"
#include "ui/LayerPopUpBase.h"
#include "util/LifeToken.h"

#include <string>

namespace engine {
class Event;
class Label;
class LayerColor;
class Sprite;
class Touch;
} // namespace engine
class NodeButton;
class ObjectEquipDB;

// Buying one item of the store's offer: its picture, name, level and ability lines, description, and the buy
// buttons of its price type (gold, gems, or both together). It covers the screen (540 × 960, anchored in the
// middle; the menu places it at the screen's centre).
//
// Every buy asks first in the common dialog; the server decides whether the member can pay. A bought item
// marks the first store slot holding its id as bought (saved at once) and redraws the store; the dialog closes.
// A refusal shows the server's text and leaves the dialog open.
//
// The row shown is retained, since a response carrying the equipment table replaces every row.
class LayerPopUpStoreItem : public LayerPopUpBase {
public:
    static constexpr int kPayBoth = -1, kPayGold = 0, kPayCash = 1;

    ENGINE_CREATE_FUNC(LayerPopUpStoreItem)
    ~LayerPopUpStoreItem() override;
    bool init() override;

    // The level line and one line per ability the item has; `ownedLevel` 0 for an item the member lacks.
    static std::string optionText(ObjectEquipDB* row, int ownedLevel);
    // The member's level of the item, 0 when he has none.
    static int ownedLevel(int equipID);

    // Only when closed; a null row is refused.
    void openPopUp(ObjectEquipDB* row);
    void closePopUp();
    void callBackButtonBuy(int priceType);
    void callBackBuySuccess(int equipID);
    void callBackBuyFailure(const std::string& message);
    // While open: the close button, then the buy buttons shown.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    // Children, so only links.
    DATA_PROPERTY(engine::LayerColor*, spriteBlind, SpriteBlind)
    DATA_PROPERTY(engine::Sprite*, spriteBackground, SpriteBackground)
    DATA_PROPERTY(engine::Label*, labelTitle, LabelTitle)
    DATA_PROPERTY(NodeButton*, nodeButtonClose, NodeButtonClose)
    DATA_PROPERTY(engine::Sprite*, spriteBuyItem, SpriteBuyItem)
    DATA_PROPERTY(engine::Label*, labelOption, LabelOption)
    DATA_PROPERTY(engine::Label*, labelOptionItemDesc, LabelOptionItemDesc)
    DATA_PROPERTY(NodeButton*, nodeButtonBuyGold, NodeButtonBuyGold)
    DATA_PROPERTY(engine::Sprite*, spriteGold, SpriteGold)
    DATA_PROPERTY(engine::Label*, labelGoldPrice, LabelGoldPrice)
    DATA_PROPERTY(NodeButton*, nodeButtonBuyCash, NodeButtonBuyCash)
    DATA_PROPERTY(engine::Sprite*, spriteCash, SpriteCash)
    DATA_PROPERTY(engine::Label*, labelCashPrice, LabelCashPrice)
    DATA_PROPERTY(NodeButton*, nodeButtonGoldAndCash, NodeButtonGoldAndCash)
    DATA_PROPERTY(engine::Sprite*, spritePlus, SpritePlus)
    DATA_PROPERTY(engine::Sprite*, spriteAndGold, SpriteAndGold)
    DATA_PROPERTY(engine::Sprite*, spriteAndCash, SpriteAndCash)
    DATA_PROPERTY(engine::Label*, labelAndGold, LabelAndGold)
    DATA_PROPERTY(engine::Label*, labelAndCash, LabelAndCash)

public:
    virtual ObjectEquipDB* getObjectEquipDB() const { return objectEquipDB; }
    virtual void setObjectEquipDB(ObjectEquipDB* row);

protected:
    LayerPopUpStoreItem() = default;
    void onCloseAnimationEnd() override;

private:
    NodeButton* buyButton(const char* file, int priceType);
    void showButtons();

    ObjectEquipDB* objectEquipDB = nullptr; // retained
    LifeToken life;
};
