// A frame in which nothing can have changed is not drawn again; every kind of change draws the next one.
#include "../DrawingTest.h"

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>

using namespace engine;

namespace {

class RedrawTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        paintSolid("white.png", 32, 32, Color4B(255, 255, 255, 255));
        sprite = Sprite::create("white.png");
        sprite->setPosition(Vec2(100, 100));
        scene->addChild(sprite);
        label = Label::createWithTTF("still", "font/BM-HANNA.ttf", 24);
        label->setPosition(Vec2(270, 600));
        scene->addChild(label);
        auto* touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [](Touch*, Event*) { return true; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, sprite);
    }
    // Whether the next frame is drawn.
    static bool nextFrameDrawn() {
        const unsigned before = Director::getInstance()->getDrawnFrames();
        frames(1);
        return Director::getInstance()->getDrawnFrames() != before;
    }
    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    Sprite* sprite = nullptr;
    Label* label = nullptr;
};

TEST_F(RedrawTest, AFrameIsDrawnExactlyWhenSomethingChanged) {
    struct Case {
        const char* cause;
        std::function<void()> change;
        int framesDrawn; // from the change on, before the screen is at rest again
    };
    const Case cases[] = {
        {"an action", [this] { sprite->runAction(MoveBy::create(0.1f, Vec2(6, 0))); }, 6},
        {"an action that only waits", [this] { sprite->runAction(DelayTime::create(0.05f)); }, 3},
        {"a particle",
         [this] {
             auto* burst = ParticleSystem::create("particle/particle_firework2.plist");
             ASSERT_NE(burst, nullptr);
             burst->setDuration(0.02f);
             burst->setLife(0.05f);
             burst->setLifeVar(0);
             burst->setAutoRemoveOnFinish(true);
             scene->addChild(burst);
         },
         0}, // while it lives; counted apart below
        {"a label's text", [this] { label->setString("moved"); }, 1},
        {"a touch", [] { Director::getInstance()->queueTouch(EventTouch::Code::BEGAN, Vec2(100, 100)); }, 1},
        {"a scheduled callback that moves a node",
         [this] { scene->scheduleOnce([s = sprite](float) { s->setPositionX(140); }, 0, "move"); }, 1},
        {"a popup opening", [this] { scene->addChild(LayerColor::create(Color4B(0, 0, 0, 160)), 10); }, 1},
        {"a sprite turning", [this] { sprite->setRotation(30); }, 1},
        {"a node hidden", [this] { sprite->setVisible(false); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        frames(3);
        ASSERT_FALSE(nextFrameDrawn()) << "not at rest before the change";
        c.change();
        if (c.framesDrawn == 0) {
            int drawn = 0;
            for (int i = 0; i < 60 && nextFrameDrawn(); ++i) ++drawn;
            EXPECT_GE(drawn, 3);
            EXPECT_FALSE(nextFrameDrawn());
            continue;
        }
        for (int i = 0; i < c.framesDrawn; ++i) EXPECT_TRUE(nextFrameDrawn()) << "frame " << i;
        frames(1); // an action's last step, a finished touch
        EXPECT_FALSE(nextFrameDrawn()) << "still drawing";
    }
}

TEST_F(RedrawTest, NothingScheduledOrSetAgainThatChangesNothingDraws) {
    int ticks = 0;
    scene->schedule([&ticks](float) { ++ticks; }, "tick");
    scene->schedule([s = sprite](float) { s->setOpacity(255); }, "same opacity");
    frames(3);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(nextFrameDrawn());
    EXPECT_GE(ticks, 13); // the scheduler still runs every frame
}

TEST_F(RedrawTest, AShotOfASkippedFrameIsTheSamePicture) {
    frames(3);
    bool saved = false;
    view->requestCapture((folder / "drawn.png").string(), [&saved](bool ok) { saved = ok; });
    frames(1);
    ASSERT_TRUE(saved);
    const std::vector<uint8_t> drawn = view->copyFramePixels();
    ASSERT_FALSE(nextFrameDrawn());
    saved = false;
    view->requestCapture((folder / "skipped.png").string(), [&saved](bool ok) { saved = ok; });
    frames(1);
    ASSERT_TRUE(saved);
    EXPECT_EQ(view->copyFramePixels(), drawn);
    EXPECT_EQ(readFile(folder / "skipped.png"), readFile(folder / "drawn.png"));
    EXPECT_FALSE(nextFrameDrawn()) << "a shot changes nothing";
}

// A realtime loop waits for events as long as the director says the frames to come can change nothing, then
// gives the whole wait as one step: that step must do what the frames it stands for would have done.
TEST_F(RedrawTest, TheTimeAtRestIsTheNearestCallbackAndOneStepOverItDoesWhatTheFramesWould) {
    Director* director = Director::getInstance();
    constexpr double kInfinite = std::numeric_limits<double>::infinity();
    frames(3);
    EXPECT_EQ(director->getTimeAtRest(), kInfinite) << "nothing is scheduled";

    struct Case {
        const char* cause;
        std::function<void()> start;
        double rest;         // after the start and one frame
        bool before = false; // asked before that frame (a touch is handled, and so gone, in it)
    };
    const Case cases[] = {
        {"an action", [this] { sprite->runAction(MoveBy::create(1, Vec2(6, 0))); }, 0},
        {"an action that only waits", [this] { sprite->runAction(DelayTime::create(1)); }, 0},
        {"a per-frame callback", [this] { scene->schedule([](float) {}, "each"); }, 0},
        {"a touch waiting", [] { Director::getInstance()->queueTouch(EventTouch::Code::BEGAN, Vec2(100, 100)); }, 0,
         true},
        {"a callback in half a second", [this] { scene->scheduleOnce([](float) {}, 0.5f, "later"); }, 0.5 - 1.0 / 60},
        {"a callback of a paused node", [this] { sprite->scheduleOnce([](float) {}, 0.5f, "p"), sprite->pause(); },
         kInfinite},
        {"a paused director",
         [this] { Director::getInstance()->pause(), scene->scheduleOnce([](float) {}, 0.5f, "p"); }, kInfinite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        c.start();
        if (!c.before) frames(1);
        if (c.rest == kInfinite)
            EXPECT_EQ(director->getTimeAtRest(), kInfinite);
        else
            EXPECT_NEAR(director->getTimeAtRest(), c.rest, 1e-4);
        director->resume();
        sprite->resume();
        sprite->stopAllActions();
        scene->unscheduleAllCallbacks();
        sprite->unscheduleAllCallbacks();
        frames(2);
    }

    // A particle effect kept ready (stopped, nothing alive, as a touch effect waits) costs no frame; set off, it
    // runs every frame until its last particle has died.
    auto* effect = ParticleSystem::create("particle/particle_firework2.plist");
    ASSERT_NE(effect, nullptr);
    effect->setLife(0.1f);
    effect->setLifeVar(0);
    effect->stopSystem();
    scene->addChild(effect);
    frames(2);
    EXPECT_EQ(director->getTimeAtRest(), kInfinite);
    effect->resetSystem();
    EXPECT_EQ(director->getTimeAtRest(), 0);
    EXPECT_TRUE(nextFrameDrawn());
    effect->stopSystem();
    int framesAlive = 0;
    while (director->getTimeAtRest() == 0 && framesAlive < 60) frames(1), ++framesAlive;
    EXPECT_GE(framesAlive, 5); // 0.1 s of life
    EXPECT_LE(framesAlive, 8);
    EXPECT_EQ(director->getTimeAtRest(), kInfinite);
    effect->removeFromParent();
    frames(1);

    // Work handed over by another thread wakes the loop and leaves no rest.
    std::atomic<int> wakes{0};
    director->getScheduler()->setWakeHandler([&wakes] { ++wakes; });
    std::thread([] { Director::getInstance()->getScheduler()->performFunctionInMainThread([] {}); }).join();
    EXPECT_EQ(wakes.load(), 1);
    EXPECT_EQ(director->getTimeAtRest(), 0);
    director->getScheduler()->setWakeHandler(nullptr);
    frames(1);

    // A callback 0.2 s away moves the sprite: frame by frame, on the 12th frame. One frame later the rest says
    // 11 frames, and it is neither early nor late: ten frames given at once leave it waiting, the next runs it.
    bool moved = false;
    scene->scheduleOnce([this, &moved](float) { sprite->setPositionX(150), moved = true; }, 0.2f, "move");
    frames(1);
    const double rest = director->getTimeAtRest();
    const double frame = 1.0 / 60;
    ASSERT_NEAR(rest, 0.2 - frame, 1e-4);
    const double steps = std::ceil(rest / frame - 1e-6);
    EXPECT_EQ(steps, 11);
    const unsigned drawn = director->getDrawnFrames();
    director->step(static_cast<float>((steps - 1) * frame));
    EXPECT_FALSE(moved);
    EXPECT_EQ(director->getDrawnFrames(), drawn);
    EXPECT_TRUE(nextFrameDrawn());
    EXPECT_TRUE(moved);
    EXPECT_EQ(sprite->getPositionX(), 150);
}

} // namespace
