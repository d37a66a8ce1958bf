#pragma once

#include "ui/LayerPopUpPending.h"

// Buying an item of the store's offer. Not built yet: it opens as a panel that says so and closes again.
class LayerPopUpStoreItem : public LayerPopUpPending {
public:
    ENGINE_CREATE_FUNC(LayerPopUpStoreItem)
    bool init() override { return LayerPopUpPending::init("아이템 구매"); }

protected:
    LayerPopUpStoreItem() = default;
};
