// The tutorial played headless in the real program against the servers it starts itself: a brand-new player
// from the title through registration and the whole walk-through, with a shot at every stage; and a player
// who leaves twice in the middle and each time comes back to the stage he was in.
#include "play/RunnerProcess.h"
#include "play/Scripts.h"

using namespace play;

TEST(TutorialPlay, ANewPlayerWalksTheWholeTutorial) {
    TemporaryFolder folder;
    std::string script = newPlayerToMenu("교육생") + walkTutorial("tutorial");
    // Over: the menu takes touches, and the gems of the finish are back with the reward.
    script += "tap 162 40\nwait 0.5\nexpect tab 2\nexpect tutorial-step none\n";
    RunnerProcess game;
    EXPECT_TRUE(game.play("tutorial", folder.path / "data", script));
}

TEST(TutorialPlay, LeavingInTheMiddleComesBackToTheStage) {
    TemporaryFolder folder;
    const auto data = folder.path / "data";
    // Left in the middle of the tutorial race.
    RunnerProcess first;
    ASSERT_TRUE(first.play("tutorial-left-racing", data,
                           newPlayerToMenu("돌아온이") + tutorial::greeting() +
                               "until 10 tutorial-step 1\nwait 0.6\ntap 256 100\nwait 0.4\ntap 256 100\n"
                               "until 5 race start\ntap 270 480\nwait 0.1\n"));
    // Back: the race starts again from its first words; left once more with the headband worn and a
    // training running.
    RunnerProcess second;
    ASSERT_TRUE(second.play("tutorial-back-racing", data,
                            toTouchToStart(false) + "tap 270 300\nuntil 10 scene tutorial\nexpect tutorial 1\n" +
                                "until 10 tutorial-step 1\nwait 0.5\nshot back-racing\n" + tutorial::race() +
                                tutorial::headband() + tutorial::training(false)));
    // Back in the menu stage: the card again, the headband found worn, the training found running.
    RunnerProcess third;
    EXPECT_TRUE(third.play("tutorial-back-menu", data,
                           toTouchToStart(false) + "tap 270 300\nuntil 10 scene menu\nexpect tutorial 2\n" +
                               tutorial::headband("back") + "expect text 장착해제\n" +
                               tutorial::training(true, "back") + tutorial::finish()));
}
