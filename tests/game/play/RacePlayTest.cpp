// The core loop played headless against the game's own servers, with short room timings and frames paced by
// the clock (the race server keeps real time): a new player enters the first arena, taps through the race,
// sees the result and goes back to the menu paid; one who stops tapping spins the finish-fail roulette and
// finds its prize in the gift box; one whose race server goes away mid-race is told once and sent back.
#include "RunnerProcess.h"
#include "Scripts.h"

#include "../../server/ServerProcess.h"

#include <sys/inotify.h>

using namespace play;

namespace {

// The finishing window is long enough that a player still tapping when the first runner finishes sees its
// countdown afterwards.
const std::vector<std::string> kQuickRooms = {"--realtime", "--room-wait-ms",     "1500",  "--ready-ms",
                                              "1000",       "--finish-window-ms", "15000", "--results-linger-ms",
                                              "3000"};

constexpr const char* kPlayButton = "270 220"; // the shown arena's start
constexpr const char* kRunTap = "270 250";     // clear of the dialog a dropped race shows
constexpr const char* kBoosterButton = "472 48";
constexpr const char* kResultClose = "242 48";
constexpr const char* kResultRoulette = "70 48";
constexpr const char* kRouletteSpin = "270 280";
constexpr const char* kRouletteClose = "460 715";

// Into the race scene from the menu's stadium tab, through the room and the ready call.
std::string enterFirstArena() {
    return "wait 0.5\nexpect tab 1\nexpect gold-over 999\nshot stadium\n"
           "tap " +
           std::string(kPlayButton) +
           "\nuntil 30 scene game\nwait 0.3\nexpect race room\nshot room\n"
           "until 30 race start\n";
}

// Eight taps a second for `seconds`, firing the booster every two seconds; shots of the running and the
// booster when `shots`.
std::string run(int seconds, bool shots = false) {
    std::string s;
    for (int i = 0; i < seconds * 8; ++i) {
        s += std::string("tap ") + kRunTap + "\nwait 0.09\n";
        if (i % 16 == 15) s += std::string("tap ") + kBoosterButton + "\nwait 0.05\n";
        if (shots && i == 20) s += "shot running\n";
        if (shots && i == 33) s += "shot booster\n"; // just after the second booster
    }
    return s;
}

// A new player registered and through the tutorial, in a run of its own paced by frames; the race run that
// follows starts from the title.
bool pastTheTutorial(const std::string& name, const std::string& nickname, const std::filesystem::path& data,
                     const std::vector<std::string>& args) {
    RunnerProcess tutorial;
    return tutorial.play(name, data, newPlayerToMenu(nickname) + walkTutorial(), pacedByFrames(args));
}

} // namespace

TEST(RacePlay, ATappedRacePaysAndLeadsBackToTheMenu) {
    TemporaryFolder folder;
    ASSERT_TRUE(pastTheTutorial("race-tutorial", "달리기선수", folder.path / "data", kQuickRooms));
    std::string script = backPastTheTutorial() + enterFirstArena() + run(14, true);
    script += "until 60 race finish\nshot countdown\n" + run(12) + "until 60 popup result\nwait 1\nshot result\n";
    script += std::string("tap ") + kResultClose + "\nuntil 30 scene menu\nwait 1.5\n";
    // 1,000 at the start, 100 paid to enter, at least 50 back for finishing.
    script += "expect gold-over 949\nshot menu-after\n";
    RunnerProcess run;
    EXPECT_TRUE(run.play("race", folder.path / "data", script, kQuickRooms));
}

TEST(RacePlay, ARaceNotFinishedSpinsTheRouletteAndItsPrizeIsMailed) {
    TemporaryFolder folder;
    ASSERT_TRUE(pastTheTutorial("roulette-tutorial", "구경꾼", folder.path / "data", kQuickRooms));
    std::string script = backPastTheTutorial() + enterFirstArena();
    // No taps: the server's runners finish, the window closes, and the player has not.
    script += "until 90 popup result\nwait 1\nshot result-unfinished\nexpect mails 0\ntap " +
              std::string(kResultRoulette) + "\nuntil 10 popup roulette\nwait 0.5\nshot roulette\ntap " +
              kRouletteSpin +
              // The free spin is paid for by a rewarded video: the player agrees, watches it, and the wheel turns.
              "\nuntil 5 popup common\nshot roulette-ask\ntap " + kDialogLeft +
              "\nuntil 30 popup toast\nwait 0.5\nshot roulette-prize\nwait 2\ntap " + kRouletteClose +
              "\nwait 0.5\nexpect popup result\ntap " + kResultClose + "\nuntil 30 scene menu\nuntil 10 mails 1\n";
    RunnerProcess run;
    EXPECT_TRUE(run.play("roulette", folder.path / "data", script, kQuickRooms));
}

