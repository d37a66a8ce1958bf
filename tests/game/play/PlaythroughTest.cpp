// One whole game in one run, headless against the game's own servers with short room timings and frames paced
// by the clock: a new player from the first frame through the title, the terms, registration and the
// tutorial, every tab of the menu with each of its popups and the desktop's stand-ins, two races (one run to
// the finish, one left to the server's runners, with the roulette), the day's attendance and the gift box.
// Every screen it stops at is shot and held to `expect layout ok` (app/LayoutCheck); the shots, numbered in
// the order they were taken, and a contact sheet of them all land in the build tree
// (tests/game/play-shots/playthrough/ and playthrough.png).
#include "RunnerProcess.h"
#include "Scripts.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace play;

namespace {

const std::vector<std::string> kQuickRooms = {"--realtime", "--room-wait-ms",     "1500",  "--ready-ms",
                                              "1000",       "--finish-window-ms", "15000", "--results-linger-ms",
                                              "3000"};

// Every "shot NAME" of the script becomes "shot NNN-NAME" in the order of the script, checked for its layout
// first.
std::string numbered(const std::string& script) {
    std::istringstream in(script);
    std::string out, line;
    int n = 0;
    while (std::getline(in, line)) {
        if (line.rfind("shot ", 0) == 0) {
            const std::string name = line.substr(5);
            char number[16];
            std::snprintf(number, sizeof number, "%03d", ++n);
            out += "expect layout ok\n";
            out += "shot " + std::string(number) + "-" + name + "\n";
        } else {
            out += line + "\n";
        }
    }
    return out;
}

std::string tap(const char* at, double wait = 0.4) {
    return std::string("tap ") + at + "\nwait " + std::to_string(wait) + "\n";
}

// The first start: the night curtain, the terms, the login, the notice (the Back key closes it and goes no
// further), the title's own quit dialog, registration with the text dialog.
std::string title() {
    return std::string("wait 0.5\nshot title-start\nuntil 60 popup policy\nwait 0.3\nshot terms\n") + kTickTerms +
           "wait 0.2\nshot title-login\nuntil 60 title 2\nuntil 10 popup overlay\nwait 0.5\nshot title-notice\n"
           "key back\nwait 0.3\nexpect popup none\nwait 2\nshot title-ready\n"
           "key back\nuntil 5 popup common\nwait 0.3\nshot title-quit\ntap 348 412\nuntil 5 popup none\nwait 0.3\n"
           "tap 270 300\nuntil 10 scene register\nwait 0.5\nshot register\n" +
           tap(kManPanel, 0.1) + tap(kDice, 0.1) + "tap " + kNicknameButton +
           "\nuntil 10 popup textinput\nwait 0.2\nshot nickname-dialog\ntext 한바퀴\nwait 0.5\nexpect text 한바퀴\n"
           "shot nickname-typed\ntap " +
           kOkButton + "\nuntil 30 scene menu\n";
}

// Each tab and what opens from it, back on the stadium at the end.
std::string menu() {
    std::string s = "wait 0.5\nshot stadium\n";
    s += "tap 54 213\nuntil 5 popup overlay\nwait 0.3\nshot board\n" + tap("270 300");
    s += "tap 54 145\nuntil 10 popup ranking\nwait 0.5\nshot ranking-race\n" + tap("370 925", 0.5) +
         "shot ranking-medal\ntap 505 925\nuntil 5 popup none\nwait 0.3\n";
    s += "tap 488 180\nuntil 5 popup quest\nwait 0.9\nshot quest\ntap 478 788\nuntil 5 popup none\nwait 0.3\n";
    s += "tap 460 945\nuntil 5 popup goldchange\nwait 0.3\nshot gold-change\ntap 451 623\nuntil 5 popup none\n";
    s += "wait 0.3\ntap 510 930\nuntil 5 popup setting\nwait 0.3\nshot setting\n";
    s += "tap 182 476\nuntil 5 popup overlay\nwait 0.3\nshot coupon\n" + tap("270 300", 0.3);
    s += "tap 358 476\nuntil 5 popup overlay\nwait 0.3\nshot notice\n" + tap("270 300", 0.3);
    s += "tap 270 250\nuntil 5 popup none\nwait 0.3\n";
    // The wardrobe: every category, an item chosen, its level-up dialog; pet only says it is not ready.
    s += tap("162 40", 0.5) + "shot wardrobe-deco\n" + tap("161 871") + "shot wardrobe-hat\n" + tap("401 718");
    s += "tap 193 158\nuntil 5 popup upgrade\nwait 0.3\nshot upgrade\ntap 432 617\nuntil 5 popup none\nwait 0.3\n";
    s += tap("269 871") + "shot wardrobe-hair\n" + tap("378 871") + "shot wardrobe-face\n" + tap("53 823") +
         "shot wardrobe-skin\n" + tap("161 823") + "shot wardrobe-top\n" + tap("269 823") + tap("401 600") +
         "shot wardrobe-pants\n" + tap("487 871", 0.3) + "shot wardrobe-pet\nwait 2.5\n";
    // Training: the chooser, its longest stop tapped (and so chosen: its share shows).
    s += tap("270 40", 0.5) + "shot training\ntap 270 156\nuntil 5 popup training\nwait 0.3\n" + tap("429 453", 0.2) +
         "expect text 50%\nshot training-chooser\ntap 450 621\nuntil 5 popup none\nwait 0.3\n";
    // The store: the offer, an item's dialog, the renewal, the boosters and a purchase asked.
    s += tap("378 40", 0.5) + "shot store\ntap 130 457\nuntil 5 popup storeitem\nwait 0.3\nshot store-item\n" +
         "tap 432 617\nuntil 5 popup none\nwait 0.3\ntap 468 592\nuntil 5 popup store\nwait 0.3\nshot store-renewal\n" +
         tap("460 620", 0.5) + tap("310 856") + "shot store-upgrade\ntap 420 580\nuntil 5 popup common\nwait 0.3\n" +
         "shot store-confirm\ntap 348 412\nuntil 5 popup none\nwait 0.3\n";
    // The gift box, empty (its advertisement box is opened after the races: what it holds is drawn at random, and
    // enough gold would close the first arena to this player).
    s += tap("487 40", 0.5) + "until 10 popup none\nshot gift\n";
    return s + tap("54 40", 0.5) + "expect tab 1\n";
}

// Into the first arena's race; `taps` seconds of eight taps a second and the booster every two.
std::string race(const std::string& name, int seconds) {
    // Nothing over the stadium first (the busy indicator of an answer still on its way would take the tap).
    std::string s = "until 15 popup none\nwait 0.3\nexpect tab 1\ntap 270 220\nuntil 30 scene game\nwait 0.3\n"
                    "shot race-" +
                    name + "-room\nuntil 30 race start\n";
    for (int i = 0; i < seconds * 8; ++i) {
        s += "tap 270 250\nwait 0.09\n";
        if (i % 16 == 15) s += "tap 472 48\nwait 0.05\n";
        if (i == 20) s += "shot race-" + name + "-running\n";
    }
    return s;
}

} // namespace

