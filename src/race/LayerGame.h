#pragma once

#include "engine/scene/Layer.h"

// The race: the room while players join, the countdowns, the run and the results.
class LayerGame : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(LayerGame);
    bool init() override;

    // The app came back from the background while this race ran (the time away is GameManager's checkTime).
    void checkPauseResumeTime();
};
