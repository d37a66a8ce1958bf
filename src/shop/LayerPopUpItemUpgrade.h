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

// Levelling up an owned item, always for gems: the level step, each ability before and after, the
// description and the price the character tab worked out. The server raises the level; the tab redraws from
// the member data it sends back.
//
// It covers the screen (content 540 × 960, anchor in the middle); its pieces lie on the dialog picture.
class LayerPopUpItemUpgrade : public LayerPopUpBase {
public:
    ENGINE_CREATE_FUNC(LayerPopUpItemUpgrade)
    ~LayerPopUpItemUpgrade() override;
    bool init() override;

    // The option text for an owned item at level `level`: "[Lv.L -> Lv.L+1]" and a line per ability, or only
    // "효과 없음" for an item without abilities.
    static std::string optionText(ObjectEquipDB* item, int level);

    // Only when closed.
    void openPopUp(ObjectEquipDB* item, int cashCount);
    void closePopUp();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    void callBackButtonBuy(int kind);
    void callBackItemBuy(int kind);
    void callBackItemBuySuccess();
    void callBackFailure(const std::string& message);

    // Children, so only links.
    DATA_PROPERTY(engine::LayerColor*, layerBlind, LayerBlind)
    DATA_PROPERTY(engine::Sprite*, spriteBackground, SpriteBackground)
    DATA_PROPERTY(engine::Label*, labelTitle, LabelTitle)
    DATA_PROPERTY(NodeButton*, nodeButtonClose, NodeButtonClose)
    DATA_PROPERTY(engine::Sprite*, spriteBuyItem, SpriteBuyItem)
    DATA_PROPERTY(engine::Label*, labelOption, LabelOption)
    DATA_PROPERTY(engine::Label*, labelOptionItemDesc, LabelOptionItemDesc)
    DATA_PROPERTY(NodeButton*, nodeButtonBuyCash, NodeButtonBuyCash)
    DATA_PROPERTY(engine::Sprite*, spriteCash, SpriteCash)
    DATA_PROPERTY(engine::Label*, labelCash, LabelCash)
    DATA_PROPERTY(int, cashCount, CashCount)
    DATA_PROPERTY(int, upgradeEquipID, UpgradeEquipID)

public:
    // Retained: the equipment table may be replaced while the popup shows a row of it.
    ObjectEquipDB* getObjectEquipDB() const { return objectEquipDB; }

protected:
    LayerPopUpItemUpgrade() = default;
    void onCloseAnimationEnd() override;

private:
    ObjectEquipDB* objectEquipDB = nullptr;
    // The upgrade's answer and the confirmation may come back after the menu has let the popup go.
    LifeToken life;
};
