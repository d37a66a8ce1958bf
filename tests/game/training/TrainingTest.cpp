// The training tab: its derived state, taps, the early finish, the result text, the chooser and the taps kept
// over a restart.
#include "TrainingTest.h"

#include "data/ObjectPlayerInfo.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerToastMessage.h"

using engine::Vec2;

namespace {
// Inside the tap area, clear of the buttons.
const Vec2 kTapAt(270, 600);
} // namespace

// The tab stores no state of its own: it follows from the finish time less the credited reduction,
// compared with now. With a finish at 3,600,000 and 600,000 credited, the training ends at
// 3,000,000; at 300,000 that leaves 2,700,000 ms of an hour, so progress is 25 percent. A finish
// of -1 means no training, whatever now is.
TEST(TrainingState, FromTheFinishTheCreditedReductionAndNow) {
    struct Case {
        int64_t finish, added, now;
        NodeTraining::State state;
        float progress;
        int64_t remain;
    };
    // A one-hour training started at 0.
    for (const Case c : {Case{-1, 0, 500, NodeTraining::State::Idle, 0, 0},
                         Case{3'600'000, 0, 900'000, NodeTraining::State::Running, 25, 2'700'000},
                         Case{3'600'000, 600'000, 300'000, NodeTraining::State::Running, 25, 2'700'000},
                         // exactly at the end: still running
                         Case{3'600'000, 600'000, 3'000'000, NodeTraining::State::Running, 100, 0},
                         Case{3'600'000, 600'000, 3'000'001, NodeTraining::State::Done, 0, 0}}) {
        // The value of now differs in each row, so it is enough to name a failing one.
        SCOPED_TRACE(c.now);
        ObjectMemberData* m = ObjectMemberData::create();
        m->setTrainingTotalTime(3'600'000);
        m->setTrainingFinishTime(c.finish);
        m->setTrainingAddTime(c.added);
        EXPECT_EQ(NodeTraining::trainingState(m, c.now), c.state);
        // Progress and remaining time are checked for a running training only; the zeros in the
        // other rows are fillers.
        if (c.state != NodeTraining::State::Running) continue;
        EXPECT_FLOAT_EQ(NodeTraining::trainingProgress(m, c.now), c.progress);
        EXPECT_EQ(NodeTraining::trainingRemain(m, c.now), c.remain);
    }
}

// The price is the count of whole periods in the remaining time plus one, so it is never zero in
// these rows. With periods of 10 minutes, 25 minutes hold two whole ones and cost 3.
TEST(TrainingState, OneUnitPerStartedPeriodOfConfigurationSeven) {
    struct Case {
        int64_t remain;
        int minutes, units;
    };
    // The edge is at a whole period: exactly 10 minutes already costs 2, one millisecond less
    // costs 1. With nothing left the price is still 1.
    for (const Case c : {Case{12 * 60'000, 10, 2}, Case{10 * 60'000, 10, 2}, Case{10 * 60'000 - 1, 10, 1},
                         Case{0, 10, 1}, Case{25 * 60'000, 10, 3}})
        EXPECT_EQ(NodeTraining::quickUnits(c.remain, c.minutes), c.units) << c.remain;
}

// A jackpot value of 0 is the great success and 1 the plain result, the reverse of what a flag
// suggests. An ability gets a line only when its increment is above zero, so both 0 and -1 leave
// it out. Acceleration is written with three decimals and the others with two.
TEST(TrainingState, TheResultTextTitlesAJackpotOfZero) {
    struct Case {
        int jackpot;
        float acceleration, maxSpeed, endurance, booster;
        const char* text;
    };
    // 0.0125 comes out as 0.013. The title keeps its line break even when no ability follows,
    // while the last ability line ends without one.
    for (const Case c :
         {Case{0, 0.0125f, 0.5f, -1, 0.25f, "[ 훈련결과 대성공! ]\n가속도+0.013\n최고속도+0.50\n부스터+0.25"},
          Case{1, -1, -1, 2.0f, 0, "[ 훈련결과 ]\n골드보너스+2.00"}, Case{1, -1, 0, -1, -1, "[ 훈련결과 ]\n"},
          Case{0, 0, 0, 0, 0, "[ 훈련결과 대성공! ]\n"}}) {
        UserData::resetInstanceForTests();
        // Fetched after the reset in each pass, so the values go into the instance that
        // resultText() reads.
        UserData* user = UserData::getInstance();
        user->setIsJackpot(c.jackpot);
        user->setTPAcceleration(c.acceleration);
        user->setTPMaxSpeed(c.maxSpeed);
        user->setTPEndurance(c.endurance);
        user->setTPBoosterDuration(c.booster);
        EXPECT_EQ(NodeTraining::resultText(), c.text);
    }
    // The increments of the last row must not reach the tests that run after this one.
    UserData::resetInstanceForTests();
}

TEST_F(TrainingTest, TheButtonsAndTextsFollowTheState) {
    NodeTraining* page = open();
    struct Case {
        int64_t finishFromNow; // 0: no training
        bool training, ads, quick;
        const char* face;
        const char* timer;
        const char* help;
    };
    // Copied before the loop: the idle row keeps a bare pointer into this string, so it has to
    // outlive the table. The hint is read at the page's current index because the idle help text
    // is one of a list.
    const std::string firstHint = page->getListTrainingText()[page->getTrainingTextIndex()];
    // The running row has 2 h, 1 min and 30.5 s left, and the timer drops the fraction. The half
    // second is slack, so a little time passing before the redraw doesn't turn 30 into 29. This
    // row must stay last, since the checks after the loop read the page as it leaves it.
    for (const Case c : {Case{0, true, false, false, "sprite/btn_traing_1.png", "00:00:00", firstHint.c_str()},
                         Case{-5'000, true, false, false, "sprite/btn_traing_2.png", "훈련완료",
                              "훈련완료 버튼을 통해 훈련을 완료하세요."},
                         Case{2 * kHour + 60'000 + 30'500, false, true, true, nullptr, "02:01:30",
                              "화면을 클릭해 시간을 단축 시키세요."}}) {
        SCOPED_TRACE(c.timer);
        if (c.finishFromNow == 0)
            member()->setTrainingFinishTime(-1);
        else
            running(3 * kHour, c.finishFromNow);
        // The page picks up the changed member data when a frame is stepped, not when the setters
        // are called.
        frames(1);
        EXPECT_EQ(page->getNodeButtonTraining()->isVisible(), c.training);
        EXPECT_EQ(page->getNodeButtonShowAds()->isVisible(), c.ads);
        EXPECT_EQ(page->getNodeButtonQuick()->isVisible(), c.quick);
        // Taps are accepted just when the advertisement button shows, that is, while a training
        // runs.
        EXPECT_EQ(page->getIsCanTrainingTouch(), c.ads);
        // The running row has no face, because its start button is hidden.
        if (c.face) {
            EXPECT_EQ(page->getNodeButtonTraining()->getSpriteButtonFrame()->getFileName(), c.face);
        }
        EXPECT_EQ(page->getLabelTimer()->getString(), c.timer);
        EXPECT_EQ(page->getLabelHelp()->getString(), c.help);
    }
    // Running a third of three hours: the progress, and the quick price of 121 minutes at 10 a gem.
    EXPECT_NEAR(page->getProgressTraining()->getPercentage(), 100.0f * (kHour - 90'500) / (3 * kHour), 0.01f);
    // 121 whole minutes hold twelve periods of 10, and one more is added for the started period.
    EXPECT_EQ(page->getLabelQuickPrice()->getString(), "13");
    EXPECT_EQ(page->getLabelTapReduceTime()->getString(), "0.5sec / TAP");
}

// Each tap adds 500 ms to two totals: the pending taps in the user data and the reduction credited
// to the member. The twentieth tap writes the save before adding its own share, so the save holds
// 9,500 ms, not 10,000.
TEST_F(TrainingTest, TwentyFiveTapsSavingAtTheTwentiethBeforeItsReduction) {
    NodeTraining* page = open();
    running(kHour, kHour / 2);
    // A credit that is already there shows that taps add to it instead of replacing it.
    member()->setTrainingAddTime(1000);
    frames(2);
    for (int i = 1; i <= 25; ++i) {
        touch(kTapAt);
        frames(5); // past the 0.06 s block
        if (i == 20) {
            // The save holds the first 19 taps: read it back into the session and restore.
            const int64_t now = user()->getTPAddTime();
            user()->loadGameData();
            EXPECT_EQ(user()->getTPAddTime(), 19 * 500);
            // Loading replaced the session's total with the saved one. Without this line the count
            // would go on from 9,500 and end at 12,000 instead of 12,500.
            user()->setTPAddTime(now);
        }
    }
    // The save at the twentieth tap doesn't start the count again.
    EXPECT_EQ(page->getTrainingTouchCount(), 25);
    EXPECT_EQ(user()->getTPAddTime(), 12'500);
    EXPECT_EQ(member()->getTrainingAddTime(), 1000 + 12'500);
}

TEST_F(TrainingTest, TapsCountOnlyInsideTheAreaAndOncePerBlock) {
    NodeTraining* page = open();
    running(kHour, kHour / 2);
    member()->setTrainingTouchSeconds(0.3337f); // 333.7 ms: cut to 333
    frames(2);
    struct Case {
        float waitSeconds; // before the tap
        Vec2 at;
        bool counts;
    };
    // The second tap comes 0.05 s after a counted one and is dropped; the third comes 0.02 s later
    // and counts, so a dropped tap doesn't start the block anew. The later rows wait 0.1 s, well
    // past the block, so only their position decides: y 827 is inside and 828 is outside.
    for (const Case c : {Case{0.1f, kTapAt, true}, Case{0.05f, kTapAt, false}, Case{0.02f, kTapAt, true},
                         Case{0.1f, Vec2(48, 600), false}, Case{0.1f, Vec2(491, 827), true},
                         Case{0.1f, Vec2(270, 360), false}, Case{0.1f, Vec2(270, 828), false}}) {
        SCOPED_TRACE(testing::Message() << c.waitSeconds << " at " << c.at.x << ", " << c.at.y);
        engine::Director::getInstance()->step(c.waitSeconds);
        // Particles from earlier taps may still be visible; hiding them lets the count below show
        // this tap's alone.
        for (auto* particle : menu->getListTouchParticle()) particle->setVisible(false);
        const int64_t before = user()->getTPAddTime();
        const int64_t count = page->getTrainingTouchCount();
        touch(c.at);
        int shown = 0;
        for (auto* particle : menu->getListTouchParticle()) shown += particle->isVisible();
        EXPECT_EQ(shown, c.counts ? 1 : 0);
        EXPECT_EQ(page->getTrainingTouchCount() - count, c.counts ? 1 : 0);
        EXPECT_EQ(user()->getTPAddTime() - before, c.counts ? 333 : 0);
        // A refused tap doesn't end the fast run that the counted taps began.
        EXPECT_EQ(page->getIsFastRunning(), true);
    }
    // 0.2 s after the last tap the fast run ends.
    frames(13);
    EXPECT_FALSE(page->getIsFastRunning());
    EXPECT_FALSE(page->getSpriteRunEffect()->isVisible());
}

// Gems must cover the whole price, while tickets finish the training even when there are fewer
// than the units asked. At 45 minutes the price is 5 units: 3 tickets pay with 3, and 9 tickets
// pay with 5. The ticket label reads used / owned.
TEST_F(TrainingTest, TheEarlyFinishPaysGemsUpToExactlyThePriceOrTheTicketsThereAre) {
    struct Case {
        int cash, tickets;
        int64_t remain;
        const char* label;
        bool sends;
        int useCash, useTicket;
    };
    for (const Case c : {Case{2, 0, 12 * 60'000, "2", true, 2, 0},     // exactly the price
                         Case{3, 0, 11 * 60'000, "2", true, 2, 0},     // exactly ten minutes: TrainingState above
                         Case{1, 0, 12 * 60'000, "2", false, 0, 0},    // short
                         Case{0, 3, 45 * 60'000, "3 / 3", true, 0, 3}, // 5 units, 3 tickets
                         Case{0, 9, 45 * 60'000, "5 / 9", true, 0, 5}}) {
        // Cash and tickets joined in one number, different for each row: 200, 300, 100, 3 and 9.
        SCOPED_TRACE(c.cash * 100 + c.tickets);
        // Each row gets a new menu and member by calling SetUp and TearDown by hand. The
        // framework's own calls enclose the loop, so both must bear being run again within one
        // test.
        SetUp();
        member()->setCash(c.cash);
        member()->setTrainingTicketTime(c.tickets);
        NodeTraining* page = open();
        // Pending taps go up with the finish request and are cleared once it succeeds; a refusal
        // for lack of gems leaves them as they were.
        user()->setTPAddTime(700);
        running(kHour, c.remain);
        frames(1);
        EXPECT_EQ(page->getQuickType(), c.tickets ? NodeTraining::kQuickTicket : NodeTraining::kQuickCash);
        EXPECT_EQ(page->getLabelQuickPrice()->getString(), c.label);
        EXPECT_EQ(page->getLabelQuickPrice()->getTextColor(),
                  c.sends ? engine::Color4B::WHITE : engine::Color4B(255, 60, 60, 255));
        server.setAnswer(kDone); // no increments: nothing to show
        touch(worldOf(page->getNodeButtonQuick()));
        frames(5);
        settle();
        const auto sent = requests();
        // The checks below index the first request, so a wrong count has to stop the test here.
        ASSERT_EQ(sent.size(), c.sends ? 1u : 0u);
        if (c.sends) {
            EXPECT_STREQ(sent[0]["requestProtocol"].GetString(), "protocolTrainingResultForced");
            EXPECT_EQ(sent[0]["useCash"].GetInt(), c.useCash);
            EXPECT_EQ(sent[0]["useTicket"].GetInt(), c.useTicket);
            EXPECT_EQ(sent[0]["trainingAddTime"].GetInt64(), 700);
            EXPECT_EQ(user()->getTPAddTime(), 0);
        } else {
            EXPECT_EQ(toastText(), "보석이 부족합니다.");
            EXPECT_EQ(user()->getTPAddTime(), 700);
        }
        TearDown();
    }
}

TEST_F(TrainingTest, CollectingShowsTheResultAndTheAdvertisementTakesHalfAnHour) {
    NodeTraining* page = open();
    // The advertisement while running: no video on this desktop, so the dialog says so and nothing is sent.
    running(kHour, kHour / 2);
    frames(1);
    touch(worldOf(page->getNodeButtonShowAds()));
    frames(5);
    settle();
    EXPECT_EQ(requests().size(), 0u);
    EXPECT_EQ(GameManager::getInstance()->getLayerPopUpCommon()->getLabelMessage()->getString(),
              "더 이상 광고가 없습니다.");
    // The same common dialog shows the training result at the end of this test, so the message is
    // put away first.
    GameManager::getInstance()->getLayerPopUpCommon()->closePopUpNow();
    // Watched: the half hour and the pending taps go up together.
    user()->setTPAddTime(1500);
    // With no video to watch here, the success callback is called directly.
    page->callBackButtonShowAdsSuccess();
    settle();
    auto sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_STREQ(sent[0]["requestProtocol"].GetString(), "protocolTrainingAddTime");
    // 1,800,000 ms for the video plus the 1,500 pending.
    EXPECT_EQ(sent[0]["trainingAddTime"].GetInt64(), 1'801'500);
    EXPECT_EQ(user()->getTPAddTime(), 0);
    EXPECT_EQ(toastText(), "광고 30분 단축 완료");

    // Done: the collect button sends the result with the pending taps and shows it.
    seen = server.getBodies().size();
    user()->setTPAddTime(250);
    // A finish one second in the past puts the page in its done state, where the start button
    // collects.
    running(kHour, -1000);
    // Endurance and booster are left out of the answer, and the result text then has no line for
    // them.
    server.setAnswer(R"({"resultCode":1,"resultMessage":"","isJackpot":0,"acceleration":0.01,"maxSpeed":0.2})");
    frames(1);
    touch(worldOf(page->getNodeButtonTraining()));
    frames(5);
    settle();
    // Only requests after the mark taken above are listed, so the advertisement's request is not
    // counted again.
    sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_STREQ(sent[0]["requestProtocol"].GetString(), "protocolTrainingResult");
    EXPECT_EQ(sent[0]["trainingAddTime"].GetInt64(), 250);
    EXPECT_EQ(user()->getTPAddTime(), 0);
    EXPECT_EQ(GameManager::getInstance()->getLayerPopUpCommon()->getLabelMessage()->getString(),
              "[ 훈련결과 대성공! ]\n가속도+0.010\n최고속도+0.20");
}

// The cursor follows the touch at an offset of 65 points, and its place picks the stop: up to 108
// the first, 109 to 204 the second, 205 to 310 the third, and 366 the fourth. Positions of 47 and
// 367 are off the track and leave the cursor where it was.
TEST_F(TrainingTest, TheChooserDragsInBandsSnapsAndStartsTheChosenLength) {
    NodeTraining* page = open();
    frames(1);
    touch(worldOf(page->getNodeButtonTraining()));
    frames(15);
    LayerPopUpTraining* chooser = menu->getLayerPopUpTraining();
    ASSERT_EQ(chooser->getState(), LayerPopUpBase::kStateOpen);
    // The percentages are the text of configuration 4, split at its colons.
    EXPECT_EQ(chooser->getListPercent(), (std::vector<std::string>{"10", "20", "30", "50"}));
    EXPECT_EQ(chooser->getLabelPercent()->getString(), "10%");

    struct Case {
        float dragTo;      // touch x while dragging
        float cursorWhile; // the cursor's x during the drag; -1: it stays at the first stop
        int index;         // the stop picked on release
        const char* percent;
    };
    auto* director = engine::Director::getInstance();
    for (const Case c :
         {Case{173, 108, 1, "10%"}, Case{174, 109, 2, "20%"}, Case{269, 204, 2, "20%"}, Case{270, 205, 3, "30%"},
          Case{375, 310, 3, "30%"}, Case{431, 366, 4, "50%"}, Case{432, -1, 1, "10%"}, Case{112, -1, 1, "10%"}}) {
        SCOPED_TRACE(c.dragTo);
        // Each row starts from a newly opened chooser, otherwise the stop picked by the previous
        // row would be the starting point.
        chooser->closePopUp();
        frames(20);
        chooser->openPopUp(); // back to the first stop
        frames(15);
        const Vec2 grab = worldOf(chooser->getSpriteCursor());
        director->handleTouch(engine::EventTouch::Code::BEGAN, grab);
        // The drag takes hold only when the touch begins on the cursor.
        ASSERT_TRUE(chooser->getIsCursorSelect());
        director->handleTouch(engine::EventTouch::Code::MOVED, Vec2(c.dragTo, grab.y));
        EXPECT_FLOAT_EQ(chooser->getSpriteCursor()->getPositionX(), c.cursorWhile < 0 ? 45 : c.cursorWhile);
        // While dragging, only the label of the stop under the cursor is enlarged. A drag off the
        // track enlarges none, and the first stop's label grows again on release.
        for (int i = 1; i <= 4; ++i)
            EXPECT_FLOAT_EQ(chooser->getLabelDuration(i)->getScale(), c.cursorWhile >= 0 && i == c.index ? 1.3f : 1.0f);
        director->handleTouch(engine::EventTouch::Code::ENDED, Vec2(c.dragTo, grab.y));
        EXPECT_EQ(chooser->getCursorIndex(), c.index);
        EXPECT_FLOAT_EQ(chooser->getSpriteCursor()->getPositionX(), LayerPopUpTraining::cursorX(c.index));
        EXPECT_FLOAT_EQ(chooser->getLabelDuration(c.index)->getScale(), 1.3f);
        EXPECT_EQ(chooser->getLabelPercent()->getString(), c.percent);
    }

    // The 6-hour stop starts six hours; the page redraws as running.
    director->handleTouch(engine::EventTouch::Code::BEGAN, worldOf(chooser->getSpriteCursor()));
    // 322 less the offset is 257, in the third band. The height of the touch doesn't matter once
    // the cursor is held.
    director->handleTouch(engine::EventTouch::Code::MOVED, Vec2(322, 0));
    director->handleTouch(engine::EventTouch::Code::ENDED, Vec2(322, 0));
    EXPECT_EQ(chooser->getCursorIndex(), 3);
    server.setAnswer(R"({"resultCode":1,"resultMessage":""})");
    touch(worldOf(chooser->getNodeButtonTraining()));
    frames(5);
    settle();
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_STREQ(sent[0]["requestProtocol"].GetString(), "protocolTrainingStart");
    // Six hours in milliseconds.
    EXPECT_EQ(sent[0]["trainingTotalTime"].GetInt64(), 21'600'000);
    frames(20);
    EXPECT_EQ(chooser->getState(), LayerPopUpBase::kStateClosed);
}

// A tap on a stop (its label or its place on the track) chooses it as a drag there would; a tap beside the
// track chooses nothing. Chosen, even the widest label keeps clear of the dialog's border.
TEST_F(TrainingTest, ATapOnAStopChoosesIt) {
    NodeTraining* page = open();
    frames(1);
    touch(worldOf(page->getNodeButtonTraining()));
    frames(15);
    LayerPopUpTraining* chooser = menu->getLayerPopUpTraining();
    ASSERT_EQ(chooser->getState(), LayerPopUpBase::kStateOpen);
    engine::Sprite* dialog = chooser->getSpriteBackground();
    // Turns a point of the dialog into the world point that a touch needs, so the table doesn't
    // depend on where the dialog stands.
    auto at = [dialog](float x, float y) { return dialog->convertToWorldSpace(Vec2(x, y)); };
    struct Case {
        const char* name;
        Vec2 tap; // dialog points
        int index;
        const char* percent;
    };
    // The order matters: each row starts from the choice of the one before. The tap below the
    // labels is under the first stop and expects the third to stay, which shows that it was
    // ignored; the other rows each change the choice.
    const Case cases[] = {
        {"the 12-hour label", Vec2(363, 138), 4, "50%"},
        {"the 3-hour stop on the track", Vec2(151, 186), 2, "20%"},
        {"beside a stop, nearer it", Vec2(300, 160), 3, "30%"},
        {"below the labels", Vec2(45, 100), 3, "30%"},
        {"the 1-hour label", Vec2(45, 138), 1, "10%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        touch(at(c.tap.x, c.tap.y));
        frames(2);
        EXPECT_EQ(chooser->getCursorIndex(), c.index);
        EXPECT_FLOAT_EQ(chooser->getSpriteCursor()->getPositionX(), LayerPopUpTraining::cursorX(c.index));
        EXPECT_EQ(chooser->getLabelPercent()->getString(), c.percent);
        for (int i = 1; i <= 4; ++i)
            EXPECT_FLOAT_EQ(chooser->getLabelDuration(i)->getScale(), i == c.index ? 1.3f : 1.0f) << i;
    }
    // The table ends on the first stop, so the widest label has to be chosen again to be measured
    // at its enlarged size.
    touch(at(363, 138));
    frames(2);
    engine::Label* longest = chooser->getLabelDuration(4);
    // The content size doesn't include the scale, so it is multiplied in; half of the width lies
    // to the right of the label's centre.
    const float right = longest->getPositionX() + longest->getContentSize().width * longest->getScale() / 2;
    EXPECT_LE(right, dialog->getContentSize().width - 8); // the border is 5 points wide
}
