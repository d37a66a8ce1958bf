#pragma once

// Script pieces shared by the plays: how a player gets through the first screens, in design points.
#include <string>

namespace play {

constexpr const char* kTickTerms = "tap 270 525\nwait 0.2\ntap 270 73\n";
constexpr const char* kManPanel = "144 550";
constexpr const char* kDice = "270 552";
constexpr const char* kNicknameButton = "270 240";
constexpr const char* kOkButton = "270 100";
// The message dialog's buttons: one centred, or two side by side.
constexpr const char* kDialogOk = "269 412";
constexpr const char* kDialogLeft = "185 412";

// From the first frame to the title waiting for its touch: the terms when `terms`, then the login; the notice
// the title opens on the host is closed with a tap.
inline std::string toTouchToStart(bool terms) {
    std::string s = "expect scene title\nexpect title 1\n";
    if (terms) s += "wait 0.5\nshot title-start\n";
    if (terms) s += std::string("until 60 popup policy\nwait 0.3\nshot terms\n") + kTickTerms + "wait 0.2\nshot title-login\n";
    s += "until 60 title 2\nuntil 10 popup overlay\nwait 2.5\ntap 270 300\nuntil 10 popup none\nshot title-ready\n";
    return s;
}

// The text dialog open: types the nickname and confirms; shots of the dialog and the typed name when
// `shotPrefix` is given.
inline std::string registerAs(const std::string& nickname, const std::string& shotPrefix) {
    return std::string("until 10 popup textinput\n") + (shotPrefix.empty() ? "" : "shot " + shotPrefix + "-dialog\n") +
           "text " + nickname + "\nwait 0.5\nexpect text " + nickname + "\n" +
           (shotPrefix.empty() ? "" : "shot " + shotPrefix + "-typed\n") + "tap " + kOkButton + "\n";
}

// A new player from the first frame into the menu, registered as `nickname`.
inline std::string newPlayerToMenu(const std::string& nickname) {
    return toTouchToStart(true) + "tap 270 300\nuntil 10 scene register\ntap " + kManPanel + "\nwait 0.1\ntap " +
           kNicknameButton + "\n" + registerAs(nickname, "") + "until 30 scene menu\n";
}

} // namespace play
