#include "lobby/LayerRegister.h"

bool LayerRegister::init() {
    if (!engine::Layer::init()) return false;
    setContentSize(engine::Size(540, 960));
    return true;
}
