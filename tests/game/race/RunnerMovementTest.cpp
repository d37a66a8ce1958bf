// The own runner's model, frame by frame at 60 frames a second.
#include "race/RunnerMovement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
constexpr float kDt = 1.0f / 60;
constexpr float kStart = 10080, kEnd = 480;

// A runner on an arena of distance 10 that has just started: 0.5 per tap, top speed 12, a gauge of 100 filled
// by 4 a tap.
RunnerMovement runner(float gauge = 0) {
    RunnerMovement m;
    m.start({0.5f, 12, 100, 4}, kStart, gauge);
    m.setMoveState(RunnerMovement::MOVE_RUNNING);
    return m;
}

// v' = -(0.2 v + 0.0015 v³) solved exactly, the curve the frames follow.
double decayed(double v0, double t) {
    const double a = 0.2, b = 0.0015;
    return std::sqrt(a / ((a / (v0 * v0) + b) * std::exp(2 * a * t) - b));
}
} // namespace

TEST(RunnerMovement, SpeedDecaysFromTenAlongTheDragCurveAndNeverBelowZero) {
    struct Case {
        int frames;
        double speed, tolerance;
    };
    // The first frame loses 3.5 per second's worth; later frames stay on the curve.
    const Case cases[] = {
        {1, 10 - 3.5 / 60, 1e-4}, {60, decayed(10, 1), 0.02}, {300, decayed(10, 5), 0.02}, {3600, 0, 0.01}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        RunnerMovement m = runner();
        m.setSpeed(10);
        float travelled = 0;
        for (int i = 0; i < c.frames; ++i) {
            const float before = m.getSpeed();
            m.step(kDt, kStart, kEnd);
            travelled += before;
            ASSERT_GE(m.getSpeed(), 0);
        }
        EXPECT_NEAR(m.getSpeed(), c.speed, c.tolerance);
        // Each frame moves by the speed it started with (points per 1/60 s).
        EXPECT_NEAR(kStart - m.getY(), travelled, 0.05 * c.frames);
        EXPECT_NEAR(m.getRecord(), c.frames * kDt, 1e-3);
    }
}

