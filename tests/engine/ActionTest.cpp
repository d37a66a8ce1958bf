/*
 * Runs actions on nodes of a test scene, steps time by whole frames and compares the nodes' state
 * with values worked out by hand. A frame is 1/60 s unless a test passes its own length, so
 * frames(6) stands for 0.1 s. Most tests start actions, advance and then look at the node; the
 * easing test calls the curves directly without running anything. Exact comparisons are used where
 * an action must land on its target, tolerances where float steps add up.
 */
#include "EngineTest.h"

#include <cmath>

using namespace engine;

class ActionTest : public EngineNodeTest {};

namespace {
// A sprite stand-in for the actions that need more than a node.
class FakeSprite : public Node, public FlipTarget, public FrameTarget, public PercentageTarget {
public:
    // Handed out autoreleased, so the test adds it to the scene at once and never deletes it.
    static FakeSprite* create() {
        auto* s = new FakeSprite();
        s->autorelease();
        return s;
    }
    void setFlippedX(bool f) override { flipX = f; }
    void setFlippedY(bool f) override { flipY = f; }
    bool isFlippedX() const override { return flipX; }
    bool isFlippedY() const override { return flipY; }
    // Logs each call, repeats included, so a test can check the whole series of pictures and not
    // just the last one. The starting picture is not in the log until something sets it again.
    void setDisplayFrame(const std::string& file) override {
        frame = file;
        shown.push_back(file);
    }
    std::string getDisplayFrame() const override { return frame; }
    void setPercentage(float p) override { percentage = p; }
    float getPercentage() const override { return percentage; }

    bool flipX = false, flipY = false;
    std::string frame = "idle.png";
    std::vector<std::string> shown;
    float percentage = 0;
};
} // namespace

// Four actions of different lengths share one node, each driving its own property, so they must
// neither disturb nor wait for one another.
TEST_F(ActionTest, IntervalActionsAtChosenTimes) {
    node->setPosition(Vec2(0, 0));
    node->runAction(MoveTo::create(0.5f, Vec2(300, 60)));
    node->runAction(ScaleTo::create(1.0f, 2.0f, 0.5f));
    node->runAction(RotateBy::create(1.0f, 360));
    node->setOpacity(0);
    node->runAction(FadeTo::create(1.0f, 200));
    frames(15); // 0.25 s
    // After 0.25 s the move is halfway through its 0.5 s and the others are a quarter through
    // their 1 s: scale x goes from 1 to 1.25, scale y from 1 to 0.875, and opacity reaches 50 of
    // 200.
    EXPECT_NEAR(node->getPositionX(), 150, 1e-2);
    EXPECT_NEAR(node->getPositionY(), 30, 1e-2);
    EXPECT_NEAR(node->getScaleX(), 1.25f, 1e-4);
    EXPECT_NEAR(node->getScaleY(), 0.875f, 1e-4);
    EXPECT_NEAR(node->getRotation(), 90, 1e-2);
    EXPECT_EQ(node->getOpacity(), 50);
    frames(15); // 0.5 s: the move ends exactly on its target
    EXPECT_EQ(node->getPosition(), Vec2(300, 60));
    // The finished move has left the node; scale, rotation and fade are still running.
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    frames(30);
    EXPECT_EQ(node->getScaleX(), 2.0f);
    EXPECT_EQ(node->getOpacity(), 200);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionEndsOnTheFrameItsDurationIsReached) {
    // 0.1 s at 1/60 s per frame is six frames, although six float steps do not add up to 0.1 exactly.
    node->runAction(FadeOut::create(0.1f));
    // Five frames are only five sixths of the duration, so some opacity must be left; the sixth
    // frame has to finish the fade despite the rounding.
    frames(5);
    EXPECT_GT(node->getOpacity(), 0);
    frames(1);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, EasingCurves) {
    struct Case {
        const char* name;
        ActionEase* ease;
        float at;
        float expected;
    };
    // A fresh inner action for each row, since every ease wraps one of its own.
    auto move = [] { return MoveBy::create(1, Vec2(1, 0)); };
    // The expected values follow from powers: "in 3" at 0.5 is 0.5^3 = 0.125, and "out 3" at 0.125
    // is its cube root, 0.5. In-out joins two scaled halves: at 0.25 it is 0.5 * 0.5^2 = 0.125,
    // and at 0.75 it is 1 - 0.125 = 0.875.
    for (auto c :
         {Case{"in 2", EaseIn::create(move(), 2), 0.5f, 0.25f}, Case{"in 3", EaseIn::create(move(), 3), 0.5f, 0.125f},
          Case{"out 2", EaseOut::create(move(), 2), 0.25f, 0.5f},
          Case{"out 3", EaseOut::create(move(), 3), 0.125f, 0.5f},
          Case{"in-out 2 first half", EaseInOut::create(move(), 2), 0.25f, 0.125f},
          Case{"in-out 2 middle", EaseInOut::create(move(), 2), 0.5f, 0.5f},
          Case{"in-out 2 second half", EaseInOut::create(move(), 2), 0.75f, 0.875f},
          Case{"elastic start", EaseElasticOut::create(move()), 0.0f, 0.0f},
          Case{"elastic end", EaseElasticOut::create(move()), 1.0f, 1.0f}}) {
        EXPECT_NEAR(c.ease->ease(c.at), c.expected, 1e-5) << c.name;
    }
    // The elastic curve overshoots the end, then settles.
    auto* elastic = EaseElasticOut::create(move(), 0.3f);
    float peak = 0;
    // Samples only the inside of the curve, from 0.01 to 0.99, so a peak above 1 must come from
    // the overshoot and not from the end point.
    for (int i = 1; i < 100; ++i) peak = std::max(peak, elastic->ease(i / 100.0f));
    EXPECT_GT(peak, 1.0f);
    EXPECT_NEAR(elastic->ease(0.99f), 1.0f, 0.01f);
}

