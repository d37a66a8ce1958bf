// The race scene (eight runners, track, HUD, tap particles, the booster) draws the same pixels batched as with
// one geometry call per quad, from the start signal through a booster.
#include "BatchComparison.h"
#include "GameTest.h"

#include "app/GameManager.h"
#include "app/SceneGame.h"
#include "data/DataBase.h"
#include "data/ObjectArenaDB.h"
#include "data/ObjectConfigDB.h"
#include "data/ObjectPlayerInfo.h"
#include "data/UserData.h"
#include "race/LayerGame.h"

#include "engine/scene/TextureCache.h"

using namespace engine;

namespace {

constexpr int64_t kOwnUID = 77;

ObjectPlayerInfo* runner(int lane) {
    auto* info = ObjectPlayerInfo::create();
    info->setMemberUID(lane == 1 ? kOwnUID : -1000 - lane);
    info->setNickName(lane == 1 ? "달리기왕" : "컴퓨터" + std::to_string(lane));
    info->setLineNumber(lane);
    info->setSkinID(-1 - lane % 3);
    info->setShirtsID(-1 - lane % 12);
    info->setPantsID(-1 - (lane * 5) % 12);
    info->setHairID(lane % 2 ? 12 : 9);
    info->setFaceID(14);
    info->setHeadID(-1);
    info->setDecoID(lane == 1 ? -1 : -1000);
    info->setDistance(0);
    info->setRunningSpeed(0);
    return info;
}

void tap(float x, float y) {
    Director::getInstance()->queueTouch(EventTouch::Code::BEGAN, Vec2(x, y));
    Director::getInstance()->queueTouch(EventTouch::Code::ENDED, Vec2(x, y));
}

} // namespace

class RaceBatching : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        view = OffscreenView::create("race", Size(540, 960));
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(540, 960, ResolutionPolicy::EXACT_FIT);
        Director::getInstance()->setOpenGLView(view);
        GameManager::getInstance()->initManager();

        UserData* user = UserData::getInstance();
        ObjectMemberData* member = user->getObjectMemberData();
        member->setMemberUID(kOwnUID);
        member->setNickName("달리기왕");
        member->setAcceleration(0.5f);
        member->setMaxSpeed(12);
        member->setBoosterMax(100);
        member->setBoosterDuration(1);
        member->setMemberGrade(2);
        ObjectArenaDB* arena = ObjectArenaDB::create();
        arena->setArenaID(1);
        arena->setDistance(10);
        DataBase::getInstance()->getMapArenaDB()->insert(1, arena);
        ObjectConfigDB* gauge = ObjectConfigDB::create();
        gauge->setConfigID(9);
        gauge->setConfigInt(4);
        DataBase::getInstance()->getMapConfigDB()->insert(9, gauge);
        user->setArenaID(1);
        user->getMapRoomPlayerInfo()->clear();
        user->getListRoomPlayerInfo()->clear();
        for (int lane = 1; lane <= 8; ++lane) {
            ObjectPlayerInfo* info = runner(lane);
            user->getMapRoomPlayerInfo()->insert(info->getMemberUID(), info);
            user->getListRoomPlayerInfo()->pushBack(info);
        }
    }
    void TearDown() override {
        GameTest::TearDown();
        TextureCache::getInstance()->removeAllTextures();
    }
    OffscreenView* view = nullptr;
};

TEST_F(RaceBatching, TheRaceLooksTheSameFromTheStartThroughABooster) {
    SceneGame* scene = GameManager::getInstance()->prepareSceneGame();
    Director::getInstance()->runWithScene(scene);
    LayerGame* race = scene->getLayerGame();
    ASSERT_NE(race, nullptr);
    race->roomSetting(LayerGame::STATE_ROOM);
    frames(2);
    BothWays room = drawBothWays(view);
    EXPECT_TRUE(samePixels(room, 540)) << "in the room";

    race->roomSetting(LayerGame::STATE_READY);
    race->roomSetting(LayerGame::STATE_START);
    UserData* user = UserData::getInstance();
    unsigned batchedCalls = 0, quads = 0;
    for (int frame = 1; frame <= 150; ++frame) {
        if (frame % 12 == 0)
            for (ObjectPlayerInfo* info : *user->getListRoomPlayerInfo()) {
                info->setDistance(info->getDistance() + 90);
                info->setRunningSpeed(7.5f);
                info->setTargetTime(GameManager::getInstance()->getCurrentServerTime() + 200);
            }
        if (frame % 7 == 0) tap(270, 250);
        if (frame == 100) tap(472, 48); // the booster
        frames(1);
        if (frame % 30 == 0) {
            const BothWays running = drawBothWays(view);
            EXPECT_TRUE(samePixels(running, 540)) << "frame " << frame;
            EXPECT_EQ(running.referenceCalls, running.quads);
            batchedCalls = running.batchedCalls;
            quads = running.quads;
        }
    }
    EXPECT_LT(batchedCalls, quads);
}
