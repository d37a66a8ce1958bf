#pragma once

#include "data/DataProperty.h"
#include "engine/scene/Node.h"
#include "util/LifeToken.h"

#include <string>

namespace engine {
class Event;
class Label;
class Sprite;
class Touch;
} // namespace engine
class NodeButton;
class NodeCharacter;
class NodeListItemShopItem;
class ObjectEquipDB;
class ObjectPlayerInfo;
class ScrollListView;

// The character tab (the menu's second page, 540 × 800): the runner with its four worn accessories and its
// ability totals ("내 정보"), ten category buttons, the list of what can be worn in the chosen category and a
// detail panel for the chosen entry, from which it is worn, taken off, bought or levelled up.
//
// Categories are the equipment types: 1 skin, 2 shirt and 3 trousers list every colour of the colour tables as
// pseudo items (ID -1 - i for the i-th colour, the slot's colour code); 4 hair, 5 face, 6 hat and 7 decoration
// list the items the member owns; 8 pet, 9 vehicle and 10 wing are not open yet. Trying an entry on changes
// only the tab's runner; the member's look changes when the server's answer to a wear or take-off arrives.
//
// Page points: the info panel stands over the detail panel on the left, the list on the right; the pieces of
// each panel are in that panel's points. The menu routes the page's touches here (`onTouchBegan`); the list
// takes its own.
class NodeShop : public engine::Node {
public:
    static constexpr int kTypeSkin = 1, kTypeShirts = 2, kTypePants = 3, kTypeHair = 4, kTypeFace = 5, kTypeHead = 6,
                         kTypeDeco = 7, kTypePet = 8, kTypeVehicle = 9, kTypeWing = 10;
    static constexpr int kCategoryCount = 10;
    static constexpr int kStateNone = -1, kStateCanEquip = 0, kStateCanTakeOff = 1, kStateWorn = 2;
    static constexpr int kBuyGold = 0, kBuyCash = 1, kBuyBoth = -1;

    ENGINE_CREATE_FUNC(NodeShop)
    ~NodeShop() override;
    bool init() override;

    // The gems one level-up of an owned item costs at the member's level of it; -1 when it cannot be priced
    // (a gold item and no gold-per-gem rate in the configuration).
    static int upgradeCashPrice(ObjectEquipDB* item);
    // The value of an ability at a level: base + (level - 1) × gain, in single precision.
    static float valueAtLevel(float base, float gain, int level);
    // The member's level of an item; 0 when he does not own it.
    static int memberLevel(int equipID);
    // The member's slot for an equipment type (1–7), or -1 for any other type.
    static int memberSlot(int equipType);

    void changeTap(int type, bool force);
    void autoSelectItemInfo();
    void nonSelectItemInfo();
    void updateBuyItemInfo(ObjectEquipDB* item);
    void updateEquipItemInfo();
    void updateNodeCharacter();
    void updateShopInfo();
    void listViewAllNonSelect();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    // The list entry of an item shows its level anew (after a level-up).
    void refreshListItem(int equipID);
    // An entry was tapped: its item on the tab's runner only.
    void previewItem(ObjectEquipDB* item);

    void callBackButtonEquip();
    void callBackButtonUpgrade();
    void callBackButtonBuy(int kind);
    void callBackItemBuy(int kind);
    void callBackEquipSuccess();
    void callBackItemBuySuccess();
    void callBackFailure(const std::string& message);

