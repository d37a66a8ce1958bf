// Races recorded for the race server: rewards by place, medals, records, quests, and each race once.
#include "RewardsTest.h"

#include <string>

using Status = server::RaceRecording::Status;
using Runner = server::RaceRunner;

using RaceResult = RewardsTest;

// One member runs all seven cases at arena 3, so gold, cash and medals pile up from race to race.
// Each case therefore reads the rows just before its race and checks only the change.
TEST_F(RaceResult, PlacesPayTheArenaTableWithMedalsForTheFirstThree) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    const server::ArenaRow& arena = *tables.arena(3);
    struct Case {
        int32_t rank;
        bool finished;
        int64_t gold;
        int32_t cash, medal; // medal 1 gold, 2 silver, 3 bronze, 0 none
    } cases[] = {
        {1, true, arena.goldMedalRewardGold, arena.goldMedalRewardCash, 1},
        {2, true, arena.silverMedalRewardGold, arena.silverMedalRewardCash, 2},
        {3, true, arena.bronzeMedalRewardGold, arena.bronzeMedalRewardCash, 3},
        {4, true, arena.finishRewardGold, 0, 0},
        {8, true, arena.finishRewardGold, 0, 0},
        {1, false, 0, 0, 0}, // placed first but never finished: nothing
        {6, false, 0, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const server::Member before = memberRow(uid);
        const server::MemberArena arenaBefore = arenaRow(uid, 3);
        // Every case needs an id of its own: a repeated one would come back as ALREADY_RECORDED
        // and pay nothing.
        auto result = raceWithBots("race-" + std::to_string(n++), 3, uid, c.rank, c.finished);
        ASSERT_EQ(result.status, Status::RECORDED) << c.rank;
        ASSERT_EQ(result.entries.size(), 8u);
        // The member sits at index rank - 1, so place 8 is read from entries[7].
        const server::RaceEntry& mine = result.entries[static_cast<size_t>(c.rank - 1)];
        EXPECT_EQ(mine.memberUID, uid);
        EXPECT_EQ(mine.rewardGold, c.gold) << c.rank << c.finished;
        EXPECT_EQ(mine.rewardAddGold, 0);
        EXPECT_EQ(mine.rewardCash, c.cash) << c.rank;
        // 30000 ms is the time the member gets when the test passes none. A runner who did not
        // finish is recorded with 0, whatever his place.
        EXPECT_EQ(mine.record, c.finished ? 30000 : 0);

        const server::Member after = memberRow(uid);
        EXPECT_EQ(after.gold - before.gold, c.gold) << c.rank << c.finished;
        EXPECT_EQ(after.cash - before.cash, c.cash) << c.rank;
        const int32_t totals[] = {after.goldMedalCount - before.goldMedalCount,
                                  after.silverMedalCount - before.silverMedalCount,
                                  after.bronzeMedalCount - before.bronzeMedalCount};
        const server::MemberArena arenaAfter = arenaRow(uid, 3);
        const int32_t inArena[] = {arenaAfter.goldMedalCount - arenaBefore.goldMedalCount,
                                   arenaAfter.silverMedalCount - arenaBefore.silverMedalCount,
                                   arenaAfter.bronzeMedalCount - arenaBefore.bronzeMedalCount};
        // All three counters are checked in every case, so a medal booked under the wrong colour
        // fails too. For second place the changes must be 0, 1, 0, both in the member's totals and
        // in his row for the arena.
        for (int medal = 1; medal <= 3; ++medal) {
            EXPECT_EQ(totals[medal - 1], c.medal == medal ? 1 : 0) << c.rank << " medal " << medal;
            EXPECT_EQ(inArena[medal - 1], c.medal == medal ? 1 : 0) << c.rank << " medal " << medal;
        }
    }
    // The runners the race server plays get the places' outcome in the answer but nothing is kept for them.
    auto result = raceWithBots("race-bots", 3, uid, 8, true);
    // With the member in place 8, first place falls to a runner with uid -1. He gets no gold,
    // although the same place pays a member the gold medal's reward.
    EXPECT_EQ(result.entries[0].memberUID, -1);
    EXPECT_EQ(result.entries[0].rewardGold, 0);
}

