// The desktop window on SDL's dummy video driver (no display needed): the letterbox that keeps the design's
// proportions in a window of any shape, touches mapped through it, full screen, the wheel, keys, the
// window's place and size kept in the desktop settings file, and the background hooks a phone's pause reaches.
#include "engine/platform/WindowView.h"
#include "../EngineTest.h"
#include "ScriptTestFolder.h"
#include "engine/platform/Application.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <sstream>

using namespace engine;

namespace {

constexpr float kDesignW = 540, kDesignH = 960;

// Counts the hooks the window calls.
class CountingApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0, foreground = 0;
};

SDL_Event mouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode place, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = place;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

} // namespace

class WindowViewTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    }
    void TearDown() override {
        Director::getInstance()->reset();
        Director::getInstance()->setOpenGLView(nullptr);
        EngineTest::TearDown();
    }

    // A window of `size` showing the design area; a full-design listener records the touches and keys.
    WindowView* open(WindowView::Options options) {
        WindowView* view = WindowView::create("test", Size(kDesignW, kDesignH), options);
        if (!view) return nullptr;
        view->setDesignResolutionSize(kDesignW, kDesignH, ResolutionPolicy::EXACT_FIT);
        Director::getInstance()->setOpenGLView(view);
        Scene* scene = runScene();
        auto* touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](Touch* t, Event*) {
            began.push_back(t->getLocation());
            return true;
        };
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode k, Event*) { pressed.push_back(k); };
        auto* dispatcher = Director::getInstance()->getEventDispatcher();
        dispatcher->addEventListenerWithSceneGraphPriority(touches, scene);
        dispatcher->addEventListenerWithSceneGraphPriority(keys, scene);
        return view;
    }
    WindowView* open(const Size& size) {
        WindowView::Options options;
        options.size = size;
        return open(options);
    }

    // The window's events, then one frame for what they queued.
    static void pump(WindowView* view) {
        view->pollEvents();
        frames(1);
    }
    static void feed(WindowView* view, SDL_Event e) {
        view->handleEvent(e);
        frames(1);
    }
    // Presses and lets go at a window point; the design point the listener heard.
    Vec2 touchAt(WindowView* view, int x, int y) {
        began.clear();
        view->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, x, y));
        view->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, x, y));
        frames(1);
        return began.empty() ? Vec2(-9999, -9999) : began.front();
    }

    std::vector<Vec2> began;
    std::vector<KeyCode> pressed;
};

// A window of any shape shows the whole design area at its proportions, centred between bars; the corners of
// that area are the design's corners, and a touch in a bar lands outside the design.
TEST_F(WindowViewTest, TouchesAtTheCornersOfTheLetterboxAreTheDesignsCorners) {
    struct Case {
        const char* shape;
        int width, height;
        int left, top, right, bottom; // the design area in the window
    };
    const Case cases[] = {
        {"wide: bars at the sides", 1000, 480, 365, 0, 635, 480},
        {"tall: bars above and below", 360, 1280, 0, 320, 360, 960},
        {"the design's proportions: no bars", 270, 480, 0, 0, 270, 480},
    };
    WindowView* view = open(Size(600, 600));
    ASSERT_NE(view, nullptr) << SDL_GetError();
    for (const Case& c : cases) {
        SDL_SetWindowSize(view->getSdlWindow(), c.width, c.height);
        pump(view);
        ASSERT_EQ(view->getFrameSize(), Size(static_cast<float>(c.width), static_cast<float>(c.height))) << c.shape;
        EXPECT_EQ(touchAt(view, c.left, c.top), Vec2(0, kDesignH)) << c.shape;
        EXPECT_EQ(touchAt(view, c.right, c.top), Vec2(kDesignW, kDesignH)) << c.shape;
        EXPECT_EQ(touchAt(view, c.left, c.bottom), Vec2(0, 0)) << c.shape;
        EXPECT_EQ(touchAt(view, c.right, c.bottom), Vec2(kDesignW, 0)) << c.shape;
        const Vec2 middle = touchAt(view, (c.left + c.right) / 2, (c.top + c.bottom) / 2);
        EXPECT_NEAR(middle.x, kDesignW / 2, 1) << c.shape;
        EXPECT_NEAR(middle.y, kDesignH / 2, 1) << c.shape;
        if (c.left > 0) {
            EXPECT_LT(touchAt(view, c.left / 2, c.height / 2).x, 0) << c.shape;
        }
        if (c.top > 0) {
            EXPECT_GT(touchAt(view, c.width / 2, c.top / 2).y, kDesignH) << c.shape;
        }
    }
}

