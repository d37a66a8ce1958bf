#pragma once

#include "engine/scene/Layer.h"
#include "ui/LifeToken.h"

namespace engine {
class EventListenerTouchOneByOne;
}

// The tutorial's guiding overlay, over the menu or the tutorial race.
//
// Until the guided walk-through is built, the overlay over the menu finishes the tutorial the way its last
// step does — the server is told (it raises the member to grade 2), the tutorial state becomes 3, the menu
// takes touches — and removes itself, so a new player reaches a working menu. Should the server refuse, its
// message shows as a toast and a touch tries again.
class LayerTutorial : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(LayerTutorial);
    ~LayerTutorial() override;
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // The tutorial is over: the menu takes over and the overlay leaves.
    void tutorialEnd();

private:
    void sendClear();

    engine::EventListenerTouchOneByOne* retryListener = nullptr; // retained; on only after a refusal
    bool clearing = false;
    LifeToken life;
};
