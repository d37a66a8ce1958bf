#pragma once

#include "engine/scene/Layer.h"

#include <functional>
#include <string>

namespace engine {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Label;
} // namespace engine

// What the desktop host shows in place of a phone's own screens: a dimmed screen with the game's panel, its
// title on the panel's bar, a picture of what it stands in for, a message and a line under it (the seconds
// left, or how to close it), above everything the game draws. It blocks every touch while it is shown.
//   - With `seconds` > 0 (a rewarded video) it counts down, then closes itself and runs `done`; taps do
//     nothing.
//   - Otherwise (a full-screen advertisement, the boards) a tap anywhere closes it and runs `done`, and so does a
//     tap key (GameKeys.h).
// Every key is its as long as it is up (it is the topmost thing) and goes no further: Back closes it as a tap
// does, so no quit dialog opens unseen underneath it.
class LayerHostOverlay : public engine::Layer {
public:
    static constexpr int kOverlayZOrder = 10000;

    // The pictures of what an overlay stands in for.
    static constexpr const char* kPictureAd = "sprite/host_ad.png";
    static constexpr const char* kPictureBoard = "sprite/host_board.png";
    static constexpr const char* kPictureNotice = "sprite/host_notice.png";
    static constexpr const char* kPictureCoupon = "sprite/host_coupon.png";

    static LayerHostOverlay* create(const std::string& title, const std::string& message, int seconds,
                                    std::function<void()> done, const char* picture = kPictureAd);
    using engine::Layer::init;
    bool init(const std::string& title, const std::string& message, int seconds, std::function<void()> done,
              const char* picture);

    // Adds it to the running scene above everything; false when no scene runs.
    bool attachToRunningScene();
    // Closes it now (as a tap would) and runs `done` once.
    void close();

    void onEnter() override;
    void onExit() override;

    engine::Label* getLabelTitle() const { return labelTitle; }
    engine::Label* getLabelMessage() const { return labelMessage; }
    engine::Label* getLabelStatus() const { return labelStatus; }

protected:
    LayerHostOverlay() = default;

private:
    void showRemaining();

    std::string message;
    int secondsLeft = 0;
    bool closed = false;
    std::function<void()> done;
    engine::Label* labelTitle = nullptr;                         // child
    engine::Label* labelMessage = nullptr;                       // child
    engine::Label* labelStatus = nullptr;                        // child
    engine::EventListenerTouchOneByOne* touchListener = nullptr; // while on a scene
    engine::EventListenerKeyboard* keyboardListener = nullptr;   // while on a scene
};
