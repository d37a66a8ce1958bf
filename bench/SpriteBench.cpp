// The engine's cost over plain SDL for drawing moving sprites, offscreen (SDL's software renderer on a 540 × 960
// surface) or, with --view=software or --view=gl, in a 540 × 960 window (BenchView.h: run it under xvfb-run). Three
// scenes, reported apart because SDL rasterises them at very different speeds: opaque unscaled sprites, translucent
// ones (opacity 128) and scaled ones (1.25); 100, 1,000 and 5,000 sprites each. Every sprite moves back and forth (two
// MoveBy, repeated for ever) on one of four 32 × 32 pictures, one picture per z layer, so that sprites of one picture
// follow each other in drawing order as in a real scene.
//
// One iteration draws one animation frame three ways, back to back:
//   engine      Director::step: actions, the node tree and transforms, the renderer (batched)
//   raw_each    a plain hand-written loop: clear, one SDL_RenderCopyF per sprite (its rectangle), flush
//   raw_batch   a loop of geometry, one SDL_RenderGeometry per run of sprites on the same picture (as the engine)
// The raw loops draw the frame the engine has just animated: they take the sprites' positions (copied outside
// their timing, so they pay nothing for animation) and compute the rectangles their own way, from the position
// and the picture's size; all three should draw the same pixels, and the program checks that before timing and
// says so. The two raw loops take
// turns going first. The closing lines print engine / raw_each and engine / raw_batch, the goals last.
// Times are the process's CPU time (a GL driver's threads included), each side finished (and, in a window,
// presented) before its time is read.
#include "BenchView.h"

#include "engine/engine.h"
#include "engine/platform/OffscreenView.h"
#include "engine/scene/Sprite.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kLayers = 7;
enum Kind { OPAQUE, TRANSLUCENT, SCALED };
const char* const kKindNames[] = {"opaque", "translucent", "scaled"};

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

Vec2 basePosition(int i) {
    return Vec2(static_cast<float>(i * 37 % 540), static_cast<float>(i * 53 % 960));
}

bench::ViewKind g_viewKind = bench::ViewKind::OFFSCREEN;

double microsSince(double start) {
    return bench::processCpuMicros() - start;
}

// The view all three share, so they draw onto one output with the same uploads.
struct Fixture {
    GLView* view = nullptr;
    SdlRenderer* renderer = nullptr;
    std::vector<Texture2D*> textures;
    Fixture() {
        view = bench::openView(g_viewKind, renderer);
        if (!view) return;
        view->setDesignResolutionSize(540, 960, ResolutionPolicy::EXACT_FIT);
        textures = makeTextures();
    }
};
Fixture& fixture() {
    static Fixture f;
    return f;
}

// The hand-written side: sprites in drawing order (by layer, then by index, as the scene keeps them).
class RawLoop {
public:
    RawLoop(Fixture& f, int count, Kind kind) : _renderer(f.renderer->getSdlRenderer()) {
        for (Texture2D* t : f.textures) _uploads.push_back(f.renderer->textureFor(t));
        for (int i = 0; i < count; ++i) _order.push_back(i);
        std::stable_sort(_order.begin(), _order.end(), [](int a, int b) { return a % kLayers < b % kLayers; });
        _positions.resize(static_cast<size_t>(count));
        _vertices.resize(static_cast<size_t>(count) * 4);
        for (int q = 0; q < count; ++q)
            for (int k : {0, 1, 2, 1, 3, 2}) _indices.push_back(q * 4 + k);
        _scale = kind == SCALED ? 1.25f : 1.0f;
        _alpha = kind == TRANSLUCENT ? 128 : 255;
    }
    std::vector<Vec2>& positions() { return _positions; }
    // Shows the frame in a window (as the engine's step does) and waits for the drawing to be done.
    void end(bool present) {
        if (present) SDL_RenderPresent(_renderer);
        bench::finish(_renderer);
    }