// The bonus is the place's gold times the endurance in percent, rounded down and held between 0
// and 100 %. Of 220 gold, 10 % is 22 and 2.4 % is 5.28, paid as 5; 250 % is cut to 100 %, which
// gives 220, and -5 % pays nothing.
TEST_F(RaceResult, EnduranceIsAGoldBonusInPercentUpToDoubling) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    const int64_t fourth = tables.arena(2)->finishRewardGold; // 220
    struct Case {
        float endurance;
        int32_t bonus;
    } cases[] = {{0.0f, 0}, {10.0f, 22}, {2.4f, 5}, {250.0f, 220}, {-5.0f, 0}};
    int n = 0;
    for (const Case& c : cases) {
        editMember(uid, [&](server::Member& m) { m.endurance = c.endurance; });
        const int64_t gold = memberRow(uid).gold;
        auto result = raceWithBots("bonus-" + std::to_string(n++), 2, uid, 4, true);
        EXPECT_EQ(result.entries[3].rewardGold, fourth) << c.endurance;
        // The bonus is reported apart from the place's gold, while the purse gets both: at 10 %
        // the entry shows 220 and 22, and the member's gold rises by 242.
        EXPECT_EQ(result.entries[3].rewardAddGold, c.bonus) << c.endurance;
        EXPECT_EQ(memberRow(uid).gold - gold, fourth + c.bonus) << c.endurance;
    }
    // A worn item's endurance counts at its level: item 45 (base 1.0, 0.1 a level) at level 11 adds 2 %.
    store->begin();
    // The item has to be owned as well as worn, so it is stored and committed before the race is
    // recorded.
    ASSERT_TRUE(store->putEquip(uid, server::MemberEquip{45, 11}));
    ASSERT_TRUE(store->commit());
    editMember(uid, [](server::Member& m) {
        m.endurance = 8.0f;
        m.decoID = 45;
    });
    // Level 11 is ten steps above level 1, so the item gives 1.0 + 10 × 0.1 = 2. With the member's
    // own 8 that makes 10 %, and 10 % of 220 is 22.
    EXPECT_EQ(raceWithBots("bonus-item", 2, uid, 4, true).entries[3].rewardAddGold, 22);
}

// Two members race each other four times at arena 1. The bests carry over from step to step, so
// each row's expected values rest on the rows above it and the order of the steps matters.
TEST_F(RaceResult, BestRecordsAndTheArenaRecordOfAllTime) {
    const int64_t a = registeredMember("device-a", "가나다");
    const int64_t b = registeredMember("device-b", "라마바");
    struct Step {
        int64_t recordA, recordB; // 0: did not finish
        int32_t trackA, trackB;
        int64_t bestA, bestB, arenaBest;
    } steps[] = {
        {40000, 0, 1, 0, 40000, 0, 40000},         // the first record ever is the arena's
        {45000, 41000, 0, 0, 40000, 41000, 40000}, // slower than the best: no new bests
        {39000, 38000, 0, 1, 39000, 38000, 38000}, // both beat it; the faster one holds it
        {0, 38000, 0, 0, 39000, 38000, 38000},     // equalling it is not beating it
    };
    int n = 0;
    for (const Step& s : steps) {
        // A time of 0 is the mark for not finishing and must not be compared as a time: in the
        // last step it would otherwise beat every record.
        const bool aDone = s.recordA > 0, bDone = s.recordB > 0;
        // Finishers first, by time.
        const bool aFirst = aDone && (!bDone || s.recordA <= s.recordB);
        // Place 1 goes to the faster finisher, or to the only one. With 45000 against 41000 a is
        // second; with 0 against 38000 he is second as well, although 0 is the smaller number.
        std::vector<Runner> runners = {Runner{a, aFirst ? 1 : 2, s.recordA, aDone},
                                       Runner{b, aFirst ? 2 : 1, s.recordB, bDone}};
        auto result = race("records-" + std::to_string(n), 1, runners);
        ASSERT_EQ(result.status, Status::RECORDED) << n;
        // Entries come back in the order the runners were given, not by place, so index 0 is a
        // even in the races b wins.
        EXPECT_EQ(result.entries[0].isTrackRecord, s.trackA) << n;
        EXPECT_EQ(result.entries[1].isTrackRecord, s.trackB) << n;
        // A member's best stays as it was after a slower race or one he did not finish, and is 0
        // until he first finishes, as b's is after the first step.
        EXPECT_EQ(arenaRow(a, 1).record, s.bestA) << n;
        EXPECT_EQ(arenaRow(b, 1).record, s.bestB) << n;
        EXPECT_EQ(server::arenaTrackRecord(*store, 1), s.arenaBest) << n;
        ++n;
    }
    // Arena 2 has had no race, so its record is still 0: the four races at arena 1 must not leak
    // into it.
    EXPECT_EQ(server::arenaTrackRecord(*store, 2), 0);
}

