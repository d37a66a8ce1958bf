// The game's own cost of one race frame: the race scene with eight runners, the HUD, the track and the touch
// particles, the player tapping eight times a second and firing the booster, stepped through the director
// onto the recording renderer. That counts the updates, actions, tree walk and the submission of every draw
// call, and leaves out rasterising (SDL's job, measured by sprite_bench). One iteration is one frame; a run is
// 600 frames from the start signal.
#include "app/GameManager.h"
#include "app/SceneGame.h"
#include "data/DataBase.h"
#include "data/ObjectArenaDB.h"
#include "data/ObjectConfigDB.h"
#include "data/ObjectPlayerInfo.h"
#include "data/UserData.h"
#include "race/LayerGame.h"
#include "ui/CommonUtil.h"

#include "engine/engine.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/HeadlessView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

constexpr int kRunners = 8;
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

// Member, tables and room as the race server leaves them after its room message.
void prepareRace() {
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
    for (int lane = 1; lane <= kRunners; ++lane) {
        ObjectPlayerInfo* info = runner(lane);
        user->getMapRoomPlayerInfo()->insert(info->getMemberUID(), info);
        user->getListRoomPlayerInfo()->pushBack(info);
    }
}

void BM_RaceFrame(benchmark::State& state) {
    ::setenv("ENGINE_AUDIO", "silent", 1);
    const auto writable = std::filesystem::temp_directory_path() / "runner-race-bench";
    FileUtils::getInstance()->setSearchPaths({RUNNER_RESOURCE_DIR});
    FileUtils::getInstance()->setWritablePath(writable.string());
    Director* director = Director::getInstance();
    director->reset();
    HeadlessView* view = HeadlessView::create("race", Size(540, 960));
    view->setDesignResolutionSize(540, 960, ResolutionPolicy::EXACT_FIT);
    director->setOpenGLView(view);
    GameManager::getInstance()->initManager();
    prepareRace();

    SceneGame* scene = GameManager::getInstance()->prepareSceneGame();
    director->runWithScene(scene);
    LayerGame* race = scene->getLayerGame();
    race->roomSetting(LayerGame::STATE_ROOM);
    race->roomSetting(LayerGame::STATE_READY);
    race->roomSetting(LayerGame::STATE_START);
    for (int i = 0; i < 10; ++i) director->step(1.0f / 60); // the start's own one-off work
    UserData* user = UserData::getInstance();

    int frame = 0;
    for (auto _ : state) {
        // The others move as the server's positions would have them: on, at a runner's pace.
        if (frame % 12 == 0)
            for (ObjectPlayerInfo* info : *user->getListRoomPlayerInfo()) {
                info->setDistance(info->getDistance() + 90);
                info->setRunningSpeed(7.5f);
                info->setTargetTime(GameManager::getInstance()->getCurrentServerTime() + 200);
            }
        if (frame % 7 == 0) {
            director->queueTouch(EventTouch::Code::BEGAN, Vec2(270, 250));
            director->queueTouch(EventTouch::Code::ENDED, Vec2(270, 250));
        }
        if (frame % 120 == 119) {
            director->queueTouch(EventTouch::Code::BEGAN, Vec2(472, 48));
            director->queueTouch(EventTouch::Code::ENDED, Vec2(472, 48));
        }
        director->step(1.0f / 60);
        ++frame;
    }
    state.counters["draws_per_frame"] =
        benchmark::Counter(static_cast<double>(view->getRecordingRenderer().getCalls().size()));
    director->reset();
    std::error_code ec;
    std::filesystem::remove_all(writable, ec);
}
BENCHMARK(BM_RaceFrame)->Iterations(600)->Repetitions(5)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
