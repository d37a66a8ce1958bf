// The race layer as the server drives it through a raw-socket race peer.
#include "RaceTest.h"

#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "race/LayerPopUpResult.h"
#include "race/NodeMiniMap.h"
#include "ui/LayerToastMessage.h"

#include <cstring>

namespace {
struct Report {
    int distance;
    float speed;
};
Report readReport(const RacePeer::Frame& frame) {
    Report r{};
    std::memcpy(&r.distance, frame.payload.data() + 8, 4);
    std::memcpy(&r.speed, frame.payload.data() + 12, 4);
    return r;
}
} // namespace

TEST_F(RaceTest, TheRoomShowsTheLastSixJoinsAndDropsALeaver) {
    RacePeer peer;
    connectTo(peer);
    enterRace(peer);
    // One at a time: joins that reach the layer together are taken newest first.
    for (int i = 1; i <= 7; ++i) {
        peer.sendFrame(2021, Bytes().player(10 + i, "선수" + std::to_string(i), 1, 1, 0, 3 + i % 5));
        ASSERT_TRUE(pumpUntil([i] { return layer()->getListNodeCharacter()->size() == 3u + i; }));
    }

    // Eight lines came (the player's own and seven), oldest first, and only the last six show.
    std::string shown;
    for (int i = 2; i <= 7; ++i) shown += (i > 2 ? "\n" : "") + ("선수" + std::to_string(i)) + "님이 입장하셨습니다.";
    EXPECT_EQ(layer()->getHud().labelTextUserIn->getString(), shown);
    EXPECT_EQ(layer()->getJoinLines().size(), 6u);
    EXPECT_TRUE(UserData::getInstance()->getListInPlayerInfo()->empty());
    frames(1);
    EXPECT_EQ(layer()->getHud().labelAllRanking->getString(), "/ 10");

    peer.sendFrame(2022, Bytes().i64(5));
    ASSERT_TRUE(pumpUntil([] { return layer()->getMapNodeCharacter()->at(5) == nullptr; }));
    EXPECT_EQ(layer()->getListNodeCharacter()->size(), 9u);
    EXPECT_EQ(layer()->getNodeMiniMap()->getMapMiniPlayer()->at(5), nullptr);
    EXPECT_EQ(UserData::getInstance()->getMapRoomPlayerInfo()->at(5), nullptr);
    EXPECT_TRUE(UserData::getInstance()->getListOutPlayerInfo()->empty());
    // Someone the room does not know leaving changes nothing.
    peer.sendFrame(2022, Bytes().i64(999));
    ASSERT_TRUE(pumpUntil([] { return UserData::getInstance()->getListOutPlayerInfo()->empty(); }));
    frames(3);
    EXPECT_EQ(layer()->getListNodeCharacter()->size(), 9u);
}

TEST_F(RaceTest, TheFinishingCountdownOnlyGoesDown) {
    RacePeer peer;
    connectTo(peer);
    startRace(peer);
    struct Case {
        int64_t endIn;
        int countDown;
    };
    // Ms from now to the end the server sends, and the number shown after it.
    const Case cases[] = {{60000, 10000}, {3500, 4}, {60000, 4}, {4200, 4}, {1500, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endIn);
        const int64_t end = now() + c.endIn;
        peer.sendFrame(2008, Bytes().i64(end));
        ASSERT_TRUE(pumpUntil([&] { return UserData::getInstance()->getReadyTime() == end; }));
        frames(2);
        EXPECT_EQ(layer()->getRoomState(), LayerGame::STATE_FINISH);
        EXPECT_EQ(layer()->getCountDown(), c.countDown);
    }
}

TEST_F(RaceTest, EveryFrameReportsTheRunAlsoAfterTheOwnFinish) {
    RacePeer peer;
    connectTo(peer);
    startRace(peer);
    while (peer.readFrame(200)) {
    } // what earlier frames sent

    tap(270, 400);
    frames(1);
    auto first = peer.readFrame();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->opcode, 1004);
    EXPECT_NEAR(readReport(*first).speed, 0.5f, 0.01f);
    EXPECT_EQ(layer()->getTouchCount(), 1);
    EXPECT_FLOAT_EQ(layer()->getBoosterGauage(), 4);
    EXPECT_FLOAT_EQ(layer()->getHud().progressBoosterGauage->getPercentage(), 4);

    // Flat out to the end line (960 points), then ten frames more standing.
    int previous = readReport(*first).distance, finishedAt = -1;
    const float rankY = layer()->getHud().labelPlayerRanking->getPositionY();
    for (int i = 0; i < 120 && (finishedAt < 0 || i < finishedAt + 10); ++i) {
        if (layer()->getCharacterMoveState() == 0) layer()->getMovement().setSpeed(12);
        frames(1);
        auto frame = peer.readFrame();
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->opcode, 1004);
        const Report report = readReport(*frame);
        EXPECT_GE(report.distance, previous);
        // Past the frame it finished in, the runner stands: the same distance as the frame before, speed 0.
        if (finishedAt >= 0 && i > finishedAt) {
            EXPECT_EQ(report.speed, 0);
            EXPECT_EQ(report.distance, previous) << "frame " << i << ", finished at " << finishedAt;
        }
        previous = report.distance;
        if (finishedAt < 0 && layer()->getCharacterMoveState() == -1) finishedAt = i;
    }
    ASSERT_GE(finishedAt, 0);
    EXPECT_GT(previous, 960);
    EXPECT_FALSE(peer.readFrame(200)); // exactly one a frame
    const float record = layer()->getMyRecord();
    frames(30);
    EXPECT_FLOAT_EQ(layer()->getMyRecord(), record);
    EXPECT_FLOAT_EQ(layer()->getHud().labelPlayerRanking->getPositionY(), rankY + 200);
}

