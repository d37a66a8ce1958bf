// The training played headless in the real program against the servers it starts itself: a new player
// starts an hour, taps, watches the desktop's stand-in video, finishes early with gems and reads the result.
#include "play/RunnerProcess.h"
#include "play/Scripts.h"

using namespace play;

TEST(TrainingPlay, AnHourTappedShortenedByAVideoAndFinishedWithGems) {
    TemporaryFolder folder;
    std::string script = newPlayerToMenu("훈련왕");
    // The tutorial's own training was finished at once: the tab is idle again.
    script += walkTutorial() + "wait 0.5\n";
    // The tab, idle; its start button opens the chooser, whose own start sends the first stop (one hour).
    script += "tap 270 40\nwait 0.5\nexpect tab 3\nexpect text 00:00:00\ntap 270 156\nwait 0.5\n"
              "expect text 훈련선택\nexpect text 10%\ntap 270 377\nuntil 5 text 화면을 클릭해 시간을 단축 시키세요.\n";
    for (int i = 0; i < 6; ++i) script += "tap 270 620\nwait 0.1\n";
    script += "expect text -1.00초\nshot training-running\n";
    // The video (the desktop's overlay reports it after a few seconds), then the rest for gems.
    script += "tap 156 177\nuntil 10 text 광고 30분 단축 완료\nwait 2.5\ntap 384 177\nuntil 10 popup common\n"
              "wait 0.5\nshot training-result\n";
    RunnerProcess game;
    EXPECT_TRUE(game.play("training", folder.path / "data", script));
}
