#pragma once

#include "engine/scene/Layer.h"

#include <functional>

namespace engine {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Touch;
enum class KeyCode;
} // namespace engine

// Every modal window of the game. It is attached to whatever scene runs when it opens and detached once it has
// closed; owners create it once and keep it, so detaching never destroys it. A request that does not fit the
// state (opening an open or animating popup, closing a closed one) is ignored. The open and close animations
// every popup shares live here.
class LayerPopUpBase : public engine::Layer {
public:
    static constexpr int kStateAnimating = 0; // opening or closing
    static constexpr int kStateOpen = 1;
    static constexpr int kStateClosed = 2; // not attached

    ENGINE_CREATE_FUNC(LayerPopUpBase)

    virtual int getState() const { return state; }
    virtual void setState(int value) { state = value; }

    // Only when closed: attaches the popup to the running scene (local z-order 2) and starts animating.
    virtual bool readyOpen();
    virtual void completeOpen();
    // Not when closed; a popup may be closed while it is still opening.
    virtual bool readyClose();
    // Closed, and detached from its parent (its actions stop).
    virtual void completeClose();

    // A popup whose scene goes while it is shown counts as closed (and hidden) from then on.
    void onExit() override;

    // Also switches the swallowing of the popup's own touch listener: a shown popup keeps every touch from what
    // lies under it, a hidden one takes none.
    void setVisible(bool visible) override;
    // The listener listenToTouches() made; null for a popup without one.
    engine::EventListenerTouchOneByOne* getTouchListener() const { return touchListener; }
    ~LayerPopUpBase() override;

protected:
    LayerPopUpBase();

    // Gives the popup a touch listener of its own, bound to it (so it hears touches only while it is on the
    // running scene and visible), swallowing while shown, removed with the popup. Once, from init.
    void listenToTouches(std::function<bool(engine::Touch*, engine::Event*)> onTouchBegan);
    // Keys for the popup (GameKeys.h), heard only while it is open and nothing that takes touches is drawn
    // over it, as its touches are, and not before it has stood open kKeysAfterOpenSeconds: a key the player is
    // still pressing for what came before (a race's taps) is not an answer to it. A key the handler takes (true)
    // goes no further. Once, from init.
    void listenToKeys(std::function<bool(engine::KeyCode)> onKeyPressed);
    static constexpr float kKeysAfterOpenSeconds = 1.0f;

    // The opening every popup shares, after a successful readyOpen(): visible, from opacity 0 and scale 0.8 to
    // full over 0.1 s, then completeOpen().
    void runOpenAnimation();
    // The closing every popup shares, after a successful readyClose(): to scale 0.8 while fading out over
    // 0.1 s, a 0.1 s pause, hidden, onCloseAnimationEnd(), completeClose().
    void runCloseAnimation();
    // Runs just before completeClose() at the end of the closing; popups with a touch listener of their own
    // stop swallowing here.
    virtual void onCloseAnimationEnd() {}

private:
    int state = kStateClosed;
    bool keysHeard = false;                                      // open for long enough
    engine::EventListenerTouchOneByOne* touchListener = nullptr; // retained
    engine::EventListenerKeyboard* keyboardListener = nullptr;   // retained
};
