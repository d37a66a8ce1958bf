#pragma once

#include "ui/LayerPopUpPending.h"

// A quest's rewarded item, worn from here. Not built yet: it opens as a panel that says so and closes again.
class LayerPopUpQuestItem : public LayerPopUpPending {
public:
    ENGINE_CREATE_FUNC(LayerPopUpQuestItem)
    bool init() override { return LayerPopUpPending::init("퀘스트 보상"); }

protected:
    LayerPopUpQuestItem() = default;
};
