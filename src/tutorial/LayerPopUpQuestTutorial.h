#pragma once

#include "ui/LayerPopUpPending.h"

// The tutorial's quest card. Not built yet: it opens as a panel that says so and closes again.
class LayerPopUpQuestTutorial : public LayerPopUpPending {
public:
    ENGINE_CREATE_FUNC(LayerPopUpQuestTutorial)
    bool init() override { return LayerPopUpPending::init("튜토리얼 퀘스트"); }
    // Opens on the tutorial quest `index`.
    void openPopUp(int index) {
        (void)index;
        openPending();
    }

protected:
    LayerPopUpQuestTutorial() = default;
};
