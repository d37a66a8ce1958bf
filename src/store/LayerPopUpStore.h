#pragma once

#include "ui/LayerPopUpPending.h"

// Boosters, the refresh and the advertisement gold; the menu opens it on page 1 (gold for the admission fee). Not built yet: it opens as a panel that says so and closes again.
class LayerPopUpStore : public LayerPopUpPending {
public:
    ENGINE_CREATE_FUNC(LayerPopUpStore)
    bool init() override { return LayerPopUpPending::init("상점"); }
    // Opens on page `type`.
    void openPopUp(int type) {
        (void)type;
        openPending();
    }

protected:
    LayerPopUpStore() = default;
};
