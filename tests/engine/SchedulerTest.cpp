/*
 * Runs scheduled callbacks for an exact number of frames and checks how often, in what order and
 * with what time step they fire. The expected counts rest on a frame of 1/60 s, so 0.1 s is 6
 * frames and 0.2 s is 12. Callbacks on a node are found again by their key when they are
 * unscheduled or queried. They write to locals of the test by reference, so no frame may run them
 * once those locals are gone.
 */
#include "EngineTest.h"

using namespace engine;

class SchedulerTest : public EngineNodeTest {};

TEST_F(SchedulerTest, IntervalDelayAndRepeat) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        int framesRun;
        int expectedCalls;
    };
    // With a delay of 0.5 s the calls come at frames 30 and 42. Repeat 2 counts the calls after
    // the first: at 0.1 s they come at frames 6, 12 and 18, and the remaining 42 frames add none.
    for (auto c : {Case{"every frame", 0, Scheduler::REPEAT_FOREVER, 0, 10, 10},
                   Case{"0.2 s: due on the 12th frame", 0.2f, Scheduler::REPEAT_FOREVER, 0, 11, 0},
                   Case{"0.2 s, 12 frames", 0.2f, Scheduler::REPEAT_FOREVER, 0, 12, 1},
                   Case{"0.2 s, 1 s", 0.2f, Scheduler::REPEAT_FOREVER, 0, 60, 5},
                   Case{"delay 0.5 then 0.2", 0.2f, Scheduler::REPEAT_FOREVER, 0.5f, 42, 2},
                   Case{"repeat 2 means three calls", 0.1f, 2, 0, 60, 3}}) {
        // Each case starts from a reset director, so callbacks of the case before cannot add to
        // the count; scene and node are taken anew for the same reason.
        Director::getInstance()->reset();
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
        int calls = 0;
        node->schedule([&](float) { ++calls; }, c.interval, c.repeat, c.delay, "t");
        frames(c.framesRun);
        EXPECT_EQ(calls, c.expectedCalls) << c.name;
    }
}

TEST_F(SchedulerTest, CallbackGetsTheTimeSinceItsLastCall) {
    std::vector<float> got;
    node->schedule([&](float dt) { got.push_back(dt); }, 0.1f, "t");
    frames(12);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(got[0], 0.1f, 1e-4);
    EXPECT_NEAR(got[1], 0.1f, 1e-4);
}

TEST_F(SchedulerTest, OnceRunsOnceAndUnscheduleFromInsideStopsIt) {
    int once = 0, self = 0;
    node->scheduleOnce([&](float) { ++once; }, 0.05f, "once");
    node->schedule(
        [&](float) {
            if (++self == 3) node->unschedule("self");
        },
        "self");
    frames(20);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(self, 3);
    EXPECT_FALSE(node->isScheduled("once"));
    EXPECT_FALSE(node->isScheduled("self"));
}

TEST_F(SchedulerTest, ScheduledFromACallbackStartsNextFrameAndRemovedOnesStopAtOnce) {
    std::vector<std::string> log;
    Node* other = Node::create();
    scene->addChild(other);
    node->schedule(
        [&](float) {
            log.push_back("first");
            other->unschedule("victim");
            node->scheduleOnce([&](float) { log.push_back("added"); }, 0, "added");
            node->unschedule("first");
        },
        "first");
    // Scheduled after "first", so its turn in frame 1 comes when it has already been removed.
    other->schedule([&](float) { log.push_back("victim"); }, "victim");
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenByOrder) {
    std::vector<int> order;
    Scheduler* s = Director::getInstance()->getScheduler();
    // Only the addresses matter, as keys for the targets; the values are never read.
    int a, b, c;
    s->scheduleUpdate(
        &a, 5, [&](float) { order.push_back(5); }, false);
    s->scheduleUpdate(
        &b, -1, [&](float) { order.push_back(-1); }, false);
    s->scheduleUpdate(
        &c, 5, [&](float) { order.push_back(55); }, false);
    frames(1);
    EXPECT_EQ(order, (std::vector<int>{-1, 5, 55}));
    // The targets are locals and the callbacks write to order, so nothing may stay scheduled past
    // the end of the test.
    s->unscheduleAllForTarget(&a);
    s->unscheduleAllForTarget(&b);
    s->unscheduleAllForTarget(&c);
}

TEST_F(SchedulerTest, PauseAndResumeTarget) {
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "t");
    frames(3);
    node->pause();
    frames(3);
    node->resume();
    frames(3);
    EXPECT_EQ(calls, 6);
}

TEST_F(SchedulerTest, NodeThatRemovesItselfInItsOwnCallbackSurvivesTheCall) {
    Node* child = Node::create();
    scene->addChild(child);
    int calls = 0;
    child->schedule(
        [child, &calls](float) {
            ++calls;
            child->removeFromParent();
            // Still alive here: the scheduler holds it for the length of the call.
            EXPECT_EQ(child->getParent(), nullptr);
        },
        "bye");
    frames(3);
    EXPECT_EQ(calls, 1);
}
