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

// Gems into gold (540 × 960, anchored in the middle, placed at the screen's centre by the menu): a coin
// dragged along a bar picks how many of the member's G gems to exchange, at configuration 3's gold per gem.
//
// The knob runs from x 50 to 356 on the dialog (306 points); a touch at screen x puts it at x − 68. With
// G ≥ 100 the bar is a percentage p (its whole part counts) and the count is G × ⌊p⌋ ÷ 100, cut to a whole
// number; below 100 gems it has G steps of 306 ÷ G points, the count is the nearest step (a knob exactly
// half-way goes to the higher), and on release the knob snaps to it. Nothing moves without gems. The count
// chosen on release is what the exchange button sends; the server does the exchange.
class LayerPopUpGoldChange : public LayerPopUpBase {
public:
    static constexpr float kKnobLeft = 50, kKnobRight = 356, kKnobY = 215, kTouchToKnob = 68;
    static constexpr float kTrack = kKnobRight - kKnobLeft;

    ENGINE_CREATE_FUNC(LayerPopUpGoldChange)
    bool init() override;

    // The knob's x on the dialog for a touch at screen x.
    static float knobForTouch(float touchX);
    // The gem count at a knob position for G gems, and where the knob rests for a count (G < 100 only
    // snaps; above it returns the knob unchanged).
    static int gemsAt(float knobX, int gems);
    static float snappedKnob(float knobX, int gems);

    // Only when closed: the dialog reset (knob at the left end, nothing chosen) and opened.
    void openPopUp();
    void closePopUp();
    void callBackButtonExchange();
    void callBackExchangeSuccess();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // Children, so only links.
    DATA_PROPERTY(engine::LayerColor*, spriteBlind, SpriteBlind)
    DATA_PROPERTY(engine::Sprite*, spriteBackground, SpriteBackground)
    DATA_PROPERTY(engine::Sprite*, spriteGold, SpriteGold)
    DATA_PROPERTY(bool, isCursorSelect, IsCursorSelect)
    DATA_PROPERTY(engine::Sprite*, spriteGoldAmount, SpriteGoldAmount)
    DATA_PROPERTY(engine::Label*, labelGold, LabelGold)
    DATA_PROPERTY(NodeButton*, nodeButtonCash, NodeButtonCash)
    DATA_PROPERTY(engine::Sprite*, spriteCash, SpriteCash)
    DATA_PROPERTY(engine::Label*, labelCash, LabelCash)
    DATA_PROPERTY(int, cashCount, CashCount)
    DATA_PROPERTY(NodeButton*, nodeButtonClose, NodeButtonClose)

protected:
    LayerPopUpGoldChange() = default;
    void onCloseAnimationEnd() override;

private:
    void reset();
    void dragTo(float touchX);
    void showCount(int gems);

    engine::Label* labelRate = nullptr; // child: what one gem is worth
    LifeToken life;
};
