#pragma once

#include "data/DataProperty.h"
#include "engine/scene/Node.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
} // namespace engine

// What the title's two node popups (terms, update) share: the three states, the touch listener bound to the
// popup, and the opening. They are plain nodes that the title adds to itself, not LayerPopUpBase layers that
// attach to the running scene; the opening looks the same as the layers' all the same.
//
// The listener hears touches only while the popup is visible; while it does, every touch goes to onTouchBegan,
// which claims it. Swallowing starts with the opening, so nothing under a shown popup reacts.
class NodePopUpBase : public engine::Node {
public:
    static constexpr int kStateAnimating = 0; // opening or closing
    static constexpr int kStateOpen = 1;
    static constexpr int kStateClosed = 2; // built and hidden, or closed

    // A touch began while the popup is shown; true claims it.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event) = 0;

    DATA_PROPERTY(int, popUpState, PopUpState)
    // Owned by the event dispatcher; it goes with the popup.
    DATA_PROPERTY(engine::EventListenerTouchOneByOne*, touchListener, TouchListener)

protected:
    NodePopUpBase() = default;

    // A new listener for the popup (one made before is dropped), not swallowing yet.
    void listenToTouches();
    // Only from state 2, else false and nothing changes: state 0, shown at scale 0.8 and opacity 0, swallowing,
    // then to full size and opacity over 0.1 s and state 1.
    bool startOpening();
};
