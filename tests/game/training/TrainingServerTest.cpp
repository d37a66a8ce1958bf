// The training tab against the reference API server in this process: a whole training from the chooser to
// the early finish, and a restart in the middle of one.
#include "TrainingTest.h"

#include "api/InProcessApiServer.h"
#include "ui/LayerPopUpCommon.h"

#include <atomic>

using engine::Vec2;

namespace {

class TrainingServerTest : public TrainingTest {
protected:
    void SetUp() override {
        TrainingTest::SetUp();
        std::string error;
        ASSERT_TRUE(reference.tables.load(RUNNER_TABLES_DIR, error)) << error;
        reference.store = server::openSqliteStore(":memory:", error, false);
        ASSERT_TRUE(reference.store) << error;
        // The server believes taps only as fast as its own clock allows; the test moves that clock on
        // instead of waiting.
        reference.service =
            std::make_unique<server::ApiService>(*reference.store, reference.tables, server::ServiceOptions{}, [this] {
                return CommonUtil::getCurrentMilliSeconds() + serverAhead.load();
            });
        reference.api = std::make_unique<server::ApiServer>(*reference.service);
        ASSERT_TRUE(reference.api->start("127.0.0.1", 0));
        app()->setApiHost("127.0.0.1", reference.port());
    }
    void TearDown() override {
        engine::HttpClient::destroyInstance();
        reference.stop();
        TrainingTest::TearDown();
    }
    void login() {
        Outcome done;
        app()->login(done.life, done.success(), done.failure(), done.update(), false);
        settle();
        ASSERT_EQ(done.successes, 1) << (done.failures.empty() ? "" : done.failures[0]);
        // A new member, shown the menu as one past the tutorial: its overlay would take the first touch.
        member()->setMemberGrade(2);
        member()->setAttendanceReward(1); // and no attendance card over the page
        user()->setIsShowAd(false);
        user()->setTutorialState(3);
    }
    // The finish the player sees: the server's finish less everything credited or tapped.
    static int64_t shownFinish() { return member()->getTrainingFinishTime() - member()->getTrainingAddTime(); }

    InProcessApiServer reference;
    std::atomic<int64_t> serverAhead{0};
};

} // namespace

TEST_F(TrainingServerTest, AnHourTappedShortenedByAVideoAndFinishedWithGems) {
    login();
    const float accelerationBefore = member()->getAcceleration();
    NodeTraining* page = open();
    frames(2);
    touch(worldOf(page->getNodeButtonTraining()));
    frames(15);
    LayerPopUpTraining* chooser = menu->getLayerPopUpTraining();
    ASSERT_EQ(chooser->getState(), LayerPopUpBase::kStateOpen);
    touch(worldOf(chooser->getNodeButtonTraining())); // the first stop: one hour
    frames(5);
    settle();
    frames(20);
    ASSERT_EQ(member()->getTrainingTotalTime(), kHour);
    ASSERT_EQ(NodeTraining::trainingState(member(), GameManager::getInstance()->getCurrentServerTime()),
              NodeTraining::State::Running);

    for (int i = 0; i < 4; ++i) {
        touch(Vec2(270, 600));
        frames(5);
    }

    EXPECT_EQ(user()->getTPAddTime(), static_cast<int64_t>(4 * member()->getTrainingTouchSeconds() * 1000));
    const int64_t before = shownFinish();
    serverAhead += 10'000;
    page->callBackButtonShowAdsSuccess(); // the video was watched
    settle();
    EXPECT_EQ(user()->getTPAddTime(), 0);
    EXPECT_EQ(shownFinish(), before - NodeTraining::kAdReductionMs);

    const int units = NodeTraining::quickUnits(
        NodeTraining::trainingRemain(member(), GameManager::getInstance()->getCurrentServerTime()),
        db()->getMapConfigDB()->at(7)->getConfigInt());
    ASSERT_GE(member()->getCash(), units); // a new member's gems pay for the rest of the hour
    const int cashBefore = member()->getCash();
    frames(1);
    touch(worldOf(page->getNodeButtonQuick()));
    frames(5);
    settle();
    frames(5);
    EXPECT_EQ(member()->getTrainingFinishTime(), -1);
    EXPECT_EQ(member()->getCash(), cashBefore - units);
    // The result, and the abilities it raised.
    LayerPopUpCommon* dialog = GameManager::getInstance()->getLayerPopUpCommon();
    ASSERT_NE(dialog->getState(), LayerPopUpBase::kStateClosed);
    EXPECT_EQ(dialog->getLabelMessage()->getString(), NodeTraining::resultText());
    EXPECT_EQ(dialog->getLabelMessage()->getString().rfind("[ 훈련결과", 0), 0u);
    EXPECT_NEAR(member()->getAcceleration(), accelerationBefore + std::max(0.0f, user()->getTPAcceleration()), 1e-4);
    EXPECT_EQ(page->getNodeButtonTraining()->getSpriteButtonFrame()->getFileName(), "sprite/btn_traing_1.png");
}

TEST_F(TrainingServerTest, ARestartMidTrainingShowsTheSameRemainingTime) {
    login();
    Outcome started;
    app()->protocolTrainingStart(started.life, kHour, started.success(), started.failure());
    settle();
    ASSERT_EQ(started.successes, 1);
    open();
    for (int i = 0; i < 7; ++i) { // fewer than the 20 that save on their own
        touch(Vec2(270, 600));
        frames(5);
    }
    const int64_t taps = user()->getTPAddTime();
    ASSERT_GT(taps, 0);
    const int64_t before = shownFinish();

    serverAhead += 10'000;
    // Quitting: the director lets the running scene go; the next start reads the save and logs in.
    engine::Director::getInstance()->reset();
    UserData::resetInstanceForTests();
    user()->loadGameData();
    EXPECT_EQ(user()->getTPAddTime(), taps);
    runScene();
    login();
    EXPECT_EQ(shownFinish(), before);
}
