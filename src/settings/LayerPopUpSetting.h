#pragma once

#include "ui/LayerPopUpBase.h"

#include <cstdint>
#include <string>

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Label;
class LayerColor;
class Sprite;
class Touch;
} // namespace engine
class NodeButton;

// The options dialog of the menu's gear button: the music, effect and vibration switches, the notification
// button, the member's user number with a copy button, and the host's coupon dialog, notice page and the
// game's store page for a review.
//
// The menu creates it once, keeps it and opens it again and again; it covers the whole screen (540 × 960,
// anchored at its middle, at the middle of the screen) and attaches itself to the running scene on opening:
//
//     auto* setting = LayerPopUpSetting::create();
//     setting->retain();
//     ...
//     setting->openPopUp();
//
// The three switches act at once and are written to optionData.dat on every change, so they hold after a
// restart. Every touch is claimed while the dialog is attached; it swallows only while shown, and the buttons
// answer only once it is fully open.
class LayerPopUpSetting : public LayerPopUpBase {
public:
    ENGINE_CREATE_FUNC(LayerPopUpSetting)
    bool init() override;

    // Only when closed (false otherwise): shows the user number of the member as it is now, then opens.
    bool openPopUp();
    void closePopUp();

    // Claims every touch; while open, the first button under it is pressed.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    void callBackButtonClose();
    void callBackButtonSound();
    void callBackButtonEffect();
    void callBackButtonVibration();
    void callBackButtonPush();
    void callBackButtonCoupon();
    void callBackButtonNotice();
    void callBackButtonReview();
    void callBackButtonCopyUserId();

    // The game's page in the store, a setting of the build (RUNNER_REVIEW_URL).
    static const char* getReviewURL();
    // The user number shown for a member: the low 32 bits of the UID as a signed number.
    static std::string userIdText(int64_t memberUID);

    engine::LayerColor* getLayerBlind() const { return layerBlind; }
    engine::Sprite* getSpriteBackground() const { return spriteBackground; }
    NodeButton* getNodeButtonClose() const { return nodeButtonClose; }
    NodeButton* getNodeButtonSound() const { return nodeButtonSound; }
    NodeButton* getNodeButtonEffect() const { return nodeButtonEffect; }
    NodeButton* getNodeButtonVibration() const { return nodeButtonVibration; }
    NodeButton* getNodeButtonPush() const { return nodeButtonPush; }
    NodeButton* getNodeButtonCoupon() const { return nodeButtonCoupon; }
    NodeButton* getNodeButtonNotice() const { return nodeButtonNotice; }
    NodeButton* getNodeButtonReview() const { return nodeButtonReview; }
    engine::Label* getLabelUserId() const { return labelUserId; }
    NodeButton* getNodeButtonCopy() const { return nodeButtonCopy; }

protected:
    LayerPopUpSetting() = default;

private:
    // Children of the layer (blind, background) and of the background (the rest).
    engine::LayerColor* layerBlind = nullptr;
    engine::Sprite* spriteBackground = nullptr;
    NodeButton* nodeButtonClose = nullptr;
    NodeButton* nodeButtonSound = nullptr;
    NodeButton* nodeButtonEffect = nullptr;
    NodeButton* nodeButtonVibration = nullptr;
    NodeButton* nodeButtonPush = nullptr;
    NodeButton* nodeButtonCoupon = nullptr;
    NodeButton* nodeButtonNotice = nullptr;
    NodeButton* nodeButtonReview = nullptr;
    engine::Label* labelUserId = nullptr;
    NodeButton* nodeButtonCopy = nullptr;
};