    void drawEach() {
        begin();
        for (SDL_Texture* t : _uploads) SDL_SetTextureAlphaMod(t, _alpha);
        for (size_t n = 0; n < _order.size(); ++n) {
            const int i = _order[n];
            const SDL_FRect r = rect(_positions[static_cast<size_t>(i)]);
            SDL_RenderCopyF(_renderer, texture(i), nullptr, &r);
        }
        SDL_RenderFlush(_renderer);
        for (SDL_Texture* t : _uploads) SDL_SetTextureAlphaMod(t, 255);
    }
    void drawBatched() {
        begin();
        size_t runStart = 0;
        for (size_t n = 0; n < _order.size(); ++n) {
            const int i = _order[n];
            corners(_positions[static_cast<size_t>(i)], &_vertices[n * 4]);
            const bool last = n + 1 == _order.size() || texture(_order[n + 1]) != texture(i);
            if (!last) continue;
            const int quads = static_cast<int>(n + 1 - runStart);
            SDL_RenderGeometry(_renderer, texture(i), &_vertices[runStart * 4], quads * 4, _indices.data(), quads * 6);
            runStart = n + 1;
        }
        SDL_RenderFlush(_renderer);
    }

private:
    void begin() {
        SDL_RenderSetClipRect(_renderer, nullptr);
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
    }
    SDL_Texture* texture(int i) const { return _uploads[static_cast<size_t>(i % kLayers % 4)]; }
    // The sprite's rectangle in pixels, y down, from its position and its picture's size alone (the anchor in the
    // middle): what a hand-written game would compute.
    SDL_FRect rect(const Vec2& p) const {
        const float w = 32 * _scale, h = 32 * _scale;
        const float bottom = 960 - (p.y - h / 2);
        return SDL_FRect{p.x - w / 2, bottom - h, w, h};
    }
    // The rectangle as geometry. SDL measures the quad as the difference of its edges and truncates it, so the far
    // edges are nudged until the difference is the size (a hair under it would draw a pixel short, scaled).
    void corners(const Vec2& p, SDL_Vertex* v) const {
        const SDL_FRect r = rect(p);
        float x1 = r.x + r.w, y1 = r.y + r.h;
        while (x1 - r.x < r.w) x1 = std::nextafter(x1, HUGE_VALF);
        float y0 = y1 - r.h;
        while (y1 - y0 < r.h) y0 = std::nextafter(y0, -HUGE_VALF);
        const SDL_Color c{255, 255, 255, _alpha};
        v[0] = SDL_Vertex{{r.x, y1}, c, {0, 1}};
        v[1] = SDL_Vertex{{x1, y1}, c, {1, 1}};
        v[2] = SDL_Vertex{{r.x, y0}, c, {0, 0}};
        v[3] = SDL_Vertex{{x1, y0}, c, {1, 0}};
    }

    SDL_Renderer* _renderer;
    std::vector<SDL_Texture*> _uploads;
    std::vector<int> _order;
    std::vector<Vec2> _positions;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    float _scale = 1;
    uint8_t _alpha = 255;
};

size_t differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        if (!std::equal(&a[i], &a[i] + 4, &b[i])) ++n;
    return n;
}