TEST_F(ActionTest, EasedMoveFollowsTheCurveAndLandsExactly) {
    node->runAction(EaseIn::create(MoveTo::create(1, Vec2(100, 0)), 2));
    frames(30);
    // Half the time squared is a quarter of the way, 25 of 100.
    EXPECT_NEAR(node->getPositionX(), 25, 0.1);
    frames(30);
    EXPECT_EQ(node->getPositionX(), 100);
}

TEST_F(ActionTest, SequenceRunsStepsInOrderAndEachCallOnce) {
    std::vector<std::string> log;
    node->runAction(
        Sequence::create(CallFunc::create([&] { log.push_back("a"); }), MoveBy::create(0.1f, Vec2(10, 0)),
                         CallFunc::create([&] { log.push_back("b@" + std::to_string(int(node->getPositionX()))); }),
                         Hide::create(), CallFunc::create([&] { log.push_back("c"); })));
    // A call takes no time, so the first one runs in the first frame together with the start of
    // the move.
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    frames(5);
    // The move ends on frame 6 and the instant steps after it run in the same frame.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b@10", "c"}));
    EXPECT_FALSE(node->isVisible());
    // Further frames after the end show that a finished sequence does not call again.
    frames(10);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(ActionTest, LongFrameFinishesSeveralSequenceStepsAtOnce) {
    int calls = 0;
    node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create([&] { ++calls; }),
                                     MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create([&] { ++calls; }),
                                     MoveBy::create(0.1f, Vec2(0, 10))));
    // One frame of 0.25 s covers both 0.1 s moves along x and leaves 0.05 s for the last one,
    // which gets half of its 10 up. Both calls between them must run within that frame.
    frames(1, 0.25f);
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 5, 1e-3);
}