    DATA_PROPERTY(engine::Sprite*, spriteShopBackground, SpriteShopBackground)
    DATA_PROPERTY(int, tapType, TapType)
    // Children, so only links.
    DATA_PROPERTY(NodeButton*, nodeButtonDeco, NodeButtonDeco)
    DATA_PROPERTY(NodeButton*, nodeButtonHat, NodeButtonHat)
    DATA_PROPERTY(NodeButton*, nodeButtonHair, NodeButtonHair)
    DATA_PROPERTY(NodeButton*, nodeButtonFace, NodeButtonFace)
    DATA_PROPERTY(NodeButton*, nodeButtonPet, NodeButtonPet)
    DATA_PROPERTY(NodeButton*, nodeButtonSkin, NodeButtonSkin)
    DATA_PROPERTY(NodeButton*, nodeButtonTop, NodeButtonTop)
    DATA_PROPERTY(NodeButton*, nodeButtonPants, NodeButtonPants)
    DATA_PROPERTY(NodeButton*, nodeButtonVehicle, NodeButtonVehicle)
    DATA_PROPERTY(NodeButton*, nodeButtonWing, NodeButtonWing)
    DATA_PROPERTY(engine::Sprite*, spriteShopInfo, SpriteShopInfo)
    DATA_PROPERTY(engine::Label*, labelShopInfo, LabelShopInfo)
    DATA_PROPERTY(NodeCharacter*, nodeCharacter, NodeCharacter)
    DATA_PROPERTY(engine::Sprite*, spriteEquipItem1, SpriteEquipItem1)
    DATA_PROPERTY(engine::Sprite*, spriteEquipItem2, SpriteEquipItem2)
    DATA_PROPERTY(engine::Sprite*, spriteEquipItem3, SpriteEquipItem3)
    DATA_PROPERTY(engine::Sprite*, spriteEquipItem4, SpriteEquipItem4)
    DATA_PROPERTY(engine::Label*, labelOption1Name, LabelOption1Name)
    DATA_PROPERTY(engine::Label*, labelOption2Name, LabelOption2Name)
    DATA_PROPERTY(engine::Label*, labelOption3Name, LabelOption3Name)
    DATA_PROPERTY(engine::Label*, labelOption4Name, LabelOption4Name)
    DATA_PROPERTY(engine::Label*, labelOption1Value, LabelOption1Value)
    DATA_PROPERTY(engine::Label*, labelOption2Value, LabelOption2Value)
    DATA_PROPERTY(engine::Label*, labelOption3Value, LabelOption3Value)
    DATA_PROPERTY(engine::Label*, labelOption4Value, LabelOption4Value)
    DATA_PROPERTY(engine::Sprite*, spriteBuyInfo, SpriteBuyInfo)
    DATA_PROPERTY(engine::Sprite*, spriteColor, SpriteColor)
    DATA_PROPERTY(engine::Label*, labelBuyItemName, LabelBuyItemName)
    DATA_PROPERTY(engine::Sprite*, spriteBuyItem, SpriteBuyItem)
    DATA_PROPERTY(engine::Sprite*, spriteLevelBackground, SpriteLevelBackground)
    DATA_PROPERTY(engine::Label*, labelItemLevel, LabelItemLevel)
    DATA_PROPERTY(engine::Label*, labelOptionValue, LabelOptionValue)
    DATA_PROPERTY(engine::Label*, labelOptionItemDesc, LabelOptionItemDesc)
    DATA_PROPERTY(NodeButton*, nodeButtonBuyGold, NodeButtonBuyGold)
    DATA_PROPERTY(engine::Sprite*, spriteBuyGold, SpriteBuyGold)
    DATA_PROPERTY(engine::Label*, labelBuyGold, LabelBuyGold)
    DATA_PROPERTY(NodeButton*, nodeButtonBuyCash, NodeButtonBuyCash)
    DATA_PROPERTY(engine::Sprite*, spriteBuyCash, SpriteBuyCash)
    DATA_PROPERTY(engine::Label*, labelBuyCash, LabelBuyCash)
    DATA_PROPERTY(NodeButton*, nodeButtonBuyAll, NodeButtonBuyAll)
    DATA_PROPERTY(engine::Sprite*, spriteBuyAllPlus, SpriteBuyAllPlus)
    DATA_PROPERTY(engine::Sprite*, spriteBuyAllGold, SpriteBuyAllGold)
    DATA_PROPERTY(engine::Label*, labelBuyAllGold, LabelBuyAllGold)
    DATA_PROPERTY(engine::Sprite*, spriteBuyAllCash, SpriteBuyAllCash)
    DATA_PROPERTY(engine::Label*, labelBuyAllCash, LabelBuyAllCash)
    DATA_PROPERTY(NodeButton*, nodeButtonEquip, NodeButtonEquip)
    DATA_PROPERTY(NodeButton*, nodeButtonUpgrade, NodeButtonUpgrade)
    DATA_PROPERTY(int, upgradeEqipID, UpgradeEqipID)
    DATA_PROPERTY(int, selectEquipID, SelectEquipID)
    DATA_PROPERTY(int, selectEquipType, SelectEquipType)
    DATA_PROPERTY(int, equipState, EquipState)
    DATA_PROPERTY(ScrollListView*, scrollListView, ScrollListView)
    DATA_PROPERTY(engine::Label*, labelNoItem, LabelNoItem)

public:
    // Retained while shown: the equipment table may be replaced by an answer while the panel shows a row.
    ObjectEquipDB* getObjectEquipDB() const { return objectEquipDB; }
    // Category `type` (1–10)'s button.
    NodeButton* getCategoryButton(int type) const;
    // Ability row i (0–3) of the detail panel, and its arrow.
    engine::Label* getLabelOptionRow(int i) const { return labelRows[i]; }
    engine::Sprite* getSpriteOptionArrow(int i) const { return spriteArrows[i]; }
    // The list entry showing an ID; null when none does.
    NodeListItemShopItem* findListItem(int equipID) const;

protected:
    NodeShop() = default;

private:
    void setSelectedItem(ObjectEquipDB* item);
    void layOutRows(int count);
    void sendEquip();

    ObjectEquipDB* objectEquipDB = nullptr; // retained
    ObjectPlayerInfo* figureInfo = nullptr; // retained; the figure does not keep its info
    engine::Label* labelRows[4] = {};
    engine::Sprite* spriteArrows[4] = {};
    // Answers and dialogs may come back after the menu, and this page with it, has gone.
    LifeToken life;
};
