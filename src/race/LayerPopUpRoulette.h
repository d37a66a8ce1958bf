#pragma once

#include "data/DataProperty.h"
#include "ui/LayerPopUpBase.h"
#include "util/LifeToken.h"

#include <string>

namespace engine {
class Event;
class LayerColor;
class Sprite;
class Touch;
} // namespace engine
class NodeButton;
class NodeRoulette;

// The finish-fail roulette: a player who did not finish gets one free spin per race, paid for by watching a
// rewarded video. The prize is drawn here, sent to the gift box through the API server, and only once the
// server has taken it does the wheel turn to it; a refused prize leaves the wheel still and the spin used up.
//
// It covers the whole screen (content 540 × 960, anchor in the middle) and lays out its pieces in screen
// points. The race layer builds it together with the result popup, keeps it for the race, places it at the
// screen's centre and hands it to the result popup, whose roulette button opens it:
//
//     roulette = LayerPopUpRoulette::create();
//     roulette->retain();                 // released with the race layer
//     roulette->setPosition(270, 480);
//     result->setLayerPopUpRoulette(roulette);
//
// The free spin belongs to this object: a new race layer builds a new roulette and with it a new spin.
class LayerPopUpRoulette : public LayerPopUpBase {
public:
    // The only kind of roulette so far.
    static constexpr int kTypeFinishFail = 1;
    static constexpr int kPrizeCount = 12;
    // Prize kinds as the API server's mail knows them.
    enum GiftKind { GIFT_GOLD = 0, GIFT_GEMS = 1, GIFT_RANDOM_BOX = 3, GIFT_TRAINING_TIME = 4 };

    struct Prize {
        int kind;
        int amount;
        std::string toast;
    };
    // Prize `index` (0 to 11, the wheel's segment) for the current arena, whose admission fee the gold prizes
    // multiply. An index outside the wheel has no prize (kind -1).
    static Prize getPrize(int index);

    ENGINE_CREATE_FUNC(LayerPopUpRoulette)
    bool init() override;

    // Only when closed; hidden and small until its 0.1 s opening is over.
    void openPopUp(int type);
    // Ignored while the wheel turns or when already closed.
    void closePopUp();
    // The spin button: offers the video for the free spin, or says the spin is used up.
    void callBackButton();
    // The video was watched: draws the prize and sends it; touches wait for the server's answer.
    void callBackAdSuccess();
    // No video to show.
    void coinFailureCallBack();
    void callBackRouletteSuccess();
    void callBackRouletteFailed(const char* message);

    // While open: the spin button first, then the close button; claims every touch while shown.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    // Children of the popup, so only links.
    DATA_PROPERTY(engine::LayerColor*, spriteBlind, SpriteBlind)
    DATA_PROPERTY(int, m_RouletteType, RouletteType)
    // The prize index of the spin.
    DATA_PROPERTY(int, RandomNumber, RandomNumber)
    DATA_PROPERTY(bool, IsCanRoulette, IsCanRoulette)
    DATA_PROPERTY(engine::Sprite*, spriteRouletteBg, SpriteRouletteBg)
    DATA_PROPERTY(NodeRoulette*, nodeRoulette, NodeRoulette)
    DATA_PROPERTY(engine::Sprite*, spriteFinishFailOTL, SpriteFinishFailOTL)
    DATA_PROPERTY(NodeButton*, nodeButtonSpin, NodeButtonSpin)
    DATA_PROPERTY(NodeButton*, nodeButtonClose, NodeButtonClose)

protected:
    LayerPopUpRoulette() = default;

private:
    bool isSpinning() const;
    void setTouchEnabled(bool enabled);
    // The popup holds itself (hold() in the .cpp) while it waits for the video and the prize, so their answers
    // come back even after the race layer has let it go.
    LifeToken life;
};
