// The menu played headless against the game's own servers: a new player arrives, visits every tab, turns the
// music off in the settings, and on the next start (the tutorial over) finds the music still off and claims
// the day's attendance. Screenshots of each tab and both popups land under play-shots/.
#include "RunnerProcess.h"
#include "Scripts.h"

using namespace play;

namespace {
// The tab bar's middles, tab 1 to 5.
constexpr float kTabX[] = {54, 162, 270, 378, 487};
} // namespace

TEST(MenuPlay, EveryTabTheSettingsAndTheAttendance) {
    TemporaryFolder folder;
    const auto data = folder.path / "data";
    std::string script = newPlayerToMenu("메뉴왕");
    // The new player walks the tutorial (no card on this first arrival); then the menu takes touches.
    script += walkTutorial() + "expect tab 1\nwait 0.5\nshot menu-1\n";
    for (int tab = 2; tab <= 5; ++tab) {
        const std::string n = std::to_string(tab);
        // Every page is built; the gift page shows its medal boxes.
        script += "tap " + std::to_string(static_cast<int>(kTabX[tab - 1])) + " 40\nwait 0.5\nexpect tab " + n +
                  (tab == 5 ? "\nexpect text 0/10" : "") + "\nshot menu-" + n + "\n";
    }
    script += "tap 54 40\nwait 0.5\nexpect tab 1\n";
    // The gear: the music goes off at once.
    script += "expect music on\ntap 510 930\nuntil 5 popup setting\nwait 0.3\ntap 135 595\nwait 0.2\nexpect music off\n"
              "shot setting\n";
    RunnerProcess first;
    ASSERT_TRUE(first.play("menu", data, script));

    // The next start: the switch held, and the day's card is up.
    RunnerProcess second;
    EXPECT_TRUE(second.play("menu-again", data,
                            toTouchToStart(false) + "tap 270 300\nuntil 10 scene menu\nuntil 10 popup attendance\n"
                                                    "expect music off\nwait 0.5\nshot attendance\ntap 270 368\n"
                                                    "until 10 text 출석 보상 지급 완료\nshot attendance-claimed\n"
                                                    "wait 2.5\ntap 445 620\nuntil 5 popup none\n"));
}
