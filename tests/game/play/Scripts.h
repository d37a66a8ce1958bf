#pragma once

// Script pieces shared by the plays: how a player gets through the first screens, in design points.
#include <string>
#include <vector>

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
    if (terms)
        s += std::string("until 60 popup policy\nwait 0.3\nshot terms\n") + kTickTerms + "wait 0.2\nshot title-login\n";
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

// The tutorial, played by taps in four pieces (a player who leaves in the middle comes back to the stage he
// was in, so a test may stop between them). With `shotPrefix`, a shot at every stage (PREFIX-NAME).
namespace tutorial {
inline std::string shot(const std::string& prefix, const char* name) {
    return prefix.empty() ? std::string() : "shot " + prefix + "-" + name + "\n";
}
// The instructor's board; each tap on it holds the next one for 0.3 s.
constexpr const char* kBoard = "tap 256 100\nwait 0.4\n";

// Stage 0 in the menu: the greeting, then the first arena's start button; on into the tutorial race.
inline std::string greeting(const std::string& p = "") {
    // The menu comes in with a 1 s fade, which takes no touches.
    return "until 10 tutorial-step 1\nwait 1.2\n" + shot(p, "greeting") + kBoard + kBoard + "expect tutorial-step 3\n" +
           shot(p, "start") + "tap 270 222\nuntil 10 scene tutorial\nexpect tutorial 1\n";
}

// Stage 1, the tutorial race from its first words: tapped to halfway, the booster, tapped to the finish; back
// in the menu at stage 2.
inline std::string race(const std::string& p = "") {
    std::string s = "until 10 tutorial-step 1\nwait 0.6\n" + shot(p, "race") + kBoard +
                    "tap 256 100\nuntil 5 race start\nwait 0.3\n" + shot(p, "race-go");
    for (int i = 0; i < 200; ++i) s += "tap 270 480\nwait 0.07\n" + (i == 40 ? shot(p, "race-running") : "");
    s += "until 10 race pause\nwait 0.8\n" + shot(p, "race-halfway") + kBoard + shot(p, "race-booster") +
         "tap 472 48\nwait 0.2\nexpect race start\n";
    for (int i = 0; i < 200; ++i) s += "tap 270 480\nwait 0.07\n";
    return s + "until 20 race gameover\nwait 0.4\n" + shot(p, "race-finish") + "until 5 tutorial-step 6\nwait 0.8\n" +
           shot(p, "race-end") + "tap 256 100\nuntil 5 tutorial 2\nuntil 5 scene menu\n";
}

// Stage 2 from the menu's arrival: the first quest card, then the headband worn (or found worn already).
inline std::string headband(const std::string& p = "") {
    return "until 5 tutorial-step 1\nwait 2.2\n" + shot(p, "card") + "tap 270 192\nwait 0.4\nexpect tutorial-step 2\n" +
           shot(p, "headband") + kBoard + "tap 162 40\nwait 0.5\nexpect tab 2\ntap 161 871\nwait 0.4\n" +
           "tap 401 718\nwait 0.4\n" + shot(p, "wear") + "tap 75 158\nuntil 10 tutorial-step 7\nwait 0.4\n" +
           shot(p, "worn") + kBoard;
}

// The training tab: a training started through the chooser (or one found running already), up to the
// instructor's word about the taps.
inline std::string training(bool alreadyRunning, const std::string& p = "") {
    std::string s = "tap 270 40\nwait 0.5\nexpect tab 3\n";
    if (!alreadyRunning) s += "tap 270 156\nuntil 5 popup training\nwait 0.4\n" + shot(p, "chooser") + "tap 270 377\n";
    return s + "until 10 tutorial-step 11\nwait 0.4\n";
}

// From there to the end: 30 taps on the treadmill, the finish with gems and its result, the tutorial reward,
// the stadium's quest button and the quest list, the last words; the menu takes touches (state 3).
inline std::string finish(const std::string& p = "") {
    std::string s = kBoard;
    for (int i = 0; i < 30; ++i) s += "tap 270 620\nwait 0.07\n" + (i == 10 ? shot(p, "taps") : "");
    s += "until 5 tutorial-step 14\nwait 1.1\n" + std::string(kBoard) + shot(p, "quick") +
         "tap 384 177\nuntil 10 popup common\nwait 0.4\n" + shot(p, "result") + "tap " + kDialogOk + "\n";
    return s + "until 5 tutorial-step 17\nwait 1.2\n" + shot(p, "card-2") + "tap 270 192\nuntil 10 tutorial-step 18\n" +
           "wait 0.4\n" + kBoard + "tap 54 40\nwait 0.5\nexpect tab 1\n" + shot(p, "quest-button") +
           "tap 488 180\nuntil 5 popup quest\nwait 0.9\n" + shot(p, "quest-list") + "tap 270 192\nwait 0.5\n" +
           shot(p, "last-words") + kBoard + "tap 256 100\nuntil 5 tutorial 3\nuntil 5 popup none\nwait 0.3\n" +
           shot(p, "done");
}
} // namespace tutorial

// The next start of a player past the tutorial: the title, then the menu with the day's attendance card,
// closed unclaimed.
inline std::string backPastTheTutorial() {
    return toTouchToStart(false) + "tap 270 300\nuntil 30 scene menu\nuntil 10 popup attendance\nwait 0.3\n"
                                   "tap 445 620\nuntil 5 popup none\nwait 0.3\n";
}

// The same flags without --realtime: a run that only walks the tutorial (no race server involved) goes at the
// speed of the game's logic, and a race run after it starts past the tutorial.
inline std::vector<std::string> pacedByFrames(std::vector<std::string> args) {
    std::erase(args, std::string("--realtime"));
    return args;
}

// From the menu a new player has just reached to the end of the tutorial (state 3, the overlay gone), by taps.
inline std::string walkTutorial(const std::string& shotPrefix = "") {
    return tutorial::greeting(shotPrefix) + tutorial::race(shotPrefix) + tutorial::headband(shotPrefix) +
           tutorial::training(false, shotPrefix) + tutorial::finish(shotPrefix);
}

} // namespace play
