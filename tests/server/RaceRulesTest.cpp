// The race's arithmetic on its own: the movement model the server's runners use, the places, the abilities.
#include "RaceRules.h"

#include <gtest/gtest.h>

using namespace server::race;

// The abilities are, in order, acceleration, top speed, booster duration in seconds and gauge
// capacity.
TEST(RaceRules, TheMovementModelDecaysTapsAndBoostsAsTheGameDoes) {
    const Abilities a{0.5f, 12.0f, 3.0f, 100};
    Motion m;
    m.speed = 10;
    stepFrame(m, a);
    // At speed 10 the loss is 0.2 × 10 + 0.0015 × 1000 = 3.5 per second, and one frame takes a
    // sixtieth of it.
    EXPECT_NEAR(m.speed, 10 - 3.5 / 60, 1e-4) << "0.2·v + 0.0015·v³ per second";
    // The frame moves the runner by the speed it began with: 10 points, not the 9.94 left after
    // the decay.
    EXPECT_NEAR(m.distance, 10, 1e-6);
    // These 3600 frames are a minute without a tap: the speed must fade towards 0 and never turn
    // negative.
    for (int i = 0; i < 60 * 60; ++i) stepFrame(m, a);
    EXPECT_GE(m.speed, 0.0f);
    EXPECT_LT(m.speed, 0.05f);

    m = Motion{};
    m.speed = 11.9f;
    tap(m, a, 4);
    // A tap may lift the speed over the top speed for a moment, 11.9 + 0.5 = 12.4. The cut comes
    // only with the next frame; decay alone would leave about 12.31.
    EXPECT_FLOAT_EQ(m.speed, 12.4f);
    EXPECT_FLOAT_EQ(m.gauge, 4);
    stepFrame(m, a);
    EXPECT_FLOAT_EQ(m.speed, 12.0f) << "cut to top speed in the same frame";

    m = Motion{};
    m.gauge = 99;
    EXPECT_FALSE(fireBooster(m, a)) << "one short of the capacity";
    EXPECT_FLOAT_EQ(m.gauge, 99);
    // 99 + 4 would be 103, so this tap also shows the cap.
    tap(m, a, 4);
    EXPECT_FLOAT_EQ(m.gauge, 100) << "the gauge stops at the capacity";
    const float before = m.speed;
    ASSERT_TRUE(fireBooster(m, a));
    EXPECT_FLOAT_EQ(m.speed, before + 2.0f);
    EXPECT_FLOAT_EQ(m.gauge, 0);
    tap(m, a, 4);
    EXPECT_FLOAT_EQ(m.speed, before + 2.0f + 1.0f) << "a tap while boosting adds acceleration + 0.5";
    EXPECT_FLOAT_EQ(m.gauge, 0) << "and fills nothing";
    // Three seconds at 60 frames a second are 180 frames.
    for (int i = 0; i < 180; ++i) stepFrame(m, a);
    EXPECT_FALSE(m.boosting()) << "the booster lasts its duration";
}

TEST(RaceRules, TheServersRunnersTakeAHumanTimeOverTheTrack) {
    const Abilities a{0.5f, 12.0f, 3.0f, 100};
    const int32_t track = totalDistance(10);
    EXPECT_EQ(track, 9600);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        ComputerRunner runner(a, 4, seed);
        int64_t crossed = -1;
        // The runner is moved 12 frames at a time, a fifth of a second, for at most two minutes.
        // runTo stays negative until he is over the line and then gives the frame of the crossing.
        for (int64_t frame = 12; frame <= 60 * 120 && crossed < 0; frame += 12) crossed = runner.runTo(frame, track);
        ASSERT_GE(crossed, 0) << "seed " << seed << " never finished";
        const int64_t ms = crossed * 1000 / kFramesPerSecond;
        EXPECT_GE(ms, fastestTimeMs(track, a.maxSpeed));
        // 9600 points at 12 a frame take 800 frames, about 13.3 seconds, so each seed has to
        // finish within about 13.3 to 26.7 seconds.
        EXPECT_LE(ms, 2 * fastestTimeMs(track, a.maxSpeed)) << "seed " << seed << " dawdles";
        EXPECT_GE(runner.boostersFired(), 1);
        EXPECT_GE(runner.tapsPerSecond(), 6.0f);
        EXPECT_LE(runner.tapsPerSecond(), 8.5f);
    }
}

TEST(RaceRules, PlacesGoToFinishersThenByDistanceThenToThoseWhoLeft) {
    //                 finished, record, order, distance, left
    const std::vector<Standing> runners = {
        {false, 0, 0, 5000, false},    // 4: still running, ahead of the other runner
        {true, 14000, 2, 9600, false}, // 2: same record as the next, seen finishing later
        {true, 14000, 1, 9600, false}, // 1
        {false, 0, 0, 9000, true},     // 6: left, however far he got
        {true, 15000, 3, 9600, false}, // 3
        {false, 0, 0, 1200, false},    // 5
        {false, 0, 0, 200, true},      // 7
    };
    // Places come back in the order of the input, so the first number belongs to the first runner
    // above.
    EXPECT_EQ(places(runners), (std::vector<int32_t>{4, 2, 1, 6, 3, 5, 7}));
}

TEST(RaceRules, AbilitiesAddWornOwnedItemsAtTheirLevel) {
    server::Tables tables;
    std::string error;
    ASSERT_TRUE(tables.load(RUNNER_TABLES_DIR, error)) << error;
    const server::EquipRow* fast = nullptr;
    // Types from 4 up are wanted because the first three slots, skin, shirt and pants, hold colour
    // codes in this test.
    for (const auto& e : tables.equipment())
        if (e.equipMaxSpeed > 0 && e.addMaxSpeedPerLevel > 0 && e.equipType >= 4) fast = &e;
    ASSERT_TRUE(fast) << "the table has an item that adds top speed";

    server::Member m;
    m.acceleration = 0.5f;
    m.maxSpeed = 12.0f;
    m.boosterDuration = 3.0f;
    m.boosterMax = 100;
    m.skinID = m.shirtsID = m.pantsID = -3; // colour codes add nothing
    // The slots are in the order of equipType counted from 1, so type 6, a head item, goes to
    // slot[5].
    int32_t* slot[] = {&m.skinID, &m.shirtsID, &m.pantsID, &m.hairID, &m.faceID, &m.headID, &m.decoID};
    *slot[fast->equipType - 1] = fast->equipID;

    EXPECT_FLOAT_EQ(abilitiesOf(m, {}, tables).maxSpeed, 12.0f) << "an item he does not own adds nothing";
    // Level 3 is two steps above level 1, hence twice the gain per level on top of the item's
    // base.
    const float expected = 12.0f + (fast->equipMaxSpeed + 2 * fast->addMaxSpeedPerLevel);
    EXPECT_FLOAT_EQ(abilitiesOf(m, {{fast->equipID, 3}}, tables).maxSpeed, expected);
}
