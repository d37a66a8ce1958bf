#include "tutorial/LayerTutorial.h"

bool LayerTutorial::init() {
    if (!engine::Layer::init()) return false;
    setContentSize(engine::Size(540, 960));
    return true;
}
