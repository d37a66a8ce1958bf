/*
 * Plays short scripts through a driver on a director that is stepped by hand, and checks what the
 * scene heard, on which frame, and how the run ended. The fixture's listeners write touches and
 * keys into a shared log, each entry stamped with the director's frame number. Most tests go
 * through play, which parses the text, lets the test install hooks or limits, starts the driver
 * and steps until the director ends. The exit code and error message are then read from the
 * driver. Tests that run several scripts call SetUp again before each one, so frame numbers start
 * over.
 */
#include "engine/platform/ScriptDriver.h"

#include "../EngineTest.h"
#include "ScriptTestFolder.h"
#include "engine/event/KeyNames.h"
#include "engine/platform/OffscreenView.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

using namespace engine;

// A headless director with a scene whose full-screen listeners write what they hear, and on which frame.
class ScriptDriverTest : public EngineTest {
protected:
    // Also called by the tests themselves between scripts. It does not clear the log, so a test
    // that counts log entries over several scripts has to clear it.
    void SetUp() override {
        EngineTest::SetUp();
        // The view is as large as the design size, so here a script's point and a view's point
        // have the same numbers.
        useView(HeadlessView::create("test", Size(540, 960)));
        scene = runScene();
        Node* node = Node::create();
        node->setContentSize(Size(540, 960));
        scene->addChild(node);
        auto* touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](Touch* t, Event*) {
            hear("began", t);
            return true;
        };
        touches->onTouchMoved = [this](Touch* t, Event*) { hear("moved", t); };
        touches->onTouchEnded = [this](Touch* t, Event*) { hear("ended", t); };
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode k, Event*) { hearKey("down", k); };
        keys->onKeyReleased = [this](KeyCode k, Event*) { hearKey("up", k); };
        auto* dispatcher = Director::getInstance()->getEventDispatcher();
        // Both listeners hang on the node, which covers the whole design area, so a tap anywhere
        // in a script reaches the log.
        dispatcher->addEventListenerWithSceneGraphPriority(touches, node);
        dispatcher->addEventListenerWithSceneGraphPriority(keys, node);
    }

    static void useView(GLView* view) {
        // Views of different sizes share one design size, so scripts keep the same coordinates. On
        // a 54 by 96 view, the design point 270,480 falls on pixel 27,48.
        view->setDesignResolutionSize(540, 960, ResolutionPolicy::EXACT_FIT);
        Director::getInstance()->setOpenGLView(view);
    }

    // Read when the event is heard, so the stamp is the frame of dispatch and not the frame on
    // which the script queued the input.
    static std::string frame() { return "@" + std::to_string(Director::getInstance()->getTotalFrames()); }
    void hear(const char* what, Touch* t) {
        // The cast drops fractions, which keeps the expected strings short; the logged scripts use
        // whole coordinates.
        log.push_back(std::string(what) + " " + std::to_string(static_cast<int>(t->getLocation().x)) + "," +
                      std::to_string(static_cast<int>(t->getLocation().y)) + " " + frame());
    }
    void hearKey(const char* what, KeyCode k) {
        // A pad's own button has no key name and is logged as pad. A button that sends an ordinary
        // key is logged by that key, so pad b reads back.
        const std::string name(keyName(k));
        log.push_back(std::string(what) + " " + (name.empty() ? "pad" : name) + " " + frame());
    }

    // Starts a driver on `text` and steps until the director ends (or a bound, so a fault cannot hang).
    std::unique_ptr<ScriptDriver> play(const std::string& text, const std::function<void(ScriptDriver&)>& setup = {},
                                       int maxFrames = 1000) {
        auto driver = std::make_unique<ScriptDriver>(Script::parse(text), "play.txt", shotsDir);
        // Runs before start, so hooks and limits are in place before the first command needs them.
        if (setup) setup(*driver);
        driver->start();
        for (int i = 0; i < maxFrames && !Director::getInstance()->isEnded(); ++i) frames(1);
        // The driver is handed back because its exit code and message are read after the run.
        return driver;
    }

    // An expectation hook that knows one value, the frame number.
    static ScriptDriver::ExpectationHook frameHook() {
        // An empty optional means that the game has no such value, which fails the script line
        // with its own message. A known value is given as text, since the script's side of the
        // comparison is text too.
        return [](const std::string& name, const std::string&) -> std::optional<std::string> {
            if (name != "frame") return std::nullopt;
            return std::to_string(Director::getInstance()->getTotalFrames());
        };
    }

    Scene* scene = nullptr;
    std::vector<std::string> log;
    // Passed to the driver when play creates it, so a test that takes shots must set it before
    // calling play.
    std::string shotsDir = "unused";
};

