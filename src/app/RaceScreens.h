#pragma once

#include "net/RaceSessionScreens.h"

// The game's screens as the race session needs them: the menu hands over to the race scene when the room is
// ready, and the shared dialogs tell the player what went wrong. Installed with the scenes (GameScenes::install).
class RaceScreens : public RaceSessionScreens {
public:
    // Makes the one instance the race session's screens.
    static void install();

    void enterRace() override;
    void showRaceError(const std::string& text) override;
    void showNotice(const std::string& text) override;
    void leaveRace() override;
};
