// The race scene (eight runners, track, HUD, tap particles, the booster) draws the same pixels batched as with
// one geometry call per quad, from the start signal through a booster.
#include "BatchComparison.h"
#include "GameTest.h"

#include "app/SceneGame.h"
#include "race/EightRunnerRoom.h"
#include "race/LayerGame.h"
#include "ui/GameManager.h"

#include "engine/scene/TextureCache.h"

using namespace engine;

namespace {

// Queues press and release together; the test then runs a frame to have them handled.
void tap(float x, float y) {
    Director::getInstance()->queueTouch(EventTouch::Code::BEGAN, Vec2(x, y));
    Director::getInstance()->queueTouch(EventTouch::Code::ENDED, Vec2(x, y));
}

} // namespace

class RaceBatching : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The view and the design resolution have the same size, so tap positions and pixel
        // positions agree one to one.
        view = OffscreenView::create("race", Size(540, 960));
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(540, 960, ResolutionPolicy::EXACT_FIT);
        Director::getInstance()->setOpenGLView(view);
        GameManager::getInstance()->initManager();

        racesetup::prepareRoom();
    }
    void TearDown() override {
        GameTest::TearDown();
        // The texture cache is shared by the whole process; emptying it keeps this test's pictures
        // out of the next one.
        TextureCache::getInstance()->removeAllTextures();
    }
    OffscreenView* view = nullptr;
};

TEST_F(RaceBatching, TheRaceLooksTheSameFromTheStartThroughABooster) {
    GameManager::getInstance()->prepareSceneGame();
    SceneGame* scene = GameManager::getInstance()->getSceneGame();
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
    // The scenery off the screen is left out, and a figure, the scenery and the HUD each draw from one atlas: a
    // race frame's ~210 quads take a few dozen calls (they took 290 when each picture was a texture of its own).
    EXPECT_LE(batchedCalls, 40u);
}