TEST(RacePlay, ARaceServerGoneMidRaceIsToldOnceAndTheMenuFollows) {
    TemporaryFolder folder;
    ServerProcess server;
    ASSERT_TRUE(server.start((folder.path / "server.db").string(),
                             {"--room-wait-ms", "1500", "--ready-ms", "1000", "--finish-window-ms", "15000"}));
    const std::vector<std::string> apart = {"--realtime",
                                            "--api-host",
                                            "127.0.0.1",
                                            "--api-port",
                                            std::to_string(server.port),
                                            "--race-host",
                                            "127.0.0.1",
                                            "--race-port",
                                            std::to_string(server.racePort)};
    ASSERT_TRUE(pastTheTutorial("dropped-tutorial", "끊김", folder.path / "data", apart));
    RunnerProcess run;
    // The race starts; the test ends the servers once the shot of the running race is saved.
    std::string script = backPastTheTutorial() + enterFirstArena() + "shot started\n" + ::run(3) +
                         "until 30 text 경기 서버와 연결이 끊어졌습니다.\nshot dropped\ntap " + kDialogOk +
                         "\nuntil 30 scene menu\n";
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_TRUE(run.start("dropped", folder.path / "data", script, apart));
    ASSERT_GE(inotify_add_watch(watch, run.shots.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO), 0);
    bool started = false;
    while (!started) {
        pollfd p{watch, POLLIN, 0};
        ASSERT_GT(poll(&p, 1, 120'000), 0) << "the race never started\n" << run.stderrText();
        alignas(inotify_event) char buffer[4096];
        const ssize_t n = read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            auto* event = reinterpret_cast<inotify_event*>(buffer + at);
            if (event->len && std::string(event->name) == "started.png") started = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
    server.kill();
    const int code = run.wait();
    EXPECT_EQ(code, 0) << run.stderrText();
}

// A race won with the keyboard alone, from the first screen to the menu after it: the notice closed and the
// title started with Space, today's attendance taken and closed, the first arena started with Enter, run with
// Space (a tap every 5 frames, faster than the server's runners tap) and the booster fired with B, the review's
// question answered with Back and the result closed with Enter. The first place of the first arena pays 400 gold: over
// 1,250 back in the menu (from the 1,000 a new player has, 100 paid to enter) is a win.
TEST(RacePlay, ARaceIsWonWithTheKeyboardAlone) {
    TemporaryFolder folder;
    ASSERT_TRUE(pastTheTutorial("keys-tutorial", "건반선수", folder.path / "data", kQuickRooms));
    std::string script = "until 60 title 2\nuntil 10 popup overlay\nwait 2.5\nkey space\nuntil 10 popup none\n"
                         "key space\nuntil 30 scene menu\nuntil 10 popup attendance\nwait 1.2\nkey space\n"
                         "wait 1\nkey space\nuntil 5 popup none\nwait 0.5\nexpect tab 1\nkey enter\n"
                         "until 30 scene game\nuntil 30 race start\n";
    // 16.5 s of taps: past the own finish, and over before the last runner is in (a key left over from the race
    // would not close the result anyway: popups hear keys a second after they opened).
    for (int i = 0; i < 198; ++i) {
        script += "key space\nwait 0.05\n";
        if (i % 24 == 23) script += "key b\n";
        if (i == 60) script += "shot keys-running\n";
    }
    // The first place of the first arena asks once for a review: Back is the dialog's "취소".
    script += "until 60 popup result\nwait 1.5\nshot keys-result\nexpect popup common\nkey back\nwait 0.5\n"
              "expect popup result\nkey enter\nuntil 30 scene menu\nwait 1.5\nexpect gold-over 1250\n";
    RunnerProcess run;
    EXPECT_TRUE(run.play("race-keys", folder.path / "data", script, kQuickRooms));
}