void BM_Sprites(benchmark::State& state) {
    const Kind kind = static_cast<Kind>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    Fixture& f = fixture();
    if (!f.view) {
        state.SkipWithError((std::string("no ") + bench::viewName(g_viewKind)).c_str());
        return;
    }
    const bool window = g_viewKind != bench::ViewKind::OFFSCREEN;
    SDL_Renderer* sdl = f.renderer->getSdlRenderer();
    Director* director = Director::getInstance();
    director->reset();
    director->setOpenGLView(f.view);
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    std::vector<Sprite*> sprites;
    for (int i = 0; i < count; ++i) {
        Sprite* sprite = Sprite::createWithTexture(f.textures[static_cast<size_t>(i % kLayers % 4)]);
        sprite->setPosition(basePosition(i));
        if (kind == SCALED) sprite->setScale(1.25f);
        if (kind == TRANSLUCENT) sprite->setOpacity(128);
        scene->addChild(sprite, i % kLayers);
        // Each sprite starts at its own point of the loop, so that the scene always moves by fractions of a pixel.
        sprite->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.7f, Vec2(13, 7)), MoveBy::create(0.7f, Vec2(-13, -7)))));
        sprites.push_back(sprite);
    }
    RawLoop raw(f, count, kind);
    auto takePositions = [&] {
        for (int i = 0; i < count; ++i)
            raw.positions()[static_cast<size_t>(i)] = sprites[static_cast<size_t>(i)]->getPosition();
    };
    for (int i = 0; i < 20; ++i) director->step(kFrame);

    // The same pixels three ways, checked on one frame before timing (read before a window shows it).
    director->step(kFrame);
    director->drawScene(*f.renderer);
    const std::vector<uint8_t> engineFrame = bench::readPixels(sdl);
    takePositions();
    raw.drawEach();
    const size_t eachOff = differingPixels(engineFrame, bench::readPixels(sdl));
    raw.drawBatched();
    const size_t batchOff = differingPixels(engineFrame, bench::readPixels(sdl));
    if (window) SDL_RenderPresent(sdl);
    // GL rasterises SDL's rectangle copies and its geometry a little apart; the label says so.
    if ((eachOff || batchOff) && g_viewKind != bench::ViewKind::GL_WINDOW)
        state.SkipWithError(
            ("raw loops draw other pixels: " + std::to_string(eachOff) + " / " + std::to_string(batchOff)).c_str());

    double each = 0, batched = 0;
    unsigned calls = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const double start = bench::processCpuMicros();
        director->step(kFrame);
        bench::finish(sdl);
        const double engine = microsSince(start);
        calls = f.renderer->getGeometryCalls();
        takePositions();
        for (int turn = 0; turn < 2; ++turn) {
            const double rawStart = bench::processCpuMicros();
            if ((turn == 0) == (frames % 2 == 0)) {
                raw.drawEach();
                raw.end(window);
                each += microsSince(rawStart);
            } else {
                raw.drawBatched();
                raw.end(window);
                batched += microsSince(rawStart);
            }
        }
        state.SetIterationTime(engine / 1e6);
        ++frames;
    }
    state.counters["raw_each_us"] = benchmark::Counter(each, benchmark::Counter::kAvgIterations);
    state.counters["raw_batch_us"] = benchmark::Counter(batched, benchmark::Counter::kAvgIterations);
    state.counters["engine_calls"] = benchmark::Counter(calls);
    state.SetLabel(std::string(kKindNames[kind]) + (eachOff || batchOff ? ", pixels differ" : ", same pixels"));
    director->reset();
}

// Per-frame times of each run, for the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Row {
        std::string label;
        int64_t count;
        double engine, each, batched;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0 || run.error_occurred) continue;
            const std::string& args = run.run_name.args; // "kind/count"
            const auto slash = args.find('/');
            if (slash == std::string::npos) continue;
            Row row{kKindNames[std::stoi(args.substr(0, slash))], std::stoll(args.substr(slash + 1)),
                    run.GetAdjustedRealTime(), run.counters.at("raw_each_us"), run.counters.at("raw_batch_us")};
            rows.push_back(row);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::vector<Row> rows;
};

} // namespace

BENCHMARK(BM_Sprites)
    ->ArgsProduct({{OPAQUE, TRANSLUCENT, SCALED}, {100, 1000, 5000}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!bench::takeViewFlag(argc, argv, g_viewKind)) {
        std::fprintf(stderr, "sprite_bench: --view takes offscreen, software or gl\n");
        return 2;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf(
        "\n%s; per frame (us of CPU): engine, raw one call a sprite, raw batched; engine / each, engine / batched\n",
        bench::viewName(g_viewKind));
    std::string goals;
    for (const auto& r : reporter.rows) {
        std::printf("%-12s %5lld sprites: %9.1f %9.1f %9.1f   %.3f  %.3f\n", r.label.c_str(),
                    static_cast<long long>(r.count), r.engine, r.each, r.batched, r.engine / r.each,
                    r.engine / r.batched);
        if (r.label == std::string("opaque") && r.count >= 1000) {
            // On GL SDL merges one-call-a-sprite loops itself, so the engine's batching must at least keep up; on
            // software the engine's animation and tree may cost a tenth over the plain loop.
            const double goal = g_viewKind == bench::ViewKind::GL_WINDOW ? 1.0 : 1.1;
            char line[160];
            std::snprintf(line, sizeof line,
                          "opaque %lld: engine / each = %.3f (goal at most %.1f), engine / batched = %.3f (goal at "
                          "most 1.15)\n",
                          static_cast<long long>(r.count), r.engine / r.each, goal, r.engine / r.batched);
            goals += line;
        }
    }
    std::printf("%s", goals.c_str());
    benchmark::Shutdown();
    return 0;
}