// What a frame draws in a wide window: the design area unstretched in the middle, black bars beside it.
TEST_F(WindowViewTest, TheDesignAreaIsDrawnUnstretchedBetweenBlackBars) {
    WindowView* view = open(Size(1000, 480));
    ASSERT_NE(view, nullptr) << SDL_GetError();
    Director::getInstance()->getRunningScene()->addChild(LayerColor::create(Color4B(0, 200, 0, 255)));
    ScriptTestFolder temporary;
    const std::filesystem::path& folder = temporary.path();
    bool saved = false;
    view->requestCapture((folder / "wide.png").string(), [&](bool ok) { saved = ok; });
    frames(1);
    ASSERT_TRUE(saved);
    SDL_Surface* shot = IMG_Load((folder / "wide.png").string().c_str());
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->w, 1000);
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(shot);
    ASSERT_NE(pixels, nullptr);
    const auto* row = static_cast<const uint8_t*>(pixels->pixels) + static_cast<size_t>(pixels->pitch) * 240;
    auto green = [&](int x) { return static_cast<unsigned>(row[static_cast<size_t>(x) * 4 + 1]); };
    EXPECT_EQ(green(10), 0u);    // the left bar
    EXPECT_EQ(green(364), 0u);   // just before the design area
    EXPECT_EQ(green(366), 200u); // inside it
    EXPECT_EQ(green(634), 200u);
    EXPECT_EQ(green(636), 0u); // the right bar
    EXPECT_EQ(green(990), 0u);
    SDL_FreeSurface(pixels);
}

// F11 and Alt+Enter go to the window, never to the game; full screen keeps the proportions too.
TEST_F(WindowViewTest, FullScreenKeysToggleTheWindowAndTouchesFollowTheNewShape) {
    WindowView* view = open(Size(540, 960));
    ASSERT_NE(view, nullptr) << SDL_GetError();
    ASSERT_FALSE(view->isFullScreen());
    feed(view, keyEvent(SDL_KEYDOWN, SDLK_F11, SDL_SCANCODE_F11));
    feed(view, keyEvent(SDL_KEYUP, SDLK_F11, SDL_SCANCODE_F11));
    pump(view);
    ASSERT_TRUE(view->isFullScreen());
    // The dummy screen is 1024 × 768: the design area is 432 wide, from x = 296.
    EXPECT_EQ(view->getFrameSize(), Size(1024, 768));
    EXPECT_EQ(touchAt(view, 296, 0), Vec2(0, kDesignH));
    EXPECT_EQ(touchAt(view, 728, 768), Vec2(kDesignW, 0));

    feed(view, keyEvent(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT));
    feed(view, keyEvent(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT));
    pump(view);
    EXPECT_FALSE(view->isFullScreen());
    EXPECT_TRUE(pressed.empty());

    // A plain Enter is the game's.
    feed(view, keyEvent(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN));
    EXPECT_EQ(pressed, std::vector<KeyCode>{KeyCode::ENTER});
}