TEST_F(ActionTest, SpawnRunsTogetherForTheLongestDuration) {
    node->setOpacity(0);
    auto* spawn = Spawn::create(ScaleTo::create(0.1f, 1.0f), FadeIn::create(0.1f), MoveBy::create(0.2f, Vec2(20, 0)));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 0.2f);
    // Moves the scale away from 1 so that the ScaleTo has something to change.
    node->setScale(0.8f);
    node->runAction(spawn);
    // At 0.1 s the scale and the fade are complete, while the 0.2 s move is halfway at 10; the
    // spawn has to keep going for it.
    frames(6);
    EXPECT_EQ(node->getScale(), 1.0f);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
    frames(6);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatAndRepeatForever) {
    int calls = 0;
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })), 3));
    frames(6);
    EXPECT_EQ(calls, 1);
    // Thirty frames would hold five more rounds, but only two are left of the three, so the count
    // must stop at 3.
    frames(30);
    EXPECT_EQ(calls, 3);

    Node* spinner = Node::create();
    scene->addChild(spinner);
    spinner->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    frames(90);
    // 90 frames are 1.5 s, or 540 degrees; the remainder of 360 is compared so that it does not
    // matter whether the rotation is kept wrapped.
    EXPECT_NEAR(std::fmod(spinner->getRotation(), 360.0f), 180, 0.5);
    EXPECT_EQ(spinner->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RepeatForeverCarriesLeftoverTimeIntoTheNextRound) {
    int rounds = 0;
    node->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++rounds; }))));
    // 0.3 s frames: the rounds end at 0.25, 0.5, 0.75, 1.0, ... — four within 1.2 s.
    frames(4, 0.3f);
    EXPECT_EQ(rounds, 4);
}

TEST_F(ActionTest, JumpRisesToItsHeightHalfwayAndLands) {
    node->setPosition(Vec2(100, 100));
    node->runAction(JumpBy::create(0.5f, Vec2(40, -50), 25, 1));
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 120, 1e-2);
    // Halfway the arc adds its full 25 while half of the -50 drop takes 25 away, which brings y
    // back to 100.
    EXPECT_NEAR(node->getPositionY(), 100 + 25 - 25, 1e-2);
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 140, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3);
}

TEST_F(ActionTest, TintRotateToAndPlace) {
    node->setColor(Color3B(0, 0, 0));
    node->runAction(TintTo::create(1, 200, 100, 50));
    node->setRotation(350);
    node->runAction(RotateTo::create(1, 10)); // the short way: +20 degrees
    frames(30);
    EXPECT_EQ(node->getColor(), Color3B(100, 50, 25));
    EXPECT_NEAR(node->getRotation(), 360, 1e-2);
    frames(30);
    // The rotation ends at 370 and is not wrapped to 10; code that compares angles after a
    // RotateTo has to allow for that.
    EXPECT_NEAR(node->getRotation(), 370, 1e-2);
    node->runAction(Place::create(Vec2(5, 6)));
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(5, 6));
}

TEST_F(ActionTest, RemoveSelfInsideASequenceStopsItSafely) {
    int after = 0;
    Node* child = Node::create();
    scene->addChild(child);
    child->runAction(
        Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(), CallFunc::create([&] { ++after; })));
    // The removal is due after about three frames, so the call behind it would have had plenty of
    // time to run.
    frames(10);
    // Removed with cleanup, so the rest of the sequence never ran; the node is gone.
    EXPECT_EQ(after, 0);
    // Only the fixture's own node is left in the scene.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

// The first call stops the very sequence that is running it. The sequence must notice this when
// the call returns and not go on to its second step, in this frame or a later one.
TEST_F(ActionTest, CallThatStopsItsOwnSequenceRunsOnce) {
    int calls = 0;
    node->runAction(Sequence::create(CallFunc::create([&] {
                                         ++calls;
                                         node->stopAllActions();
                                     }),
                                     CallFunc::create([&] { ++calls; })));
    frames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTest, ActionStartedInsideAnActionStepsFromTheNextFrame) {
    Node* other = Node::create();
    scene->addChild(other);
    node->runAction(CallFunc::create([&] { other->runAction(MoveBy::create(1, Vec2(60, 0))); }));
    frames(1);
    EXPECT_EQ(other->getPositionX(), 0);
    // One frame of a 60-unit move lasting 1 s is 1 unit. Had the new action also been stepped in
    // the frame that started it, x would be 2 here.
    frames(1);
    EXPECT_NEAR(other->getPositionX(), 1, 1e-3);
}

TEST_F(ActionTest, StopByTagAndGetByTag) {
    Action* a = node->runAction(MoveBy::create(1, Vec2(10, 0)));
    // The tag is set after the action has started, so the lookup must read it from the action at
    // the time of the call.
    a->setTag(7);
    node->runAction(FadeOut::create(1));
    EXPECT_EQ(node->getActionByTag(7), a);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    // The tagged move was stopped before its first step and leaves x at 0, while the untagged fade
    // goes on.
    frames(30);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_LT(node->getOpacity(), 255);
}

