#pragma once

#include "data/DataProperty.h"
#include "ui/LayerPopUpBase.h"
#include "util/LifeToken.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Event;
class Label;
class LayerColor;
class Sprite;
class Touch;
} // namespace engine
class NodeButton;
class NodeTraining;

// The duration chooser of the training tab: a cursor dragged along four stops (1, 3, 6 and 12 hours), the
// percentage the server's configuration (entry 4, "a:b:c:d") gives for each, and the button that starts it.
//
// It covers the screen (content 540 × 960, anchor in the middle); the menu places it at the screen's centre.
// Its pieces lie on the dialog picture, whose left edge is at screen x 66, so a touch at x stands for the
// cursor at x − 65. While the cursor is dragged the stop whose band holds it is drawn larger; on release it
// snaps to that stop. A drag from beyond the track's ends (x outside 113–431) leaves the cursor where it was.
//
// While the tutorial drives the training (tutorial state 2) the chooser takes no touches of its own.
class LayerPopUpTraining : public LayerPopUpBase {
public:
    static constexpr int kDurationCount = 4;
    static constexpr float kCursorY = 186, kDurationLabelY = 138;
    static constexpr float kDragMinX = 113, kDragMaxX = 431, kTouchToCursor = 65;

    ENGINE_CREATE_FUNC(LayerPopUpTraining)
    bool init() override;

    // The stop (1–4) whose band holds a cursor x on the dialog.
    static int cursorIndexAt(float cursorX);
    // The stop a tap at this dialog point chooses (its label or its place on the track, half the way to the
    // next); 0 for none.
    static int stopAt(const engine::Vec2& dialogPoint);
    // The cursor's x on the dialog at a stop, and the training length that stop sends, in milliseconds.
    static float cursorX(int index);
    static int64_t trainingTotalTime(int index);

    // Only when closed: back to the first stop, the percentages read anew, and the standard opening.
    void openPopUp();
    // The standard closing; ignored when closed.
    void closePopUp();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    void callBackButtonTraining();
    void callBackTrainingStart();
    void callBackTrainingFailure(const std::string& message);

    // Children, so only links.
    DATA_PROPERTY(engine::LayerColor*, layerBlind, LayerBlind)
    DATA_PROPERTY(engine::Sprite*, spriteBackground, SpriteBackground)
    DATA_PROPERTY(engine::Label*, labelTitle, LabelTitle)
    DATA_PROPERTY(NodeButton*, nodeButtonClose, NodeButtonClose)
    DATA_PROPERTY(engine::Label*, labelPercent, LabelPercent)
    DATA_PROPERTY(int, cursorIndex, CursorIndex)
    DATA_PROPERTY(bool, isCursorSelect, IsCursorSelect)
    DATA_PROPERTY(engine::Sprite*, spriteCursor, SpriteCursor)
    DATA_PROPERTY(NodeButton*, nodeButtonTraining, NodeButtonTraining)

public:
    const std::vector<std::string>& getListPercent() const { return listPercent; }
    // Stop i's label at index i - 1.
    engine::Label* getLabelDuration(int index) const { return labelDuration[index - 1]; }

protected:
    LayerPopUpTraining() = default;
    void onCloseAnimationEnd() override;

private:
    void highlight(int index);
    void highlightPercent(int index);

    std::vector<std::string> listPercent;
    // The start's answer may come after the menu has let the chooser go.
    LifeToken life;
    engine::Label* labelDuration[kDurationCount] = {};
};
