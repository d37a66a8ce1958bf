#pragma once

#include "ui/LayerPopUpPending.h"

// Exchanging gems for gold. Not built yet: it opens as a panel that says so and closes again.
class LayerPopUpGoldChange : public LayerPopUpPending {
public:
    ENGINE_CREATE_FUNC(LayerPopUpGoldChange)
    bool init() override { return LayerPopUpPending::init("골드 교환"); }
    void openPopUp() { openPending(); }

protected:
    LayerPopUpGoldChange() = default;
};
