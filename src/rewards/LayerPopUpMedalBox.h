#pragma once

#include "ui/LayerPopUpPending.h"

// The medal box and its contents. Not built yet: it opens as a panel that says so and closes again.
class LayerPopUpMedalBox : public LayerPopUpPending {
public:
    ENGINE_CREATE_FUNC(LayerPopUpMedalBox)
    bool init() override { return LayerPopUpPending::init("메달 상자"); }

protected:
    LayerPopUpMedalBox() = default;
};