TEST_F(RaceResult, TheSameRaceTwiceIsAppliedOnce) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    auto first = raceWithBots("room-7@1798027200000", 4, uid, 1, true);
    ASSERT_EQ(first.status, Status::RECORDED);
    // Read after the first recording, this row is the yardstick for both the resend and the try
    // after the restart.
    const server::Member once = memberRow(uid);
    // Sent again, even with other places: nothing changes and the answer is the first one.
    auto again = raceWithBots("room-7@1798027200000", 4, uid, 2, true, 25000);
    // The resend claims place 2 in 25000 ms. Were any of it applied, the silver count would be 1
    // and the arena record 25000, so the checks below would show it.
    EXPECT_EQ(again.status, Status::ALREADY_RECORDED);
    ASSERT_EQ(again.entries.size(), first.entries.size());
    for (size_t i = 0; i < first.entries.size(); ++i) {
        EXPECT_EQ(again.entries[i].memberUID, first.entries[i].memberUID);
        EXPECT_EQ(again.entries[i].rank, first.entries[i].rank);
        EXPECT_EQ(again.entries[i].record, first.entries[i].record);
        EXPECT_EQ(again.entries[i].rewardGold, first.entries[i].rewardGold);
        EXPECT_EQ(again.entries[i].rewardCash, first.entries[i].rewardCash);
        EXPECT_EQ(again.entries[i].isTrackRecord, first.entries[i].isTrackRecord);
        EXPECT_EQ(again.entries[i].completedQuestID, first.entries[i].completedQuestID);
    }
    const server::Member twice = memberRow(uid);
    EXPECT_EQ(twice.gold, once.gold);
    EXPECT_EQ(twice.cash, once.cash);
    EXPECT_EQ(twice.goldMedalCount, 1);
    EXPECT_EQ(twice.silverMedalCount, 0);
    EXPECT_EQ(arenaRow(uid, 4).record, 30000);
    // The same id survives a restart of the server.
    closeServer();
    // The server is opened anew on the same data, so it can know the id only from what was stored
    // with the race.
    openServer();
    EXPECT_EQ(raceWithBots("room-7@1798027200000", 4, uid, 1, true).status, Status::ALREADY_RECORDED);
    EXPECT_EQ(memberRow(uid).gold, once.gold);
}