// A tap is a press and a release at one point, and a key or pad line is a down and an up. The
// eight lines therefore give 2 + 1 + 1 + 1 + 4 * 2 = 13 events, one on each of the frames 1 to 13.
TEST_F(ScriptDriverTest, InputArrivesOnePhasePerFrameAtTheDesignPoint) {
    auto driver = play("tap 10 20\n"
                       "press 30 40\n"
                       "move 50 60\n"
                       "release 70 80\n"
                       "key back\n"
                       "key space\n"
                       "pad b\n"
                       "pad a\n");
    // Frame 0 queues the press; each later phase waits until the one before it was dispatched.
    EXPECT_EQ(log,
              (std::vector<std::string>{"began 10,20 @1", "ended 10,20 @2", "began 30,40 @3", "moved 50,60 @4",
                                        "ended 70,80 @5", "down back @6", "up back @7", "down space @8", "up space @9",
                                        "down back @10", "up back @11", "down pad @12", "up pad @13"}));
    EXPECT_TRUE(driver->isFinished());
    EXPECT_EQ(driver->getExitCode(), 0);
    EXPECT_EQ(driver->getErrorMessage(), "");
    // Frame 13 ran the end of the script; frame 14 ended the director.
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 14u);
}

// Seconds become frames by rounding to the nearest: at 1/60, 0.01 s is 0.6 of a frame and waits
// one, while 0.005 s is 0.3 and waits none. Waits add up, so 60, 6 and 1 frames lead to frame 67.
TEST_F(ScriptDriverTest, WaitRunsWholeFramesOfTheAnimationInterval) {
    struct Case {
        double interval;
        const char* script;
    };
    // The first commands run on frame 0; a wait of n frames lets the next command run on frame n.
    for (const Case& c : {Case{1.0 / 60, "wait 1\nexpect frame 60\nwait 0.1\nexpect frame 66\n"
                                         "wait 0.01\nexpect frame 67\nwait 0.005\nwait 0\nexpect frame 67"},
                          Case{1.0 / 30, "wait 0.5\nexpect frame 15\nwait 2\nexpect frame 75"}}) {
        // The scripts name absolute frames, so the count has to begin at 0 for each case.
        SetUp();
        // Must come before play, because the waits are measured in this interval: half a second is
        // 15 frames at 1/30 but 30 at 1/60.
        Director::getInstance()->setAnimationInterval(c.interval);
        auto driver = play(c.script, [](ScriptDriver& d) { d.setExpectationHook(frameHook()); });
        EXPECT_EQ(driver->getExitCode(), 0) << c.script << "\n" << driver->getErrorMessage();
    }
}

TEST_F(ScriptDriverTest, ExpectationsPassOrStopTheRunWithTheirLine) {
    struct Case {
        const char* script;
        bool withHook;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"expect scene title\nexpect mode  quick  play \ntap 1 1", true, 0, ""},
        {"# menu first\nexpect scene menu\ntap 1 1", true, 1, "script play.txt:2: expected scene = menu, got title"},
        {"expect score 10\ntap 1 1", true, 1,
         "script play.txt:1: expected score = 10, but the game has no value score"},
        {"expect scene title\ntap 1 1", false, 1,
         "script play.txt:1: expected scene = title, but the game has no value scene"},
    };
    for (const Case& c : cases) {
        SetUp();
        log.clear();
        auto driver = play(c.script, [&](ScriptDriver& d) {
            // Without a hook, each name is unknown to the driver and gives the same message as a
            // value the hook does not have.
            if (!c.withHook) return;
            d.setExpectationHook([](const std::string& name, const std::string&) -> std::optional<std::string> {
                if (name == "scene") return "title";
                if (name == "mode") return "quick  play";
                return std::nullopt;
            });
        });
        EXPECT_EQ(driver->getExitCode(), c.exitCode) << c.script;
        EXPECT_EQ(driver->getErrorMessage(), c.message);
        EXPECT_TRUE(Director::getInstance()->isEnded());
        // Nothing after a failed line runs.
        EXPECT_EQ(log.size(), c.exitCode == 0 ? 2u : 0u) << c.script;
    }
}

