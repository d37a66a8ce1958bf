#pragma once

#include "ui/LayerPopUpPending.h"

// The race and medal rankings. Not built yet: it opens as a panel that says so and closes again.
class LayerPopUpRanking : public LayerPopUpPending {
public:
    ENGINE_CREATE_FUNC(LayerPopUpRanking)
    bool init() override { return LayerPopUpPending::init("랭킹"); }

protected:
    LayerPopUpRanking() = default;
};