// A held key repeats in SDL; the game hears one press. While the text dialog types, letters are its.
TEST_F(WindowViewTest, AHeldKeyIsOnePressAndTypingKeepsTheLettersFromTheGame) {
    WindowView* view = open(Size(540, 960));
    ASSERT_NE(view, nullptr) << SDL_GetError();
    feed(view, keyEvent(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE));
    for (int i = 0; i < 10; ++i) feed(view, keyEvent(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, 1));
    feed(view, keyEvent(SDL_KEYDOWN, SDLK_5, SDL_SCANCODE_5));
    EXPECT_EQ(pressed, (std::vector<KeyCode>{KeyCode::SPACE, KeyCode::NUM_5}));

    pressed.clear();
    std::string typed;
    WindowView::TextInputHandler handler;
    handler.insert = [&](const std::string& text) { typed += text; };
    view->setTextInputHandler(handler);
    feed(view, keyEvent(SDL_KEYDOWN, SDLK_b, SDL_SCANCODE_B));
    feed(view, keyEvent(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE));
    feed(view, keyEvent(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
    EXPECT_EQ(pressed, std::vector<KeyCode>{KeyCode::BACK});
    view->setTextInputHandler({});
}

TEST_F(WindowViewTest, TheWheelArrivesAtTheDesignPointUnderTheMouse) {
    WindowView* view = open(Size(1000, 480));
    ASSERT_NE(view, nullptr) << SDL_GetError();
    std::vector<std::pair<Vec2, Vec2>> wheels;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onScroll = [&](const Vec2& at, const Vec2& amount) {
        wheels.emplace_back(at, amount);
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;
    e.wheel.mouseX = 365;
    e.wheel.mouseY = 480;
    feed(view, e);
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED; // "natural" scrolling: SDL reports it turned round
    e.wheel.y = 1;
    feed(view, e);
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(wheels[0].first, Vec2(0, 0));
    EXPECT_EQ(wheels[0].second, Vec2(0, -2));
    EXPECT_EQ(wheels[1].second, Vec2(0, -1));
}

// The window comes back where and as large as it was, unless that is no longer on a screen.
TEST_F(WindowViewTest, ThePlaceAndSizeAreKeptInTheDesktopSettingsFile) {
    ScriptTestFolder temporary;
    const std::filesystem::path& folder = temporary.path();
    const std::filesystem::path settings = folder / DesktopSettings::kFileName;
    WindowView::Options options;
    options.settingsPath = settings.string();
    {
        WindowView* view = open(options);
        ASSERT_NE(view, nullptr) << SDL_GetError();
        SDL_SetWindowSize(view->getSdlWindow(), 700, 500);
        SDL_SetWindowPosition(view->getSdlWindow(), 40, 30);
        pump(view);
        view->end();
        Director::getInstance()->setOpenGLView(nullptr);
    }
    EXPECT_EQ(readFile(settings), "window.x 40\nwindow.y 30\nwindow.width 700\nwindow.height 500\n"
                                  "window.fullscreen 0\nwindow.maximized 0\n");
    {
        WindowView* view = open(options);
        ASSERT_NE(view, nullptr);
        int x = 0, y = 0;
        SDL_GetWindowPosition(view->getSdlWindow(), &x, &y);
        EXPECT_EQ(view->getFrameSize(), Size(700, 500));
        EXPECT_EQ(x, 40);
        EXPECT_EQ(y, 30);
        // Closed full screen: it opens full screen, and remembers the windowed size for leaving it.
        view->toggleFullScreen();
        view->end();
        Director::getInstance()->setOpenGLView(nullptr);
    }
    EXPECT_EQ(DesktopSettings::load(settings.string())->fullScreen, true);
    EXPECT_EQ(DesktopSettings::load(settings.string())->width, 700);
    {
        WindowView* view = open(options);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isFullScreen());
        Director::getInstance()->setOpenGLView(nullptr);
    }

    // A screen that is gone (the window was on a second monitor): centred on the one there is.
    std::ofstream(settings) << "window.x 5000\nwindow.y -3000\nwindow.width 600\nwindow.height 400\n";
    WindowView* view = open(options);
    ASSERT_NE(view, nullptr);
    int x = 0, y = 0;
    SDL_GetWindowPosition(view->getSdlWindow(), &x, &y);
    EXPECT_EQ(view->getFrameSize(), Size(600, 400));
    EXPECT_EQ(x, (1024 - 600) / 2);
    EXPECT_EQ(y, (768 - 400) / 2);
}

// A phone's pause and resume come as SDL's app events (SDL's activity sends them); minimising a window too.
TEST_F(WindowViewTest, PauseAndResumeReachTheAppsBackgroundAndForegroundHooksOnce) {
    CountingApp app;
    WindowView* view = open(Size(540, 960));
    ASSERT_NE(view, nullptr);
    SDL_Event e{};
    for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND, SDL_APP_WILLENTERBACKGROUND}) {
        e.type = type;
        view->handleEvent(e);
    }
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 0);
    for (Uint32 type : {SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND}) {
        e.type = type;
        view->handleEvent(e);
    }
    EXPECT_EQ(app.foreground, 1);
}

// Text is rasterised at the window's pixels per point (to the nearest half), laid out the same in points.
TEST_F(WindowViewTest, TextIsDrawnAtTheWindowsPixelSizeAndLaidOutTheSame) {
    const auto saved = FileUtils::getInstance()->getSearchPaths();
    FileUtils::getInstance()->setSearchPaths({RUNNER_RESOURCE_DIR});
    WindowView* view = open(Size(540, 960));
    ASSERT_NE(view, nullptr);
    auto* label = Label::createWithTTF("달리기 한판!", "font/BM-HANNA.ttf", 40);
    label->enableOutline(Color4B::BLACK, 2);
    label->setPosition(Vec2(270, 480));
    Director::getInstance()->getRunningScene()->addChild(label);
    frames(1);
    const Size points = label->getContentSize();
    ASSERT_GT(points.width, 100);
    EXPECT_EQ(label->getTexture()->getPixelsWide(), static_cast<int>(points.width));
    struct Case {
        int width, height;
        float scale;
    };
    // 1.1 stays at 1; 1.6 is drawn at 1.5, 2 at 2.
    for (const Case& c : {Case{594, 1056, 1}, Case{864, 1536, 1.5f}, Case{1080, 1920, 2}, Case{540, 960, 1}}) {
        SDL_SetWindowSize(view->getSdlWindow(), c.width, c.height);
        pump(view);
        EXPECT_EQ(label->getContentSize(), points) << c.width;
        EXPECT_NEAR(label->getTexture()->getPixelsWide(), points.width * c.scale, 1) << c.width;
        EXPECT_NEAR(label->getTexture()->getPixelsHigh(), points.height * c.scale, 1) << c.width;
    }
    FileUtils::getInstance()->setSearchPaths(saved);
}
