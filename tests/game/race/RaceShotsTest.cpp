// Pictures of the race for review (the room, running, the booster, the countdown), drawn offscreen and saved
// under the build tree; a runner of every lane with the longest names a nickname may have.
#include "RaceTest.h"

#include "engine/platform/OffscreenView.h"
#include "engine/scene/TextureCache.h"

#include <filesystem>

// Takes one race scene through its room states and saves a picture at four of them. UserData is
// filled by hand and the layer's roomSetting is called directly, where RaceTest::startRace uses a
// peer's messages. The base SetUp has to run first, because it inserts the arena that is changed
// here. The steps of the test build on each other: the runners must be in UserData before the
// scene is prepared, and each picture shows the state left by the steps before it.
class RaceShots : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        view = engine::OffscreenView::create("race", engine::Size(540, 960));
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(540, 960, engine::ResolutionPolicy::EXACT_FIT);
        engine::Director::getInstance()->setOpenGLView(view);
        std::filesystem::create_directories(RUNNER_RACE_SHOTS_DIR);
        // With the fixture's distance of 1 the track is 960 points long (1440 to 480), and the
        // runners' distances of up to 2700 would lie beyond it.
        DataBase::getInstance()->getMapArenaDB()->at(1)->setDistance(10);
    }
    void TearDown() override {
        RaceTest::TearDown();
        engine::TextureCache::getInstance()->removeAllTextures();
    }
    // Drawing one frame makes the capture, so each picture also moves the scene on by a frame. The
    // callback writes to a local, so it has to run within that frame; otherwise the result is
    // false.
    bool shot(const std::string& name) {
        bool saved = false;
        view->requestCapture(std::string(RUNNER_RACE_SHOTS_DIR) + "/" + name, [&saved](bool ok) { saved = ok; });
        frames(1);
        return saved;
    }
    // Spreads the looks by arithmetic on look: 4 gives skin -5, shirts -1, pants -9, hair 12, face
    // 14 and head 2.
    static ObjectPlayerInfo* runner(int64_t uid, const std::string& nick, int lane, int look) {
        ObjectPlayerInfo* info = ObjectPlayerInfo::create();
        info->setMemberUID(uid);
        info->setNickName(nick);
        info->setSkinID(-1 - look % 5);
        info->setShirtsID(-1 - (look * 3) % 12);
        info->setPantsID(-1 - (look * 5) % 12);
        info->setHairID(look % 2 ? 9 : 12);
        info->setFaceID(13 + look % 3);
        info->setHeadID(look == 4 ? 2 : -1);
        info->setDecoID(look == 6 ? -1000 : -1);
        info->setLineNumber(lane);
        return info;
    }
    engine::OffscreenView* view = nullptr;
};

TEST_F(RaceShots, RoomRunningBoosterAndCountdown) {
    UserData* user = UserData::getInstance();
    ObjectMemberData* member = user->getObjectMemberData();
    member->setHairID(12);
    member->setFaceID(14);
    member->setHeadID(-1);
    member->setDecoID(-1);
    member->setSkinID(-1);
    member->setShirtsID(-3);
    member->setPantsID(-5);
    const char* const names[] = {"가나다라마바", "WWWWWWWWWWWW", "",         "번개처럼달려",
                                 "runner12",     "AI",           "바람돌이", "최고기록왕"};
    for (int lane = 1; lane <= 8; ++lane) {
        // Lane 3 is the player's, who is added below under uid 77. The others use their lane as
        // uid, which the lookup by lane further down relies on.
        if (lane == 3) continue;
        ObjectPlayerInfo* info = runner(lane, names[lane - 1], lane, lane);
        user->getMapRoomPlayerInfo()->insert(lane, info);
        user->getListRoomPlayerInfo()->pushBack(info);
    }
    ObjectPlayerInfo* own = runner(77, member->getNickName(), 3, 0);
    own->setHairID(12);
    own->setFaceID(14);
    user->getListInPlayerInfo()->pushBack(own);
    user->setReadyTime(now() + 8500);
    user->setTrackRecord(45678);
    engine::Director::getInstance()->replaceScene(GameManager::getInstance()->prepareSceneGame());
    frames(3);
    ASSERT_TRUE(layer());
    ASSERT_TRUE(shot("race-room.png"));

    layer()->roomSetting(LayerGame::STATE_READY);
    frames(40);
    layer()->roomSetting(LayerGame::STATE_START);
    const int distances[] = {2500, 2650, 2600, 2480, 2700, 2550, 2580, 2620};
    for (int lane = 1; lane <= 8; ++lane) {
        ObjectPlayerInfo* info = user->getMapRoomPlayerInfo()->at(lane == 3 ? 77 : lane);
        ASSERT_TRUE(info);
        info->setDistance(distances[lane - 1]);
        info->setRunningSpeed(11);
        info->setTargetTime(now() + 500);
    }
    // A tap every fifth frame stays clear of the tap block, and setting the speed each frame makes
    // up for the drag.
    for (int i = 0; i < 50; ++i) {
        if (i % 5 == 0) tap(270, 400);
        layer()->getMovement().setSpeed(11.5f);
        frames(1);
    }
    ASSERT_TRUE(shot("race-running.png"));
    // Three of the distances above, 2650, 2700 and 2620, are ahead of lane 3's 2600.
    EXPECT_EQ(layer()->getHud().labelPlayerRanking->getString(), "4 ");

    // Ten taps of 4 fill only 40, and the booster needs the full 100.
    layer()->setBoosterGauage(100);
    frames(4);
    tap(kBoosterX, kBoosterY);
    frames(20);
    EXPECT_EQ(layer()->getCharacterMoveState(), 1);
    ASSERT_TRUE(shot("race-booster.png"));

    // A started second counts as a whole one, so 3.5 s left reads as 4.
    user->setReadyTime(now() + 3500);
    layer()->roomSetting(LayerGame::STATE_FINISH);
    frames(3);
    EXPECT_EQ(layer()->getCountDown(), 4);
    ASSERT_TRUE(shot("race-countdown.png"));
}