TEST(RunnerMovement, ASpeedAboveTheTopIsCutInTheSameFrameWithAFullRunGauge) {
    struct Case {
        float speed, after, gauge;
    };
    const Case cases[] = {{15, 12, 100}, {12.1f, 12, 100}, {6, 6 - static_cast<float>((1.2 + 0.324) / 60), 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        RunnerMovement m = runner();
        m.setSpeed(c.speed);
        const RunnerMovement::Frame frame = m.step(kDt, kStart, kEnd);
        EXPECT_NEAR(m.getSpeed(), c.after, 1e-4);
        EXPECT_NEAR(frame.runGauge, c.gauge, 1e-3);
    }
}

TEST(RunnerMovement, TapsInsideTheBlockAreRefusedButTheBoosterButtonStillFires) {
    // Frames passed since the first tap, whether on the booster button, and what the second touch does.
    struct Case {
        int frames;
        bool onBooster;
        float gauge;
        RunnerMovement::Tap tap;
    };
    using Tap = RunnerMovement::Tap;
    const Case cases[] = {
        {0, false, 0, Tap::REFUSED},     {3, false, 0, Tap::REFUSED},       // 0.05 s: still blocked
        {4, false, 0, Tap::SPEED_UP},    {3, true, 100, Tap::FIRE_BOOSTER}, // 0.067 s: open again
        {3, true, 0, Tap::FIRE_BOOSTER},                                    // the booster itself says "too little"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frames << (c.onBooster ? " booster" : ""));
        RunnerMovement m = runner(c.gauge);
        ASSERT_EQ(m.tap(false, true), c.gauge >= 96 ? Tap::GAUGE_FILLED : Tap::SPEED_UP);
        for (int i = 0; i < c.frames; ++i) m.passTapBlock(kDt);
        const float speed = m.getSpeed();
        EXPECT_EQ(m.tap(c.onBooster, true), c.tap);
        EXPECT_FLOAT_EQ(m.getSpeed(), c.tap == Tap::SPEED_UP ? speed + 0.5f : speed);
    }
}

TEST(RunnerMovement, TheBoosterKicksOnlyFromAFullGaugeAndTapsDuringItAddMore) {
    // One short of full: refused, nothing changes.
    RunnerMovement short_ = runner(99);
    short_.setSpeed(5);
    EXPECT_FALSE(short_.fireBooster());
    EXPECT_FLOAT_EQ(short_.getSpeed(), 5);
    EXPECT_FLOAT_EQ(short_.getGauge(), 99);
    EXPECT_EQ(short_.getMoveState(), RunnerMovement::MOVE_RUNNING);

    // Full: +2 at once, the gauge empties, and taps add the acceleration + 0.5 without filling it.
    RunnerMovement m = runner(96);
    m.setSpeed(5);
    EXPECT_EQ(m.tap(false, true), RunnerMovement::Tap::GAUGE_FILLED);
    EXPECT_FLOAT_EQ(m.getGauge(), 100);
    ASSERT_TRUE(m.fireBooster());
    EXPECT_FLOAT_EQ(m.getSpeed(), 7.5f);
    EXPECT_FLOAT_EQ(m.getGauge(), 0);
    EXPECT_EQ(m.getMoveState(), RunnerMovement::MOVE_BOOSTING);
    for (int i = 0; i < 4; ++i) m.passTapBlock(kDt);
    EXPECT_EQ(m.tap(true, true), RunnerMovement::Tap::SPEED_UP); // the button is a plain tap now
    EXPECT_FLOAT_EQ(m.getSpeed(), 8.5f);
    EXPECT_FLOAT_EQ(m.getGauge(), 0);
    m.boosterEnded();
    EXPECT_EQ(m.getMoveState(), RunnerMovement::MOVE_RUNNING);
}

TEST(RunnerMovement, TapsBeforeTheStartAndAfterTheFinishChangeNothingButAreTaken) {
    RunnerMovement waiting = runner();
    waiting.setMoveState(RunnerMovement::MOVE_STOPPED);
    EXPECT_EQ(waiting.tap(false, false), RunnerMovement::Tap::IGNORED);
    EXPECT_FALSE(waiting.getCanTouch());
    EXPECT_FLOAT_EQ(waiting.getSpeed(), 0);
    EXPECT_FLOAT_EQ(waiting.getGauge(), 0);

    // Across the end line with a half-full gauge: the room still runs, but taps and the booster do nothing.
    RunnerMovement finished = runner(52);
    finished.setSpeed(12);
    for (int i = 0; i < 1000 && finished.getMoveState() != RunnerMovement::MOVE_STOPPED; ++i)
        finished.step(kDt, kStart, kStart - 30);
    ASSERT_EQ(finished.getMoveState(), RunnerMovement::MOVE_STOPPED);
    const float record = finished.getRecord(), y = finished.getY();
    for (bool onBooster : {false, true, false}) {
        finished.passTapBlock(1);
        EXPECT_EQ(finished.tap(onBooster, true), RunnerMovement::Tap::IGNORED) << onBooster;
        EXPECT_FALSE(finished.getCanTouch());
    }
    finished.step(kDt, kStart, kStart - 30);
    EXPECT_FLOAT_EQ(finished.getSpeed(), 0);
    EXPECT_FLOAT_EQ(finished.getGauge(), 52);
    EXPECT_FLOAT_EQ(finished.getRecord(), record);
    EXPECT_FLOAT_EQ(finished.getY(), y);
}

TEST(RunnerMovement, CrossingTheEndLineStopsTheRunnerAndTheRecordButNotTheReport) {
    RunnerMovement m;
    m.start({0.5f, 12, 100, 4}, kEnd + 20, 0);
    m.setMoveState(RunnerMovement::MOVE_BOOSTING);
    m.setSpeed(12);
    std::vector<RunnerMovement::Frame> frames;
    for (int i = 0; i < 5; ++i) frames.push_back(m.step(kDt, kStart, kEnd));
    EXPECT_FALSE(frames[0].finishedNow);
    EXPECT_TRUE(frames[1].finishedNow); // 480 + 20 − 12 − ~11.9 < 480
    EXPECT_FALSE(frames[1].ranThisFrame);
    EXPECT_FALSE(frames[2].finishedNow); // once only
    EXPECT_EQ(m.getMoveState(), RunnerMovement::MOVE_STOPPED);
    EXPECT_FLOAT_EQ(m.getSpeed(), 0);
    EXPECT_NEAR(m.getRecord(), kDt, 1e-6);
    EXPECT_EQ(frames[4].distance, frames[2].distance);
    EXPECT_GT(frames[4].distance, static_cast<int>(kStart - kEnd));
    m.boosterEnded(); // a booster running out after the finish does not bring the runner back
    EXPECT_EQ(m.getMoveState(), RunnerMovement::MOVE_STOPPED);
}

TEST(RunnerMovement, RankCountsOnlyRunnersStrictlyAhead) {
    struct Case {
        float own;
        std::vector<float> others;
        int rank;
    };
    const Case cases[] = {{500, {}, 1}, {500, {500, 500.4f}, 1}, {500.7f, {500.2f}, 1}, {500, {499.9f, 600, 10}, 3}};
    for (const Case& c : cases) EXPECT_EQ(RunnerMovement::rank(c.own, c.others), c.rank);
}
