#pragma once

#include <string>

// What the screens around a race do when the race session has news that no race screen owns: the room is
// ready, the server sent an error, the connection was lost, an opcode is unknown. The app installs its one
// implementation when it starts (TcpManager::setScreens); every call comes on the game thread.
class RaceSessionScreens {
public:
    virtual ~RaceSessionScreens() = default;

    // The player is in a room (2020): the race scene takes over from the menu, or from whatever runs.
    virtual void enterRace() = 0;
    // The race cannot go on: the busy indicator goes, and while a scene runs the shared dialog shows `text`
    // with "확인", whose confirm is TcpManager::onErrorFunc.
    virtual void showRaceError(const std::string& text) = 0;
    // The shared dialog shows `text` with nothing to confirm.
    virtual void showNotice(const std::string& text) = 0;
    // The confirm of the race error: from the race scene, back to a new menu; elsewhere nothing happens.
    virtual void leaveRace() = 0;
};
