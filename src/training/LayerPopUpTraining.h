#pragma once

#include "ui/LayerPopUpPending.h"

// Choosing the ability and the length of a training. Not built yet: it opens as a panel that says so and closes again.
class LayerPopUpTraining : public LayerPopUpPending {
public:
    ENGINE_CREATE_FUNC(LayerPopUpTraining)
    bool init() override { return LayerPopUpPending::init("트레이닝"); }

protected:
    LayerPopUpTraining() = default;
};
