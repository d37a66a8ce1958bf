// Race results recorded from a thread of their own while the same member's requests are answered.
#include "RewardsTest.h"

#include <latch>
#include <string>
#include <thread>

using RaceResultThread = RewardsTest;

// The main thread exchanges cash while a second thread records races for the same member. The
// purse starts at 0 gold and exactly the cash for twenty exchanges, so one lost or doubled update
// shows in the final sums.
TEST_F(RaceResultThread, ResultsFromAnotherThreadAndRequestsBothCountWhole) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    editMember(uid, [](server::Member& m) {
        m.gold = 0;
        m.cash = 20;
    });
    constexpr int kRaces = 20, kExchanges = 20;
    const int64_t finishGold = tables.arena(1)->finishRewardGold;
    // The latch lets both threads go at once; without it one loop could be over before the other
    // began.
    std::latch go(2);
    int recorded = 0, repeated = 0;
    std::thread raceServer([&] {
        go.arrive_and_wait();
        for (int i = 0; i < kRaces; ++i) {
            // Each result is sent twice, as a race server retrying would.
            for (int send = 0; send < 2; ++send) {
                auto result = raceWithBots("threaded-" + std::to_string(i), 1, uid, 4, true);
                recorded += result.status == server::RaceRecording::Status::RECORDED;
                repeated += result.status == server::RaceRecording::Status::ALREADY_RECORDED;
            }
        }
    });
    go.arrive_and_wait();
    int exchanged = 0;
    // A successful answer has code 1, so adding up the codes counts the successes.
    for (int i = 0; i < kExchanges; ++i) exchanged += code(call("protocolExchangeCashToGold", uid, "\"cash\":1"));
    // The thread's two counters are plain ints and may be read here only after the join.
    raceServer.join();

    EXPECT_EQ(recorded, kRaces);
    EXPECT_EQ(repeated, kRaces);
    EXPECT_EQ(exchanged, kExchanges);
    const server::Member m = memberRow(uid);
    EXPECT_EQ(m.cash, 0);
    EXPECT_EQ(m.gold, kRaces * finishGold + kExchanges * int64_t{tables.configInt(3, 0)});
}
