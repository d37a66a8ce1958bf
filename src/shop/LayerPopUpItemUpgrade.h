#pragma once

#include "ui/LayerPopUpPending.h"

// Levelling up an owned item. Not built yet: it opens as a panel that says so and closes again.
class LayerPopUpItemUpgrade : public LayerPopUpPending {
public:
    ENGINE_CREATE_FUNC(LayerPopUpItemUpgrade)
    bool init() override { return LayerPopUpPending::init("장비 강화"); }

protected:
    LayerPopUpItemUpgrade() = default;
};
