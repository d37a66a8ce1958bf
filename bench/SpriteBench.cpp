// The cost of the engine over plain SDL for drawing. The scene: 1,000 sprites on four 32 × 32 pictures, each
// running the same move, scale and fade sequence as the node benchmark, drawn offscreen (SDL's software
// renderer on a 540 × 960 surface). "engine" steps the director: actions, the node tree, transforms and the
// renderer. "raw_sdl" is a hand-written loop that animates the same sequence with its own arithmetic and
// issues the same SDL_RenderGeometry call per sprite on the same textures. The closing line prints the ratio
// engine / raw.
#include "engine/engine.h"
#include "engine/platform/OffscreenView.h"
#include "engine/scene/Sprite.h"

#include <SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

using namespace engine;

namespace {

constexpr int kSprites = 1000;
constexpr float kFrame = 1.0f / 60;

std::vector<Texture2D*> makeTextures() {
    std::vector<Texture2D*> textures;
    const Color4B tints[4] = {{250, 80, 80, 255}, {80, 250, 80, 255}, {80, 80, 250, 255}, {240, 240, 90, 255}};
    for (int t = 0; t < 4; ++t) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                const float d = std::hypot(x - 15.5f, y - 15.5f);
                p[0] = tints[t].r, p[1] = tints[t].g, p[2] = tints[t].b;
                p[3] = static_cast<uint8_t>(d < 14 ? 255 : d < 16 ? (16 - d) * 127 : 0);
            }
        Texture2D* texture = Texture2D::createWithSurface(s, "bench-" + std::to_string(t));
        texture->retain();
        textures.push_back(texture);
    }
    return textures;
}

Vec2 basePosition(int i) { return Vec2(static_cast<float>(i * 37 % 540), static_cast<float>(i * 53 % 960)); }

// One shared offscreen view for both runs, so both draw onto the same surface with the same uploads.
struct Fixture {
    OffscreenView* view = nullptr;
    std::vector<Texture2D*> textures;
    Fixture() {
        view = OffscreenView::create("bench", Size(540, 960));
        view->retain();
        view->setDesignResolutionSize(540, 960, ResolutionPolicy::EXACT_FIT);
        textures = makeTextures();
    }
};
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_engine(benchmark::State& state) {
    Fixture& f = fixture();
    Director* director = Director::getInstance();
    director->reset();
    director->setOpenGLView(f.view);
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    for (int i = 0; i < kSprites; ++i) {
        Sprite* sprite = Sprite::createWithTexture(f.textures[static_cast<size_t>(i % 4)]);
        sprite->setPosition(basePosition(i));
        scene->addChild(sprite, i % 7);
        sprite->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.5f, Vec2(10, 5)), ScaleTo::create(0.3f, 1.2f), FadeTo::create(0.4f, 80),
            MoveBy::create(0.5f, Vec2(-10, -5)), Spawn::create(ScaleTo::create(0.3f, 1.0f), FadeIn::create(0.3f)))));
    }
    director->step(kFrame);
    for (auto _ : state) director->step(kFrame);
    director->reset();
}

// The sequence above by hand: offset, scale and opacity at time t of its 2-second loop.
struct Look {
    float dx, dy, scale, opacity;
};
Look lookAt(float t) {
    t = std::fmod(t, 2.0f);
    if (t < 0.5f) return {10 * t / 0.5f, 5 * t / 0.5f, 1, 255};
    if (t < 0.8f) return {10, 5, 1 + 0.2f * (t - 0.5f) / 0.3f, 255};
    if (t < 1.2f) return {10, 5, 1.2f, 255 - 175 * (t - 0.8f) / 0.4f};
    if (t < 1.7f) return {10 - 10 * (t - 1.2f) / 0.5f, 5 - 5 * (t - 1.2f) / 0.5f, 1.2f, 80};
    const float k = (t - 1.7f) / 0.3f;
    return {0, 0, 1.2f - 0.2f * k, 80 + 175 * k};
}

void BM_raw_sdl(benchmark::State& state) {
    Fixture& f = fixture();
    SDL_Renderer* renderer = f.view->getSdlRenderer()->getSdlRenderer();
    std::vector<SDL_Texture*> uploads;
    for (Texture2D* t : f.textures) uploads.push_back(f.view->getSdlRenderer()->textureFor(t));
    // Drawing order: by z (i % 7), then by index, as the scene keeps it.
    std::vector<int> order(kSprites);
    for (int i = 0; i < kSprites; ++i) order[static_cast<size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [](int a, int b) { return a % 7 < b % 7; });
    const int indices[6] = {0, 1, 2, 1, 3, 2};
    float t = 0;
    for (auto _ : state) {
        t += kFrame;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (int i : order) {
            const Look look = lookAt(t);
            const Vec2 p = basePosition(i);
            const float half = 16 * look.scale;
            const float cx = p.x + look.dx, cy = 960 - (p.y + look.dy);
            const SDL_Color c{255, 255, 255, static_cast<uint8_t>(look.opacity)};
            const SDL_Vertex v[4] = {{{cx - half, cy + half}, c, {0, 1}},
                                     {{cx + half, cy + half}, c, {1, 1}},
                                     {{cx - half, cy - half}, c, {0, 0}},
                                     {{cx + half, cy - half}, c, {1, 0}}};
            SDL_RenderGeometry(renderer, uploads[static_cast<size_t>(i % 4)], v, 4, indices, 6);
        }
        SDL_RenderFlush(renderer);
    }
}

// Collects the per-frame times to print the ratio after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

BENCHMARK(BM_engine)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_raw_sdl)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.times.count("BM_engine") && reporter.times.count("BM_raw_sdl"))
        std::printf("engine %.1f us/frame, raw SDL %.1f us/frame, engine / raw = %.3f (goal: at most 1.15)\n",
                    reporter.times["BM_engine"], reporter.times["BM_raw_sdl"],
                    reporter.times["BM_engine"] / reporter.times["BM_raw_sdl"]);
    benchmark::Shutdown();
    return 0;
}