TEST_F(RaceTest, TheBoosterFiresFromAFullGaugeOnlyAndRunsOutOnTime) {
    RacePeer peer;
    connectTo(peer);
    startRace(peer);
    const RaceHud& hud = layer()->getHud();

    // One short of full: the toast, and nothing else.
    layer()->setBoosterGauage(99);
    tap(kBoosterX, kBoosterY);
    frames(1);
    LayerToastMessage* toast = GameManager::getInstance()->getLayerToastMessage();
    EXPECT_EQ(toast->getLabelMessage()->getString(), "부스터 게이지가 부족합니다.");
    EXPECT_FLOAT_EQ(layer()->getBoosterGauage(), 99);
    EXPECT_EQ(layer()->getCharacterMoveState(), 0);

    frames(4);
    tap(270, 400); // fills it
    frames(1);
    EXPECT_EQ(hud.spriteBoost->getFileName(), "sprite/btn_on.png");
    EXPECT_TRUE(hud.spriteBoostEffect->isVisible());
    tap(kBoosterX, kBoosterY); // inside the tap block: the button still answers
    frames(1);
    EXPECT_EQ(layer()->getCharacterMoveState(), 1);
    EXPECT_FLOAT_EQ(layer()->getBoosterGauage(), 0);
    EXPECT_EQ(hud.progressBoosterGauage->getSprite()->getFileName(), "sprite/gauge_boost_2.png");
    std::optional<RacePeer::Frame> frame;
    while ((frame = peer.readFrame()) && frame->opcode != 1028) {
    }
    ASSERT_TRUE(frame);

    frames(62); // the booster's second and a little
    EXPECT_EQ(layer()->getCharacterMoveState(), 0);
    EXPECT_EQ(hud.spriteBoost->getFileName(), "sprite/btn_off.png");
    EXPECT_FALSE(hud.spriteBoostEffect->isVisible());
    EXPECT_EQ(hud.progressBoosterGauage->getSprite()->getFileName(), "sprite/gauge_boost_1.png");
}

// The connection ends under a running race: the dialog comes once, the race keeps going under it, and its
// button leads to the menu.
void RaceTest::expectLostRaceLeadsToTheMenu(const std::function<void(RacePeer&)>& drop) {
    RacePeer peer;
    connectTo(peer);
    startRace(peer);
    drop(peer);
    ASSERT_TRUE(popupShows(TcpManager::kLostConnectionText));
    EXPECT_EQ(tcp()->getSocket(), nullptr);
    // Its silence from then on is no second report.
    frames(static_cast<int>(LayerGame::kSilenceSeconds * 60) + 40);
    EXPECT_TRUE(raceRunning());
    EXPECT_EQ(popup()->getState(), LayerPopUpBase::kStateOpen);
    popup()->callBackButtonNodeButton1();
    ASSERT_TRUE(pumpUntil(
        [] { return dynamic_cast<SceneMenu*>(engine::Director::getInstance()->getRunningScene()) != nullptr; }));
    frames(30);
    EXPECT_FALSE(popupShows(TcpManager::kLostConnectionText));
}

TEST_F(RaceTest, TheServerGoneMidRaceIsToldOnceAndLeadsBackToTheMenu) {
    expectLostRaceLeadsToTheMenu([](RacePeer& peer) {
        peer.closeClient();
        pumpUntil([] { return popupShows(TcpManager::kLostConnectionText); });
    });
}

TEST_F(RaceTest, AServerSilentMidRaceIsGivenUpOnceAndLeadsBackToTheMenu) {
    expectLostRaceLeadsToTheMenu([](RacePeer& peer) {
        frames(static_cast<int>(LayerGame::kSilenceSeconds * 60) + 40);
        EXPECT_TRUE(peer.clientClosed());
    });
}

TEST_F(RaceTest, ResultsEndTheConnectionAndOpenTheResult) {
    RacePeer peer;
    connectTo(peer);
    startRace(peer);
    peer.sendFrame(2009, Bytes().i32(0).i32(1).i64(77).i32(1).i64(30123).i32(0).i32(100).i32(0));
    ASSERT_TRUE(pumpUntil([] { return layer()->getRoomState() == LayerGame::STATE_GAMEOVER; }));
    EXPECT_EQ(tcp()->getSocket(), nullptr);
    EXPECT_TRUE(peer.clientClosed());
    frames(10);
    EXPECT_NE(layer()->getLayerPopUpResult()->getState(), LayerPopUpBase::kStateClosed);
    EXPECT_FALSE(popupShows(TcpManager::kLostConnectionText));
}
