#pragma once

#include "engine/scene/Layer.h"

#include <functional>
#include <string>

namespace engine {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Label;
} // namespace engine

// What the desktop host shows in place of a phone's own screens: a dimmed screen with a panel, a title and a
// message, above everything the game draws. It blocks every touch while it is shown.
//   - With `seconds` > 0 (a rewarded video) it counts down, then closes itself and runs `done`; taps do
//     nothing.
//   - Otherwise (a full-screen advertisement, the boards) a tap anywhere closes it and runs `done`, and so does a
//     tap key (GameKeys.h), which then goes no further.
class LayerHostOverlay : public engine::Layer {
public:
    static constexpr int kOverlayZOrder = 10000;

    static LayerHostOverlay* create(const std::string& title, const std::string& message, int seconds,
                                    std::function<void()> done);
    using engine::Layer::init;
    bool init(const std::string& title, const std::string& message, int seconds, std::function<void()> done);

    // Adds it to the running scene above everything; false when no scene runs.
    bool attachToRunningScene();
    // Closes it now (as a tap would) and runs `done` once.
    void close();

    void onEnter() override;
    void onExit() override;

    engine::Label* getLabelTitle() const { return labelTitle; }
    engine::Label* getLabelMessage() const { return labelMessage; }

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
    engine::EventListenerTouchOneByOne* touchListener = nullptr; // while on a scene
    engine::EventListenerKeyboard* keyboardListener = nullptr;   // while on a scene
};
