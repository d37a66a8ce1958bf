#pragma once

#include "data/DataProperty.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Sprite.h"
#include "ui/LayerPopUpBase.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class LayerColor;
class Sprite;
class Touch;
} // namespace engine
class NodeButton;

// The daily attendance card: one stamp per day the player came back, and a button that claims today's gift
// (the server puts it into the gift box as a mail). The server counts the days; the card only shows them.
//
// It covers the whole screen (content 540 × 960, anchor in the middle) and lays out its pieces in screen
// points, so its owner, the main menu, places it at the screen's centre:
//
//     auto* attendance = LayerPopUpAttendance::create();
//     attendance->setPosition(270, 480);
//     ...
//     attendance->openPopUp(member->getAttendance(), member->getAttendanceReward() == 1);
//
// The card has eight stamps, for days 1 to 8. A day count above eight shows all eight; a count of 0 or less
// shows none and has nothing to claim. Whether a day above eight can still be claimed is the server's
// decision, so the claim is sent all the same (there is just no stamp left to add).
//
// Today counts as claimed (and its stamp shows) as soon as the claim is sent; the answer only adds the toast,
// or the server's refusal in the common dialog. Reopening the card shows the member record's state again.
//
// While attached and shown it claims every touch and keeps it from the screen below; the buttons answer only
// once it is open. Closed, it is detached and hears nothing.
class LayerPopUpAttendance : public LayerPopUpBase {
public:
    static constexpr int kStampCount = 8;

    ENGINE_CREATE_FUNC(LayerPopUpAttendance)
    bool init() override;

    // Only when closed: shows `days` stamps if today's reward was taken, else one fewer (today's stamp waits
    // for the claim), and opens. A call while open or animating is dropped whole.
    void openPopUp(int days, bool isReward);
    // Each day's reward from the attendance table, under its slot.
    void showRewards();
    // Hides every stamp and shows those of the days already rewarded.
    void rewardSetting();
    // The claim button: claims today.
    void callBackButton();
    // Claims `day` if it is today and not yet rewarded; a rewarded day only gets the toast that says so.
    void supplyReward(int day);
    // The standard closing; ignored when closed.
    void closePopUp();

    // While shown: the close button first, then the claim button; claims every touch.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    DATA_PROPERTY(int, days, Days)
    DATA_PROPERTY(bool, isReward, IsReward)
    // Children of the popup, so only links.
    DATA_PROPERTY(engine::LayerColor*, layerBackground, LayerBackground)
    DATA_PROPERTY(engine::Sprite*, spriteCard, SpriteCard)
    DATA_PROPERTY(NodeButton*, nodeButtonClose, NodeButtonClose)
    DATA_PROPERTY(NodeButton*, nodeButtonReward, NodeButtonReward)

public:
    // Day i's stamp at index i - 1.
    engine::RefVector<engine::Sprite>* getListStamp() { return &listStamp; }

protected:
    LayerPopUpAttendance() = default;

private:
    engine::RefVector<engine::Sprite> listStamp;
    engine::Node* nodeRewards = nullptr; // child: the rewards of the days
};
