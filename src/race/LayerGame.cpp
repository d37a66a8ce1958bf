#include "race/LayerGame.h"

bool LayerGame::init() {
    if (!engine::Layer::init()) return false;
    setContentSize(engine::Size(540, 960));
    return true;
}

void LayerGame::checkPauseResumeTime() {}
