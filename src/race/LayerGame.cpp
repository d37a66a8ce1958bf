#include "race/LayerGame.h"

bool LayerGame::init() {
    if (!engine::Layer::init()) return false;
    setContentSize(engine::Size(540, 960));
    return true;
}

// The race screen itself comes with its own work; until then the server's steps only move the room state.
void LayerGame::roomSetting(int state) { roomState = state; }
void LayerGame::memberInSetting() {}
void LayerGame::memberOutSetting() {}
void LayerGame::memberBooster(long long) {}
void LayerGame::receiveHeartBeat() {}

void LayerGame::checkPauseResumeTime() {}