TEST_F(ActionTest, FlipFrameAnimationAndProgress) {
    FakeSprite* sprite = FakeSprite::create();
    scene->addChild(sprite);
    // Two pictures of 0.1 s played twice last 0.4 s, or 24 frames.
    auto* animation = Animation::create({"run_1.png", "run_2.png"}, 0.1f, 2);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Sequence::create(FlipX::create(true), Animate::create(animation)));
    sprite->runAction(ProgressTo::create(0.5f, 80));
    // FlipX takes no time, so the same frame also shows the first picture.
    frames(1);
    EXPECT_TRUE(sprite->flipX);
    EXPECT_EQ(sprite->frame, "run_1.png");
    frames(6);
    EXPECT_EQ(sprite->frame, "run_2.png");
    // 31 frames have now passed, enough for the 0.5 s progress and for the animation. The log must
    // hold both rounds in order and then "idle.png", the picture shown before the animation, put
    // back because restoring was asked for.
    frames(24);
    EXPECT_FLOAT_EQ(sprite->percentage, 80);
    EXPECT_EQ(sprite->shown,
              (std::vector<std::string>{"run_1.png", "run_2.png", "run_1.png", "run_2.png", "idle.png"}));
}

TEST_F(ActionTest, PausedTargetStandsStill) {
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(6);
    node->pause();
    frames(6);
    EXPECT_NEAR(node->getPositionX(), 6, 1e-3);
    node->resume();
    frames(6);
    // The 0.1 s spent paused is not made up: x continues from 6 to 12 and does not jump to 18.
    EXPECT_NEAR(node->getPositionX(), 12, 1e-3);
}

TEST_F(ActionTest, TearingDownManyTargetsLeavesTheRestSteppingInOrder) {
    // Each target logs its index once a frame; a third are removed with cleanup (and so destroyed), some
    // others stopped, all outside the update, in an order unlike the one they started in.
    constexpr int kTargets = 300;
    // The actions hold a reference to this log, and each holds its own index by value.
    std::vector<int> log;
    std::vector<Node*> targets;
    for (int i = 0; i < kTargets; ++i) {
        Node* target = Node::create();
        scene->addChild(target);
        target->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(kFrame), CallFunc::create([&log, i] { log.push_back(i); }))));
        targets.push_back(target);
    }
    // Target 3 is among those removed below. Its action was never given a tag, so the invalid tag
    // finds it, and the extra reference keeps it readable after its node is gone.
    Action* kept = targets[3]->getActionByTag(Action::INVALID_TAG);
    ASSERT_NE(kept, nullptr);
    kept->retain();
    frames(1);
    ASSERT_EQ(log.size(), static_cast<size_t>(kTargets));

    std::vector<int> survivors;
    // Walks backwards, against the starting order: 100 targets are removed and 50 stopped, leaving
    // 150. The pointers of removed targets must not be used after this loop.
    for (int i = kTargets - 1; i >= 0; --i) {
        if (i % 3 == 0)
            targets[i]->removeFromParent();
        else if (i % 3 == 1 && i < kTargets / 2)
            targets[i]->stopAllActions();
    }
    for (int i = 0; i < kTargets; ++i)
        if (i % 3 == 2 || (i % 3 == 1 && i >= kTargets / 2)) survivors.push_back(i);
    // The manager let go of the removed target's action.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();

    log.clear();
    frames(1);
    // Comparing the whole list checks the order as well as the membership: survivors was filled by
    // rising index, the order in which the targets started.
    EXPECT_EQ(log, survivors);

    // A stopped target that runs again comes after every target still running.
    targets[1]->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(kFrame), CallFunc::create([&log] { log.push_back(1); }))));
    log.clear();
    frames(1);
    // Index 1 is expected at the end and not at its old place in front, since it lost that place
    // when it was stopped.
    survivors.push_back(1);
    EXPECT_EQ(log, survivors);

    // Removing all the nodes at once must end all their actions, so two more frames log nothing.
    scene->removeAllChildren();
    log.clear();
    frames(2);
    EXPECT_TRUE(log.empty());
}
