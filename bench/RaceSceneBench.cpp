// The game's own cost of one race frame: the race scene with eight runners, the HUD, the track and the touch
// particles, the player tapping eight times a second and firing the booster, stepped through the director
// onto the recording renderer. That counts the updates, actions, tree walk and the submission of every draw
// call, and leaves out rasterising (SDL's job, measured by sprite_bench). One iteration is one frame; a run is
// 600 frames from the start signal. With --view=offscreen, --view=software or --view=gl (BenchView.h; the
// windows under xvfb-run) the frames are drawn for real, and cpu_us is the process's CPU time a frame,
// rasterising and a GL driver's threads included.
#include "app/GameScenes.h"
#include "app/SceneGame.h"
#include "race/EightRunnerRoom.h"
#include "race/LayerGame.h"
#include "ui/GameManager.h"
#include "util/CommonUtil.h"

#include "BenchView.h"

#include "engine/engine.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/HeadlessView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace engine;

namespace {

bool g_drawn = false; // else the recording renderer
bench::ViewKind g_viewKind = bench::ViewKind::OFFSCREEN;

void BM_RaceFrame(benchmark::State& state) {
    ::setenv("ENGINE_AUDIO", "silent", 1);
    const auto writable = std::filesystem::temp_directory_path() / "runner-race-bench";
    FileUtils::getInstance()->setSearchPaths({RUNNER_RESOURCE_DIR});
    FileUtils::getInstance()->setWritablePath(writable.string());
    Director* director = Director::getInstance();
    director->reset();
    HeadlessView* headless = nullptr;
    SdlRenderer* renderer = nullptr;
    static GLView* drawn = g_drawn ? bench::openView(g_viewKind, renderer) : nullptr;
    if (g_drawn && !drawn) {
        state.SkipWithError((std::string("no ") + bench::viewName(g_viewKind)).c_str());
        return;
    }
    GLView* view = drawn ? drawn : (headless = HeadlessView::create("race", Size(540, 960)));
    if (drawn) renderer = static_cast<SdlRenderer*>(drawn->getRenderer());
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
    unsigned calls = 0;
    const double cpuBefore = bench::processCpuMicros();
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
        if (renderer) {
            bench::finish(renderer->getSdlRenderer());
            calls = renderer->getGeometryCalls();
        }
        ++frame;
    }
    state.counters["cpu_us"] = (bench::processCpuMicros() - cpuBefore) / std::max(frame, 1);
    state.counters["draws_per_frame"] =
        benchmark::Counter(static_cast<double>(headless ? headless->getRecordingRenderer().getCalls().size() : calls));
    state.SetLabel(drawn ? bench::viewName(g_viewKind) : "recorded");
    director->reset();
    std::error_code ec;
    std::filesystem::remove_all(writable, ec);
}
BENCHMARK(BM_RaceFrame)->Iterations(600)->Repetitions(5)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) g_drawn = g_drawn || std::string(argv[i]).rfind("--view=", 0) == 0;
    if (!bench::takeViewFlag(argc, argv, g_viewKind)) {
        std::fprintf(stderr, "race_scene_bench: --view takes offscreen, software or gl\n");
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
