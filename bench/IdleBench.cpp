// What a screen costs while the player only looks at it: a static dialog (an opaque full-screen background, a
// translucent dimming layer, an opaque panel, twenty icons with transparency and six labels) drawn at 540 × 960,
// offscreen with SDL's software renderer or, with --view=software or --view=gl, in a real window (BenchView.h:
// run it under xvfb-run), one iteration a frame of 1/60 s.
//   at_rest      nothing changes: the frame is skipped after the first
//   redrawn      one label's text changes every frame, so every frame is drawn: what a frame at rest cost before
//                frames were skipped, and what a dialog beside a running animation still costs
// Reported: the process's CPU time per frame (cpu_us; a GL driver's threads included, its work finished before
// the time is read), "cores", that over a frame's budget of 16.7 ms (the share of a core the screen keeps busy at
// 60 frames a second), the share of frames drawn and the geometry calls of a drawn frame. At rest a desktop loop
// does not even step these frames: it waits for an event or the next callback (Director::getTimeAtRest).
#include "BenchView.h"

#include "engine/engine.h"
#include "engine/platform/OffscreenView.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;
bench::ViewKind g_viewKind = bench::ViewKind::OFFSCREEN;

// A picture painted by a function of its pixel; `alpha` false paints every pixel opaque.
Texture2D* paint(int w, int h, bool alpha, const std::string& name) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = static_cast<uint8_t>(40 + x * 150 / w);
            p[1] = static_cast<uint8_t>(60 + y * 150 / h);
            p[2] = 200;
            const float d = std::hypot(x - w / 2.0f, y - h / 2.0f) / (w / 2.0f);
            p[3] = alpha ? static_cast<uint8_t>(d < 0.9f ? 255 : d < 1 ? (1 - d) * 2550 : 0) : 255;
        }
    Texture2D* texture = Texture2D::createWithSurface(s, name);
    texture->retain();
    return texture;
}

void BM_Dialog(benchmark::State& state) {
    const bool redrawn = state.range(0) != 0;
    Director* director = Director::getInstance();
    director->reset();
    SdlRenderer* renderer = nullptr;
    static GLView* view = bench::openView(g_viewKind, renderer);
    if (!view) {
        state.SkipWithError((std::string("no ") + bench::viewName(g_viewKind)).c_str());
        return;
    }
    renderer = view->getRenderer() ? static_cast<SdlRenderer*>(view->getRenderer()) : nullptr;
    view->setDesignResolutionSize(540, 960, ResolutionPolicy::EXACT_FIT);
    director->setOpenGLView(view);
    static Texture2D* background = paint(540, 960, false, "idle-background");
    static Texture2D* panel = paint(460, 600, false, "idle-panel");
    static Texture2D* icon = paint(64, 64, true, "idle-icon");

    Scene* scene = Scene::create();
    director->runWithScene(scene);
    Sprite* back = Sprite::createWithTexture(background);
    back->setPosition(Vec2(270, 480));
    scene->addChild(back);
    scene->addChild(LayerColor::create(Color4B(0, 0, 0, 140)));
    Sprite* board = Sprite::createWithTexture(panel);
    board->setPosition(Vec2(270, 480));
    scene->addChild(board);
    for (int i = 0; i < 20; ++i) {
        Sprite* s = Sprite::createWithTexture(icon);
        s->setPosition(Vec2(100.0f + (i % 5) * 85, 300.0f + (i / 5) * 90));
        scene->addChild(s);
    }
    std::vector<Label*> labels;
    for (int i = 0; i < 6; ++i) {
        Label* label = Label::createWithTTF("Label " + std::to_string(i), RUNNER_FONT, 28);
        label->setPosition(Vec2(270, 720.0f - i * 40));
        scene->addChild(label);
        labels.push_back(label);
    }
    for (int i = 0; i < 10; ++i) director->step(kFrame);

    const unsigned drawnBefore = director->getDrawnFrames(), framesBefore = director->getTotalFrames();
    int64_t n = 0;
    unsigned calls = 0;
    const double cpuBefore = bench::processCpuMicros();
    for (auto _ : state) {
        if (redrawn) labels[0]->setString(n % 2 ? "Label 0" : "Label 0.");
        director->step(kFrame);
        bench::finish(renderer->getSdlRenderer());
        if (renderer->getGeometryCalls()) calls = renderer->getGeometryCalls();
        ++n;
    }
    const double cpu = (bench::processCpuMicros() - cpuBefore) / std::max<int64_t>(n, 1);
    const double frames = director->getTotalFrames() - framesBefore;
    state.counters["drawn_share"] = frames > 0 ? (director->getDrawnFrames() - drawnBefore) / frames : 0;
    state.counters["cpu_us"] = cpu;
    state.counters["cores"] = cpu / (1e6 / 60);
    state.counters["calls"] = calls;
    state.SetLabel(bench::viewName(g_viewKind));
    director->reset();
}

} // namespace

BENCHMARK(BM_Dialog)->ArgName("redrawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!bench::takeViewFlag(argc, argv, g_viewKind)) {
        std::fprintf(stderr, "idle_bench: --view takes offscreen, software or gl\n");
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
