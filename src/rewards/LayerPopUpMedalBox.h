#pragma once

#include "data/DataProperty.h"
#include "ui/LayerPopUpBase.h"

namespace engine {
class Event;
class Label;
class LayerColor;
class Sprite;
class Touch;
} // namespace engine
class NodeButton;

// The box the server has just granted, opened by the player: the closed box waits for a touch, shakes,
// bursts with a flash, and its contents rise one after the other (gold, gems, training tickets and, when the
// box held one, an item); the close button comes last. The server has already given the contents and its
// answer left them in UserData (getMedalBoxGold, …Cash, …TrainingTicket, …EquipID; an equip id below 0 for
// no item); the popup only shows them. The type chooses the pictures: 1 gold, 2 silver, 3 bronze medal box,
// 4 the advertisement box, 5 a random box received as a mail.
//
// medalBoxState: 0 the closed box waits for its touch, -1 the opening plays, 1 the contents are shown.
//
// It covers the whole screen (content 540 × 960, anchor in the middle) and lays out its pieces in screen
// points; the menu creates it once, places it at the screen's centre and opens it for the gift tab. Opening
// refreshes the gift tab's medal boxes; the end of the opening refreshes the menu's gold and gems. While
// shown it claims every touch; it acts on them only once open.
class LayerPopUpMedalBox : public LayerPopUpBase {
public:
    static constexpr int kStateOpening = -1, kStateWaiting = 0, kStateShown = 1;
    static constexpr int kItemCount = 4;

    ENGINE_CREATE_FUNC(LayerPopUpMedalBox)
    bool init() override;

    // Only when closed: the closed box of `type`, fading in over 0.1 s.
    void openPopUp(int type);
    // Fades out over 0.1 s and detaches.
    void closePopUp();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    // The opening, each step started by the one before: the shake, the burst, the open box's light, the
    // contents, the end.
    void callBackOpenStart();
    void callBackBoxOpen();
    void callBackShowBoxLight();
    void callBackShowItems();
    void callBackShowEnd();
    // The light behind item n (1–4).
    void showLight(int n);

    // Children of the popup, so only links.
    DATA_PROPERTY(engine::LayerColor*, spriteBlind, SpriteBlind)
    DATA_PROPERTY(int, medalBoxState, MedalBoxState)
    DATA_PROPERTY(engine::Sprite*, spriteBox, SpriteBox)
    DATA_PROPERTY(engine::Sprite*, spriteBoxCover, SpriteBoxCover)
    DATA_PROPERTY(engine::Sprite*, spriteBoxLight, SpriteBoxLight)
    DATA_PROPERTY(engine::Sprite*, spriteLightCircle, SpriteLightCircle)
    DATA_PROPERTY(engine::Sprite*, spriteItem1, SpriteItem1)
    DATA_PROPERTY(engine::Sprite*, spriteItemLight1, SpriteItemLight1)
    DATA_PROPERTY(engine::Label*, labeltemDesc1, LabeltemDesc1)
    DATA_PROPERTY(engine::Sprite*, spriteItem2, SpriteItem2)
    DATA_PROPERTY(engine::Sprite*, spriteItemLight2, SpriteItemLight2)
    DATA_PROPERTY(engine::Label*, labeltemDesc2, LabeltemDesc2)
    DATA_PROPERTY(engine::Sprite*, spriteItem3, SpriteItem3)
    DATA_PROPERTY(engine::Sprite*, spriteItemLight3, SpriteItemLight3)
    DATA_PROPERTY(engine::Label*, labeltemDesc3, LabeltemDesc3)
    DATA_PROPERTY(engine::Sprite*, spriteItem4, SpriteItem4)
    DATA_PROPERTY(engine::Sprite*, spriteItemLight4, SpriteItemLight4)
    DATA_PROPERTY(engine::Label*, labeltemDesc4, LabeltemDesc4)
    DATA_PROPERTY(NodeButton*, nodeButtonClose, NodeButtonClose)
    // The touch listener is the base's (getTouchListener()).

public:
    // Item n (1–4), its light and its caption; null outside 1–4.
    engine::Sprite* getSpriteItem(int n) const;
    engine::Sprite* getSpriteItemLight(int n) const;
    engine::Label* getLabelItemDesc(int n) const;
    // Whether the box held an item the equipment table knows (the fourth entry is shown).
    bool getIsShowItem() const { return isShowItem; }
    // The line under the closed box that asks for the touch; hidden once the box opens.
    engine::Label* getLabelHint() const { return labelHint; }

protected:
    LayerPopUpMedalBox() = default;

private:
    // Stops the opening wherever it is and puts every piece back as a new opening expects it.
    void resetPieces();

    bool isShowItem = false;
    engine::Label* labelHint = nullptr; // child
};
