/*
 * Steps the director by hand through scene changes with and without a fade, and through stopping,
 * pausing and ending. Scenes built by the fixture carry a logging node, and the tests compare the
 * order of the life-cycle hooks in the shared log. Calls such as replaceScene and end just note a
 * request that a later step carries out, so frames must pass before the result can be seen. The
 * last two tests go through an Application instead, which runs the same director or answers for
 * the language.
 */
#include "EngineTest.h"

using namespace engine;

class DirectorTest : public EngineTest {
protected:
    // The hooks in the log are those of the child, which follow the scene's. The log is a member
    // of the fixture and outlives the reset in TearDown, so hooks called then still have a list to
    // write to.
    Scene* sceneWith(const std::string& name) {
        Scene* scene = Scene::create();
        scene->addChild(LoggingNode::create(name, &log));
        return scene;
    }
    std::vector<std::string> log;
};

TEST_F(DirectorTest, ReplaceWithoutFadeSwitchesOnTheNextFrame) {
    auto* d = Director::getInstance();
    Scene* first = sceneWith("A");
    d->runWithScene(first);
    EXPECT_EQ(log, (std::vector<std::string>{"A.enter", "A.enterDone"}));
    log.clear();
    Scene* second = sceneWith("B");
    d->replaceScene(second);
    EXPECT_EQ(d->getRunningScene(), first);
    EXPECT_TRUE(log.empty());
    frames(1);
    EXPECT_EQ(d->getRunningScene(), second);
    // The old scene is through with its cleanup before the new one enters.
    EXPECT_EQ(log, (std::vector<std::string>{"A.exitStart", "A.exit", "A.cleanup", "B.enter", "B.enterDone"}));
}

TEST_F(DirectorTest, FadeEntersTheNewSceneAtOnceAndDropsTheOldAtTheHalf) {
    auto* d = Director::getInstance();
    auto* view = HeadlessView::create("test", Size(540, 960));
    d->setOpenGLView(view);
    d->runWithScene(sceneWith("A"));
    log.clear();
    Scene* second = sceneWith("B");
    d->replaceScene(second, 1.0f);
    frames(1);
    // The frame of the switch leaves both scenes half way: A has not exited and B has not finished
    // entering.
    EXPECT_EQ(log, (std::vector<std::string>{"A.exitStart", "B.enter"}));
    EXPECT_EQ(d->getRunningScene(), second);
    EXPECT_TRUE(d->isInTransition());
    // The fade runs from the frame after the switch. Darkening: the overlay is the last draw call, half dark
    // a quarter of the way in.
    frames(15);
    const auto& calls = view->getRecordingRenderer().getCalls();
    ASSERT_FALSE(calls.empty());
    // 15 frames are 0.25 s of the 0.5 s that darken, so alpha is about 255 × 0.5 = 128.
    EXPECT_NEAR(calls.back().color.a, 128, 3);
    frames(15); // 0.5 s after the start
    EXPECT_EQ(log, (std::vector<std::string>{"A.exitStart", "B.enter", "A.exit", "A.cleanup"}));
    frames(30);
    EXPECT_EQ(log.back(), "B.enterDone");
    EXPECT_FALSE(d->isInTransition());
}

TEST_F(DirectorTest, TouchesAreIgnoredDuringAFade) {
    auto* d = Director::getInstance();
    d->runWithScene(Scene::create());
    Scene* second = Scene::create();
    Node* button = Node::create();
    second->addChild(button);
    int touches = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        ++touches;
        return true;
    };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, button);
    d->replaceScene(second, 1.0f);
    // The first frame switches, the second is inside the fade.
    frames(2);
    d->handleTouch(EventTouch::Code::BEGAN, Vec2(1, 1));
    d->handleTouch(EventTouch::Code::ENDED, Vec2(1, 1));
    EXPECT_EQ(touches, 0);
    frames(60);
    d->handleTouch(EventTouch::Code::BEGAN, Vec2(1, 1));
    EXPECT_EQ(touches, 1);
}

TEST_F(DirectorTest, ReplacingDuringAFadeFinishesItFirst) {
    auto* d = Director::getInstance();
    d->runWithScene(sceneWith("A"));
    d->replaceScene(sceneWith("B"), 1.0f);
    // One frame for the switch and four of the fade, well before the half at which A would go.
    frames(5);
    log.clear();
    Scene* third = sceneWith("C");
    d->replaceScene(third);
    frames(1);
    // The fade's outstanding steps come first, A's exit and B's enterDone, so B has entered fully
    // before it leaves. All of it, C's entry included, fits in one frame.
    EXPECT_EQ(log, (std::vector<std::string>{"A.exit", "A.cleanup", "B.enterDone", "B.exitStart", "B.exit", "B.cleanup",
                                             "C.enter", "C.enterDone"}));
    EXPECT_EQ(d->getRunningScene(), third);
}

TEST_F(DirectorTest, StoppedAnimationRunsNothingAndPauseStopsTime) {
    auto* d = Director::getInstance();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    // 60 points in 1 s make 1 point per frame.
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    d->stopAnimation();
    frames(10);
    EXPECT_EQ(node->getPositionX(), 0);
    // While stopped, steps are not even counted; while paused, they are counted but time stands
    // still for the actions.
    EXPECT_EQ(d->getTotalFrames(), 0u);
    d->startAnimation();
    d->pause();
    frames(10);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(d->getTotalFrames(), 10u);
    d->resume();
    frames(10);
    // Ten frames at 1 point each: the stopped and paused frames are not made up for.
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
}

TEST_F(DirectorTest, EndExitsTheRunningSceneOnTheNextFrame) {
    auto* d = Director::getInstance();
    d->runWithScene(sceneWith("A"));
    log.clear();
    d->end();
    EXPECT_FALSE(d->isEnded());
    frames(1);
    EXPECT_TRUE(d->isEnded());
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"A.exitStart", "A.exit", "A.cleanup"}));
}

namespace {
// Starts a scene that ends the director after half a second, which is what lets run() return.
class CountingApp : public Application {
public:
    int launched = 0;
    bool applicationDidFinishLaunching() override {
        ++launched;
        auto* d = Director::getInstance();
        // A view that is already set is kept.
        if (!d->getOpenGLView()) d->setOpenGLView(GLView::createWithRect("Game", Rect(0, 0, 540, 960)));
        d->getOpenGLView()->setDesignResolutionSize(540, 960, ResolutionPolicy::EXACT_FIT);
        Scene* scene = Scene::create();
        scene->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([d] { d->end(); })));
        d->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};
} // namespace

TEST_F(DirectorTest, HeadlessApplicationRunsSteppedFramesUntilTheEnd) {
    CountingApp app;
    // Constructing an application is enough to make it the instance.
    EXPECT_EQ(Application::getInstance(), &app);
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.launched, 1);
    // 0.5 s of 1/60 s frames, then the frame that ends.
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 30u);
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(540, 960));
}

TEST_F(DirectorTest, LanguageComesFromTheSettingOrTheEnvironment) {
    CountingApp app;
    // The language part decides; region and encoding after it do not get in the way.
    app.setCurrentLanguageOverride("en_US.UTF-8");
    EXPECT_EQ(app.getCurrentLanguage(), LanguageType::ENGLISH);
    app.setCurrentLanguageOverride("ja_JP");
    EXPECT_EQ(app.getCurrentLanguage(), LanguageType::JAPANESE);
}
