// The cost of one race frame: the race scene with eight runners, the HUD, the track and the touch particles, the
// player tapping eight times a second and firing the booster, stepped through the director. `BM_RaceFrame` draws
// onto the recording renderer: the game's own work (updates, actions, tree walk, the submission of every draw
// call), without rasterising. `BM_RaceFrameSoftware` draws offscreen with SDL's software renderer at 540 × 960,
// rasterising included, and counts SDL's geometry calls a frame; `BM_RaceFrameWindow` does the same in a window of
// 540 × 960 (on a display only: run it under Xvfb; SDL_RENDER_DRIVER=software picks SDL's software renderer), the
// frame shown each time. One iteration is one frame; a run is 600 frames
// from the start signal.
#include "app/GameScenes.h"
#include "app/SceneGame.h"
#include "race/EightRunnerRoom.h"
#include "race/LayerGame.h"
#include "ui/GameManager.h"
#include "util/CommonUtil.h"

#include "engine/engine.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/HeadlessView.h"
#include "engine/platform/OffscreenView.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/platform/WindowView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

// Runs the race on `view` for the benchmark's frames; `perFrame` after each.
template <typename PerFrame> void runRace(benchmark::State& state, GLView* view, PerFrame perFrame) {
    ::setenv("ENGINE_AUDIO", "silent", 1);
    const auto writable = std::filesystem::temp_directory_path() / "runner-race-bench";
    FileUtils::getInstance()->setSearchPaths({RUNNER_RESOURCE_DIR});
    FileUtils::getInstance()->setWritablePath(writable.string());
    Director* director = Director::getInstance();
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
        perFrame();
        ++frame;
    }
    director->reset();
    std::error_code ec;
    std::filesystem::remove_all(writable, ec);
}

void BM_RaceFrame(benchmark::State& state) {
    Director::getInstance()->reset();
    HeadlessView* view = HeadlessView::create("race", Size(540, 960));
    size_t calls = 0;
    runRace(state, view, [&] { calls = view->getRecordingRenderer().getCalls().size(); });
    state.counters["draws_per_frame"] = benchmark::Counter(static_cast<double>(calls));
}
BENCHMARK(BM_RaceFrame)->Iterations(600)->Repetitions(5)->Unit(benchmark::kMicrosecond);

void BM_RaceFrameSoftware(benchmark::State& state) {
    Director::getInstance()->reset();
    OffscreenView* view = OffscreenView::create("race", Size(540, 960));
    if (!view) {
        state.SkipWithError("no offscreen view");
        return;
    }
    view->retain(); // the director's reset at the end lets go of it
    double calls = 0, quads = 0;
    unsigned frames = 0;
    runRace(state, view, [&] {
        calls += view->getSdlRenderer()->getGeometryCalls();
        quads += view->getSdlRenderer()->getQuadsDrawn();
        ++frames;
    });
    view->release();
    state.counters["draw_calls_per_frame"] = benchmark::Counter(frames ? calls / frames : 0);
    state.counters["quads_per_frame"] = benchmark::Counter(frames ? quads / frames : 0);
}
BENCHMARK(BM_RaceFrameSoftware)->Iterations(600)->Repetitions(5)->Unit(benchmark::kMicrosecond);

void BM_RaceFrameWindow(benchmark::State& state) {
    Director::getInstance()->reset();
    WindowView::Options options;
    options.size = Size(540, 960);
    WindowView* view = std::getenv("DISPLAY") ? WindowView::create("race", Size(540, 960), options) : nullptr;
    if (!view) {
        state.SkipWithError("no display: run under Xvfb");
        return;
    }
    view->retain();
    double calls = 0;
    unsigned frames = 0;
    runRace(state, view, [&] {
        view->pollEvents();
        calls += view->getSdlRenderer()->getGeometryCalls();
        ++frames;
    });
    view->end();
    view->release();
    state.counters["draw_calls_per_frame"] = benchmark::Counter(frames ? calls / frames : 0);
}
BENCHMARK(BM_RaceFrameWindow)->Iterations(600)->Repetitions(5)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