// until holds the script frame after frame until the value reads what it wants; it gives up only after its limit
// in real time, which a value that never comes shows (the limit is the shortest a script may say).
TEST_F(ScriptDriverTest, UntilHoldsUntilTheValueComesOrItsLimitPasses) {
    struct Case {
        const char* script;
        int exitCode;
        const char* message;
    };
    // In the first case the command after until runs on the very frame the value arrives, so
    // expect still sees 40. An unknown name is reported with the message of expect and not with
    // the one for a passed limit.
    const Case cases[] = {
        {"until 60 frame 40\nexpect frame 40\ntap 1 1", 0, ""},
        {"until 0.05 frame -1\ntap 1 1", 1, "script play.txt:1: frame did not become -1 within 0.05 s, it is "},
        {"until 5 score 3\ntap 1 1", 1, "script play.txt:1: expected score = 3, but the game has no value score"},
    };
    for (const Case& c : cases) {
        SetUp();
        log.clear();
        // The limit is real time, and how many frames fit into it depends on the machine. The
        // bound is therefore far above the usual 1000, so that the driver's limit ends the run and
        // not the loop.
        auto driver = play(
            c.script, [](ScriptDriver& d) { d.setExpectationHook(frameHook()); }, 100000);
        EXPECT_EQ(driver->getExitCode(), c.exitCode) << c.script;
        // Only the beginning is compared, because the message goes on with the frame reached,
        // which differs from run to run.
        EXPECT_EQ(driver->getErrorMessage().substr(0, std::string(c.message).size()), c.message) << c.script;
        // A script that passes ends in one tap, which logs began and ended.
        EXPECT_EQ(log.size(), c.exitCode == 0 ? 2u : 0u) << c.script;
    }
}

TEST_F(ScriptDriverTest, TextGoesToTheHookWhenSomethingTakesIt) {
    std::vector<std::string> typed;
    bool takes = true;
    // Captures takes by reference, so the same hook accepts text in the first part and refuses it
    // in the second.
    auto hook = [&](const std::string& text) {
        typed.push_back(text);
        return takes;
    };
    // A text line with a space and nothing after it is valid and hands the hook an empty string.
    auto ok = play("text 달리기 왕\ntext \nwait 0.1", [&](ScriptDriver& d) { d.setTextInputHook(hook); });
    EXPECT_EQ(ok->getExitCode(), 0) << ok->getErrorMessage();
    EXPECT_EQ(typed, (std::vector<std::string>{"달리기 왕", ""}));

    // A hook that returns false and no hook at all must look the same to the script: the run stops
    // at the text line, with one message for both.
    for (bool withHook : {true, false}) {
        SetUp();
        takes = false;
        auto refused = play("wait 0\ntext hello\ntap 1 1", [&](ScriptDriver& d) {
            if (withHook) d.setTextInputHook(hook);
        });
        EXPECT_EQ(refused->getExitCode(), 1);
        EXPECT_EQ(refused->getErrorMessage(), "script play.txt:2: nothing takes text input here");
    }
}

TEST_F(ScriptDriverTest, ABadLineStopsTheRunBeforeAnythingRuns) {
    auto driver = play("tap 100 100\nwait 1\nfly away\n");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(driver->getExitCode(), 1);
    EXPECT_EQ(driver->getErrorMessage(), "script play.txt:3: unknown command 'fly'");
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u); // ended on the first step, nothing drawn

    Director::getInstance()->reset();
    ScriptDriver missing(Script::parseFile("/nonexistent/play.txt"), "/nonexistent/play.txt", "");
    // No frame is stepped after this: a script that could not be read has already set the exit
    // code and message when start returns. The message has no line number, as no line is at fault.
    missing.start();
    EXPECT_EQ(missing.getExitCode(), 1);
    EXPECT_EQ(missing.getErrorMessage(), "script /nonexistent/play.txt: cannot read /nonexistent/play.txt");
}

