#pragma once

#include "data/DataProperty.h"
#include "ui/LayerPopUpBase.h"
#include "util/LifeToken.h"

#include <cstdint>
#include <string>

namespace engine {
class Event;
class Label;
class LayerColor;
class Sprite;
class Touch;
} // namespace engine
class NodeButton;

// Two dialogs in one (540 × 960, anchored in the middle, placed at the screen's centre by the menu):
//   form 1, gold for a video: offered when the player cannot pay the first arena's fee; the server pays
//           configuration 12's gold once per its wait, counted from reserveTime2;
//   form 2, the store's early renewal: for configuration 8's gems (the server takes them) or for a video
//           (no server request). Either sets storeRefreshTime to 0, and the store renews at its next tick.
// Both forms offer the video only once configuration 12's wait since reserveTime2 is over, which only the
// gold reward moves; before that a toast tells how long is left.
class LayerPopUpStore : public LayerPopUpBase {
public:
    static constexpr int kFormAdGold = 1, kFormRefresh = 2;

    ENGINE_CREATE_FUNC(LayerPopUpStore)
    bool init() override;

    // When the advertisement can be watched again (server time): reserveTime2 + configuration 12's wait.
    static int64_t advertisementReadyTime();
    // Configuration 12's gold and 8's gems; 0 when the table lacks the row.
    static int advertisementGold();
    static int refreshPrice();

    // Only when closed; a form other than 1 and 2 is refused.
    void openPopUp(int form);
    void closePopUp();
    void callBackButtonAd();
    void callBackButtonCash();
    // A video was watched while the dialog had `form`.
    void callBackAdFinished(int form);
    // While open: the close button, then the visible buttons.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    DATA_PROPERTY(int, popUpType, PopUpType)
    // Children, so only links.
    DATA_PROPERTY(engine::LayerColor*, spriteBlind, SpriteBlind)
    DATA_PROPERTY(engine::Sprite*, spriteBackground, SpriteBackground)
    DATA_PROPERTY(engine::Sprite*, spriteTitle, SpriteTitle)
    DATA_PROPERTY(NodeButton*, nodeButtonClose, NodeButtonClose)
    DATA_PROPERTY(engine::Label*, labelDesc, LabelDesc)
    DATA_PROPERTY(NodeButton*, nodeButtonAd, NodeButtonAd)
    DATA_PROPERTY(NodeButton*, nodeButtonCash, NodeButtonCash)
    DATA_PROPERTY(engine::Label*, labelCash, LabelCash)

protected:
    LayerPopUpStore() = default;
    void onCloseAnimationEnd() override;

private:
    engine::Sprite* spriteCashIcon = nullptr; // child of the gem button
    LifeToken life;
};
