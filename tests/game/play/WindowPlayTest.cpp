// The real program in real windows of other shapes than the design's (under a virtual X server): the picture
// keeps its proportions between black bars, F11 fills the screen the same way, and the window's size and full
// screen are kept for the next start (the mapping of the mouse through the bars is WindowViewTest's). The shots stay
// under the build tree (tests/game/play-shots/window-*) for review.
#include "RunnerProcess.h"

#include "engine/io/Image.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

struct Shot {
    engine::Image image;
    bool load(const std::filesystem::path& path) { return image.initWithImageFile(path.string()); }
    // The brightest channel of a pixel: 0 in a black bar.
    int level(int x, int y) const {
        const uint8_t* p = image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * image.getBytesPerPixel();
        return std::max({p[0], p[1], p[2]});
    }
    // Whether every pixel of a column (or row) is black.
    bool blackColumn(int x) const {
        for (int y = 0; y < image.getHeight(); y += 7)
            if (level(x, y) > 0) return false;
        return true;
    }
    bool blackRow(int y) const {
        for (int x = 0; x < image.getWidth(); x += 7)
            if (level(x, y) > 0) return false;
        return true;
    }
};

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(WindowPlay, AWideAndATallWindowShowTheWholePictureBetweenBarsAndFullScreenIsKept) {
#ifndef RUNNER_XVFB_RUN
    GTEST_SKIP() << "no xvfb-run in this build";
#else
    TemporaryFolder folder;
    const auto data = folder.path / "data";
    const std::string wideScript = "until 60 popup policy\nwait 0.5\nshot wide\n";
    RunnerProcess wide;
    wide.launcher = {RUNNER_XVFB_RUN, "-a", "-s", "-screen 0 1600x1000x24"};
    ASSERT_TRUE(wide.play("window-wide", data, wideScript, {"--window", "1200x600"}));
    Shot w;
    ASSERT_TRUE(w.load(wide.shots / "wide.png"));
    ASSERT_EQ(w.image.getWidth(), 1200);
    ASSERT_EQ(w.image.getHeight(), 600);
    // 600 high: the picture is 337.5 wide, from x = 431.25 to 768.75.
    EXPECT_TRUE(w.blackColumn(5));
    EXPECT_TRUE(w.blackColumn(429));
    EXPECT_FALSE(w.blackColumn(440));
    EXPECT_FALSE(w.blackColumn(760));
    EXPECT_TRUE(w.blackColumn(771));
    EXPECT_TRUE(w.blackColumn(1194));

    // Tall, then full screen by F11: the screen is wider than the picture, so the bars move to the sides.
    const std::string tallScript = "until 60 popup policy\nwait 0.5\nshot tall\nkey f11\nwait 0.5\nshot full\n";
    RunnerProcess tall;
    tall.launcher = {RUNNER_XVFB_RUN, "-a", "-s", "-screen 0 1000x1400x24"};
    // With no window manager to go full screen for it, the virtual X server leaves an OpenGL drawable at its old
    // size; SDL's software renderer draws into a surface of the new one.
    tall.environment = {"SDL_RENDER_DRIVER=software"};
    ASSERT_TRUE(tall.play("window-tall", data, tallScript, {"--window", "500x1200"}));
    Shot t;
    ASSERT_TRUE(t.load(tall.shots / "tall.png"));
    ASSERT_EQ(t.image.getWidth(), 500);
    ASSERT_EQ(t.image.getHeight(), 1200);
    // 500 wide: the picture is 888.9 high, from y = 155.6 to 1044.4.
    EXPECT_TRUE(t.blackRow(3));
    EXPECT_TRUE(t.blackRow(153));
    EXPECT_FALSE(t.blackRow(165));
    EXPECT_FALSE(t.blackRow(1035));
    EXPECT_TRUE(t.blackRow(1047));
    EXPECT_TRUE(t.blackRow(1196));
    Shot f;
    ASSERT_TRUE(f.load(tall.shots / "full.png"));
    ASSERT_EQ(f.image.getWidth(), 1000);
    ASSERT_EQ(f.image.getHeight(), 1400);
    // 1400 high: the picture is 787.5 wide, from x = 106.25.
    EXPECT_TRUE(f.blackColumn(100));
    EXPECT_FALSE(f.blackColumn(115));
    EXPECT_FALSE(f.blackRow(5));

    // It closed full screen, keeping the windowed size it had.
    const std::string settings = readFile(data / "desktopSettings.txt");
    EXPECT_NE(settings.find("window.width 500\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("window.height 1200\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("window.fullscreen 1\n"), std::string::npos) << settings;
#endif
}

// The same screen in a window drawn by each renderer: OpenGL's shot (read back from the GPU's buffer, bottom row
// first) is the software renderer's picture, up to the rounding of edges and blending. A GL that cannot be had
// says so on stderr (then this machine lacks what scripts/packages/media.txt installs) and draws with software.
TEST(WindowPlay, TheOpenGlRendererShowsWhatTheSoftwareOneDoes) {
#ifndef RUNNER_XVFB_RUN
    GTEST_SKIP() << "no xvfb-run in this build";
#else
    TemporaryFolder folder;
    const std::string script = "until 60 popup policy\nwait 0.5\nshot policy\n";
    Shot shots[2];
    const char* renderers[] = {"software", "gl"};
    for (int i = 0; i < 2; ++i) {
        RunnerProcess run;
        run.launcher = {RUNNER_XVFB_RUN, "-a", "-s", "-screen 0 800x1000x24"};
        ASSERT_TRUE(run.play(std::string("renderer-") + renderers[i], folder.path / renderers[i], script,
                             {"--window", "540x960", "--renderer", renderers[i]}));
        EXPECT_EQ(run.stderrText().find("no OpenGL renderer"), std::string::npos) << run.stderrText();
        ASSERT_TRUE(shots[i].load(run.shots / "policy.png"));
        ASSERT_EQ(shots[i].image.getWidth(), 540);
        ASSERT_EQ(shots[i].image.getHeight(), 960);
    }
    // Pixels further apart than blending's rounding: only along edges, which the two rasterise a little apart.
    int far = 0;
    long long total = 0;
    const size_t bytes = static_cast<size_t>(540) * 960 * shots[0].image.getBytesPerPixel();
    ASSERT_EQ(shots[1].image.getBytesPerPixel(), shots[0].image.getBytesPerPixel());
    for (size_t b = 0; b < bytes; b += shots[0].image.getBytesPerPixel()) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(shots[0].image.getData()[b + c] - shots[1].image.getData()[b + c]);
            worst = std::max(worst, d);
            total += d;
        }
        if (worst > 24) ++far;
    }
    const int pixels = 540 * 960;
    EXPECT_LT(far, pixels / 100) << "of " << pixels << " pixels";
    EXPECT_LT(static_cast<double>(total) / (pixels * 3), 2.0);

    // Without an OpenGL library to load, GL is refused in so many words and the game goes on in software.
    RunnerProcess broken;
    broken.launcher = {RUNNER_XVFB_RUN, "-a", "-s", "-screen 0 800x1000x24"};
    broken.environment = {"SDL_OPENGL_LIBRARY=/nonexistent/libGL.so.1",
                          "SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so.1"};
    ASSERT_TRUE(
        broken.play("renderer-broken-gl", folder.path / "broken", script, {"--window", "540x960", "--renderer", "gl"}));
    EXPECT_NE(broken.stderrText().find("engine: --renderer gl: no OpenGL renderer for the window"), std::string::npos)
        << broken.stderrText();
    Shot fallback;
    ASSERT_TRUE(fallback.load(broken.shots / "policy.png"));
    EXPECT_EQ(fallback.image.getWidth(), 540);
#endif
}