TEST(Playthrough, EveryScreenAndPopupInOneRunKeepsItsLayout) {
    TemporaryFolder folder;
    std::string script = title() + walkTutorial("tutorial") + "expect tab 1\n" + menu();
    // A race left to the server's runners: the result of an unfinished race, its roulette paid for by a video.
    script += race("unfinished", 0) + "until 90 popup result\nwait 1\nshot result-unfinished\ntap 70 48\n" +
              "until 10 popup roulette\nwait 0.5\nshot roulette\ntap 270 280\nuntil 5 popup common\nwait 0.3\n" +
              "shot roulette-ask\ntap " + kDialogLeft + "\nuntil 5 popup overlay\nwait 0.5\nshot roulette-video\n" +
              "until 30 popup toast\nwait 0.5\nshot roulette-prize\nwait 2\ntap 460 715\nwait 0.5\n" +
              "expect popup result\ntap 242 48\nuntil 30 scene menu\n";
    // Back in the menu: the day's card, claimed.
    script += "until 10 popup attendance\nwait 0.4\nshot attendance\ntap 270 368\n"
              "until 10 text 출석 보상 지급 완료\nshot attendance-claimed\nwait 2.5\ntap 445 620\nuntil 5 popup none\n"
              "wait 0.3\n";
    // A race run to the finish (with the card's gold still in the gift box, the first arena stays open); a first
    // place there may be asked for a review ("취소" where the result has nothing to touch).
    script += race("finished", 26) + "until 60 popup result\nwait 1\ntap 348 412\nwait 0.5\nshot result\n" +
              "tap 242 48\nuntil 30 scene menu\nwait 1.5\n";
    // The arrival may show a full-screen advertisement: a tap where the stadium has nothing closes it. Then the
    // gift box holds the roulette's gift and the card's, oldest first; the card's (gold: its dialog, whatever the
    // roulette gave) is received.
    script += "tap 270 480\nuntil 5 popup none\nwait 0.3\n" + tap("487 40", 0.5) +
              "until 10 popup none\nuntil 10 mails 2\nshot gift-mails\ntap 422 256\nuntil 10 popup common\n" +
              "wait 0.3\nshot gift-received\ntap " + kDialogOk + "\nuntil 5 popup none\nuntil 10 mails 1\nwait 0.3\n";
    // The advertisement box through the desktop's video, the medal box opened; back on the stadium.
    script += "tap 210 561\nuntil 5 popup overlay\nwait 0.5\nshot gift-video\nuntil 10 popup medalbox\nwait 0.3\n"
              "shot medalbox\ntap 270 440\nuntil 10 medalbox shown\nwait 1.2\nshot medalbox-open\ntap 270 100\n"
              "until 5 popup none\nwait 0.4\n" +
              tap("54 40", 0.5) + "shot back-in-the-menu\n";

    RunnerProcess run;
    std::filesystem::remove_all(std::filesystem::path(RUNNER_PLAY_SHOTS_DIR) / "playthrough"); // an earlier run's
    std::vector<std::string> args = kQuickRooms;
    args.push_back("--print-peak-rss");
    ASSERT_TRUE(run.start("playthrough", folder.path / "data", numbered(script), args));
    const int code = run.wait(std::chrono::minutes(8));
    EXPECT_EQ(code, 0) << run.stderrText();
    // The figure the memory goals are held to (headless here; 60 MiB is the goal), printed, not tested.
    const std::string peak = run.waitForLine("runner: peak RSS");
    std::printf("playthrough: %s (headless)\n", peak.empty() ? "no peak RSS printed" : peak.c_str() + 8);

    // The contact sheet of every shot taken, whatever the run's end.
    const std::filesystem::path sheet = run.shots.parent_path() / "playthrough.png";
    std::filesystem::remove(sheet);
    const std::string command = std::string(RUNNER_PYTHON) + " " + RUNNER_CONTACT_SHEET_TOOL + " --shots '" +
                                run.shots.string() + "' --out '" + sheet.string() + "' > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(std::filesystem::exists(sheet));
}
