#pragma once

#include "ui/LayerPopUpPending.h"

// The current quest and its reward. Not built yet: it opens as a panel that says so and closes again.
class LayerPopUpQuest : public LayerPopUpPending {
public:
    ENGINE_CREATE_FUNC(LayerPopUpQuest)
    bool init() override { return LayerPopUpPending::init("퀘스트"); }
    void openPopUp() { openPending(); }

protected:
    LayerPopUpQuest() = default;
};
