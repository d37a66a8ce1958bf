/*
 * Lets a test check real pixels: the fixture draws its scene offscreen and reads colours back. A
 * test paints its input pictures, hangs nodes on `scene`, calls draw() and compares at() with
 * near(). The director, texture cache and file utilities are shared between tests, so TearDown has
 * to undo what was set on them.
 */
#pragma once

#include "EngineTest.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/OffscreenView.h"
#include "engine/scene/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <functional>
#include <string>

// A running scene on a 540 × 960 offscreen view (one pixel per design point), with a temporary folder in the
// search paths where a test paints its own small pictures.
class DrawingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        view = engine::OffscreenView::create("test", engine::Size(540, 960));
        // A fatal failure in SetUp keeps the test body from running, so tests can use `view`
        // without checking it.
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(540, 960, engine::ResolutionPolicy::EXACT_FIT);
        engine::Director::getInstance()->setOpenGLView(view);
        // Process id and test name keep test runs that go on side by side out of each other's
        // folders.
        folder =
            std::filesystem::temp_directory_path() / ("engine-drawing-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        // Read before the next line replaces the list, because TearDown puts it back.
        savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({folder.string(), RUNNER_RESOURCE_DIR});
        scene = runScene();
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
        engine::FileUtils::getInstance()->setResourceReader({});
        std::filesystem::remove_all(folder);
    }

    // Paints a w × h picture pixel by pixel (rows from the top) and saves it as PNG under `name`.
    void paint(const std::string& name, int w, int h, const std::function<engine::Color4B(int x, int y)>& pixel) {
        // RGBA32 means the bytes r, g, b, a in memory order on any machine, so they can be written
        // by index.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                engine::Color4B c = pixel(x, y);
                // Rows lie `pitch` bytes apart, which may exceed w * 4. With a pitch of 12, pixel
                // (2, 1) starts at byte 12 + 8 = 20.
                auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        ASSERT_EQ(IMG_SavePNG(s, (folder / name).c_str()), 0);
        SDL_FreeSurface(s);
    }
    void paintSolid(const std::string& name, int w, int h, engine::Color4B c) {
        paint(name, w, h, [c](int, int) { return c; });
    }

    engine::Color4B at(float x, float y) { return view->getPixelAt(engine::Vec2(x, y)); }
    // Steps a whole frame, so running actions move on by 1/60 s as well.
    static void draw() { frames(1); }

    engine::OffscreenView* view = nullptr;
    engine::Scene* scene = nullptr;
    std::filesystem::path folder;
    std::vector<std::string> savedPaths;
};

// Colours compared channel by channel within a small tolerance (blending rounds).
inline ::testing::AssertionResult near(const engine::Color4B& got, const engine::Color4B& want, int tolerance = 3) {
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    // Alpha is not compared. With a tolerance of 3, 131 passes for a wanted 128 and 132 does not.
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b))
        return ::testing::AssertionFailure()
               << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << "), want (" << int(want.r)
               << ", " << int(want.g) << ", " << int(want.b) << ")";
    return ::testing::AssertionSuccess();
}