// Each race breaks one rule and must be refused whole: status INVALID, no entries, and the
// member's gold, medals and arena record as they were.
TEST_F(RaceResult, BrokenRacesChangeNothing) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    const server::Member before = memberRow(uid);
    struct Case {
        const char* what;
        server::FinishedRace race;
    } cases[] = {
        {"no id", {"", 1, {Runner{uid, 1, 30000, true}}}},
        {"a long id", {std::string(65, 'r'), 1, {Runner{uid, 1, 30000, true}}}},
        {"no such arena", {"x", 7, {Runner{uid, 1, 30000, true}}}},
        {"nobody ran", {"x", 1, {}}},
        {"nine runners",
         {"x",
          1,
          {Runner{uid, 1, 30000, true},
           {-1, 2, 1, true},
           {-1, 3, 1, true},
           {-1, 4, 1, true},
           {-1, 5, 1, true},
           {-1, 6, 1, true},
           {-1, 7, 1, true},
           {-1, 8, 1, true},
           {-1, 9, 1, true}}}},
        {"a place twice", {"x", 1, {Runner{uid, 1, 30000, true}, Runner{-1, 1, 31000, true}}}},
        {"place 0", {"x", 1, {Runner{uid, 0, 30000, true}, Runner{-1, 1, 31000, true}}}},
        {"a place past the runners", {"x", 1, {Runner{uid, 3, 30000, true}, Runner{-1, 1, 31000, true}}}},
        {"a member twice", {"x", 1, {Runner{uid, 1, 30000, true}, Runner{uid, 2, 31000, true}}}},
        {"finished without a time", {"x", 1, {Runner{uid, 1, 0, true}}}},
        {"a time past an hour", {"x", 1, {Runner{uid, 1, 3600001, true}}}},
    };
    for (const Case& c : cases) {
        // The call goes straight to the recorder, so the broken values reach it as written. The
        // uid -1 may appear many times in one race, as it does for the runners the server plays; a
        // real member may run only once.
        auto result = server::recordRaceResult(*store, tables, now, c.race);
        EXPECT_EQ(result.status, Status::INVALID) << c.what;
        EXPECT_TRUE(result.entries.empty()) << c.what;
    }
    const server::Member after = memberRow(uid);
    EXPECT_EQ(after.gold, before.gold);
    EXPECT_EQ(after.goldMedalCount, 0);
    // The refused races with a valid time claim 30000 ms, so an arena record of 0 shows that none
    // of them got as far as the records.
    EXPECT_EQ(arenaRow(uid, 1).record, 0);
    // A refused id was not used up.
    EXPECT_EQ(race("x", 1, {Runner{uid, 1, 30000, true}}).status, Status::RECORDED);
}

TEST_F(RaceResult, RacesCountForTheQuestInProgress) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    // After the tutorial the member runs quest 3: finish three races.
    ASSERT_EQ(quests(uid).back().questID, 3);
    struct Step {
        int32_t rank;
        bool finished;
        int32_t progress, state, completedQuestID;
    } steps[] = {{5, true, 1, 1, -1}, {2, false, 1, 1, -1}, {8, true, 2, 1, -1}, {1, true, 3, 2, 3}};
    int n = 0;
    for (const Step& s : steps) {
        auto result = raceWithBots("quest-" + std::to_string(n++), 1, uid, s.rank, s.finished);
        // Any finish counts, whatever the place, and a race not finished leaves the progress
        // alone: 1, 1, 2, 3. Only the race that brings the third finish names quest 3 in its
        // answer and moves it to state 2; the others answer -1.
        EXPECT_EQ(result.entries[static_cast<size_t>(s.rank - 1)].completedQuestID, s.completedQuestID) << n;
        const server::MemberQuest quest = quests(uid).back();
        EXPECT_EQ(quest.progress, s.progress) << n;
        EXPECT_EQ(quest.state, s.state) << n;
    }
    // Medal quests count medals only; the gold-medal quest only first places.
    struct Kind {
        int32_t questID, rank, progress;
    } kinds[] = {{4, 4, 0}, {4, 3, 1}, {8, 2, 0}, {8, 1, 1}};
    for (const Kind& k : kinds) {
        // Quest 3 is put away as claimed, so that it cannot take the race for itself.
        putQuest(uid, 3, 3, 3);
        // Of quests 4 and 8 only the one under test is put in state 1, both with progress 0. What
        // an earlier kind counted is wiped that way, and the expected progress is that of a single
        // race.
        for (int32_t q : {4, 8}) putQuest(uid, q, 0, q == k.questID ? 1 : 0);
        // The counter n runs on from the steps above, which gives each of these races a new id as
        // well.
        raceWithBots("kind-" + std::to_string(n++), 1, uid, k.rank, true);
        for (const auto& q : quests(uid))
            if (q.questID == k.questID) {
                EXPECT_EQ(q.progress, k.progress) << k.questID << " rank " << k.rank;
            }
    }
}
