#pragma once

#include "engine/scene/Layer.h"

#include <cstdint>

class NodeBackground;

// The race: the room while players join, the countdowns, the run and the results.
class LayerGame : public engine::Layer {
public:
    // Room states, set only by roomSetting.
    enum { STATE_ROOM = 0, STATE_READY = 1, STATE_START = 2, STATE_FINISH = 3, STATE_GAMEOVER = 4 };

    ENGINE_CREATE_FUNC(LayerGame);
    bool init() override;

    // The race track the runners move on.
    virtual NodeBackground* getNodeBackground() const { return nodeBackground; }
    virtual void setNodeBackground(NodeBackground* value) { nodeBackground = value; }
    virtual int getRoomState() const { return roomState; }
    virtual void setRoomState(int value) { roomState = value; }

    // Called by the race session manager as the server drives the race.
    void roomSetting(int state);
    void memberInSetting();
    void memberOutSetting();
    void memberBooster(long long memberUID);
    void receiveHeartBeat();

    // The app came back from the background while this race ran (the time away is GameManager's checkTime).
    void checkPauseResumeTime();

private:
    NodeBackground* nodeBackground = nullptr;
    int roomState = STATE_ROOM;
};