TEST_F(ScriptDriverTest, ARunThatDoesNotFinishIsAnError) {
    auto limited = play("wait 0.1\nwait 10\ntap 1 1", [](ScriptDriver& d) { d.setFrameLimit(30); });
    EXPECT_EQ(limited->getExitCode(), 1);
    EXPECT_EQ(limited->getErrorMessage(), "script play.txt:2: still running after 30 frames");
    EXPECT_TRUE(log.empty());

    // The game ends the loop itself while the script still waits.
    SetUp();
    // Built here and not through play, which would step until the director ended; the exit code
    // has to be read while the script is still waiting.
    ScriptDriver driver(Script::parse("wait 10\ntap 1 1"), "play.txt", "");
    driver.start();
    frames(5);
    EXPECT_EQ(driver.getExitCode(), 0); // still running
    Director::getInstance()->end();
    // The driver is asked again only after one more step, in which the director's end reaches it.
    frames(1);
    EXPECT_EQ(driver.getExitCode(), 1);
    EXPECT_EQ(driver.getErrorMessage(), "script play.txt:1: the run ended before the script did");
}

TEST_F(ScriptDriverTest, AShotOnAViewWithoutPixelsFailsWithItsLine) {
    ScriptTestFolder folder;
    shotsDir = folder.path().string();
    auto driver = play("wait 0.1\nshot menu\ntap 1 1");
    EXPECT_EQ(driver->getExitCode(), 1);
    EXPECT_EQ(driver->getErrorMessage(), "script play.txt:2: could not save the frame as " + (folder / "menu.png") +
                                             " (the view keeps no pixels, or the file cannot be written)");
    // A failed shot must not leave an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "menu.png"));
    EXPECT_TRUE(log.empty());

    // Takes away the view that SetUp installed, so the shot fails for want of a view and not for
    // want of pixels.
    Director::getInstance()->reset();
    runScene();
    auto noView = play("shot menu");
    EXPECT_EQ(noView->getErrorMessage(), "script play.txt:1: no view to take shot menu from");
}

TEST_F(ScriptDriverTest, AShotOnTheOffscreenViewWritesTheFrameAfterTheInputBefore) {
    ScriptTestFolder folder;
    shotsDir = folder.path().string();
    // Starts over without the headless view and its scene, so the shot shows only the layer added
    // below.
    Director::getInstance()->reset();
    OffscreenView* view = OffscreenView::create("test", Size(54, 96));
    ASSERT_NE(view, nullptr);
    useView(view);
    Scene* s = runScene();
    auto* layer = LayerColor::create(Color4B(255, 0, 0, 255), 540, 960);
    s->addChild(layer);
    // The release of the tap turns the screen blue on the frame the shot is taken.
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [layer](Touch*, Event*) { layer->setColor(Color3B(0, 0, 255)); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);

    // The second shot has to wait until the release was dispatched and drawn; taken any earlier,
    // it would still be red.
    auto driver = play("shot before\ntap 270 480\nshot after\n");
    ASSERT_EQ(driver->getExitCode(), 0) << driver->getErrorMessage();
    for (auto [name, blue] : {std::pair{"before.png", false}, std::pair{"after.png", true}}) {
        SDL_Surface* loaded = IMG_Load((folder / name).c_str());
        ASSERT_NE(loaded, nullptr) << name << ": " << IMG_GetError();
        // The PNG may load in another pixel layout. RGBA32 fixes the byte order as red, green,
        // blue, alpha on any machine, which the indexes below rely on.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgba, nullptr);
        EXPECT_EQ(rgba->w, 54);
        EXPECT_EQ(rgba->h, 96);
        // The middle pixel, row 48 and column 27 at 4 bytes each. Rows are stepped by pitch, since
        // a surface may pad them beyond 54 * 4 bytes.
        const auto* p = static_cast<const uint8_t*>(rgba->pixels) + 48 * rgba->pitch + 27 * 4;
        EXPECT_EQ(p[0], blue ? 0 : 255) << name;
        EXPECT_EQ(p[2], blue ? 255 : 0) << name;
        SDL_FreeSurface(rgba);
    }
}
