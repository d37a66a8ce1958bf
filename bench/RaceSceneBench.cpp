// The game's own cost of one race frame: the race scene with eight runners, the HUD, the track and the touch
// particles, the player tapping eight times a second and firing the booster, stepped through the director
// onto the recording renderer. That counts the updates, actions, tree walk and the submission of every draw
// call, and leaves out rasterising (SDL's job, measured by sprite_bench). One iteration is one frame; a run is
// 600 frames from the start signal.
#include "app/GameScenes.h"
#include "app/SceneGame.h"
#include "race/EightRunnerRoom.h"
#include "race/LayerGame.h"
#include "ui/GameManager.h"
#include "util/CommonUtil.h"

#include "engine/engine.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/HeadlessView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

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
    GameScenes::install();
    GameManager::getInstance()->initManager();
    racesetup::prepareRoom();

    GameManager::getInstance()->prepareSceneGame();
    SceneGame* scene = GameManager::getInstance()->getSceneGame();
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
