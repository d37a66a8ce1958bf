// The race server against connections that never log in: how long they are kept, how many one address may
// hold, and that however many there are, the players keep their room.
#include "RaceServerTest.h"

#include <vector>

using namespace racetest;

namespace {

constexpr const char* kBusy = "경기 서버가 혼잡합니다.\n잠시 후 다시 시도해 주세요.";
constexpr int64_t kSweepMs = 1000; // the server looks for connections past their time once a second

} // namespace

class RaceServerCrowd : public RaceServerTest {
protected:
    // Connects and waits for the greeting, or for the server to turn the connection away.
    RaceClient& greet(const char* from) {
        RaceClient& c = connect(from);
        EXPECT_TRUE(pumpUntil([&] { return c.has(2001) || c.peerClosed(); })) << from;
        return c;
    }
    // Turned away as the game understands it: the server is full, then the connection closes.
    static bool turnedAway(RaceClient& c) {
        auto error = c.take(4000);
        return c.peerClosed() && error && error->str() == kBusy;
    }
    // ... at the door, without a greeting.
    bool turnedAwayAtOnce(const char* from) {
        RaceClient& c = greet(from);
        return !c.has(2001) && turnedAway(c);
    }
};

TEST_F(RaceServerCrowd, AConnectionThatNeverLogsInIsClosedAfterTheLoginTimeout) {
    ASSERT_EQ(options.loginTimeoutMs, 5000);
    const int64_t uid = racer("dev-a", "제때온");
    auto& idle = greet("127.0.0.9");
    auto& player = enter(uid, 1);
    ASSERT_TRUE(player.has(2020));

    // His heartbeats keep the idle timeout away: it is the missing login that ends him.
    advance(options.loginTimeoutMs - 1, 250, [&] { idle.heartBeat(0); });
    EXPECT_FALSE(idle.peerClosed());
    EXPECT_TRUE(advanceUntil([&] { return idle.peerClosed(); }, kSweepMs + 100, 50, [&] { idle.heartBeat(0); }));
    EXPECT_FALSE(player.peerClosed()) << "a player who logged in at the same moment stays";
}

TEST_F(RaceServerCrowd, AnAddressPastItsShareGivesUpItsLongestWaitingAndAPlayerStillGetsIn) {
    ASSERT_EQ(options.maxWaitingPerAddress, 16u);
    const int64_t uid = racer("dev-a", "진짜선수");
    auto crowdFrom = [&](const char* from) {
        std::vector<RaceClient*> crowd;
        for (size_t i = 0; i < options.maxWaitingPerAddress; ++i) {
            crowd.push_back(&greet(from));
            EXPECT_TRUE(crowd.back()->has(2001)) << from << " #" << i;
        }
        return crowd;
    };
    auto crowd = crowdFrom("127.0.0.9");
    // One more from the same address (a player behind the same NAT, say) is greeted; the address's longest
    // waiting is told the server is busy and closed, and the rest of its share stays.
    EXPECT_TRUE(greet("127.0.0.9").has(2001));
    EXPECT_TRUE(pumpUntil([&] { return crowd.front()->peerClosed(); }));
    EXPECT_TRUE(turnedAway(*crowd.front()));
    for (size_t i = 1; i < crowd.size(); ++i) EXPECT_FALSE(crowd[i]->peerClosed()) << i;

    auto& player = enter(uid, 1);
    ASSERT_TRUE(player.has(2020)) << "placed in a room beside the crowd";
    // The share is of connections still waiting: logged in, he no longer counts against his own address, so a
    // whole share from it is held with none given up.
    auto mine = crowdFrom("127.0.0.1");
    pump();
    for (RaceClient* c : mine) EXPECT_FALSE(c->peerClosed());
    EXPECT_FALSE(player.peerClosed());
}

// Idle sockets from more addresses than the pool has room for, each address within its share: the pool stays
// full, the first to come are the ones closed, and a real race entry still gets in.
TEST_F(RaceServerCrowd, ACrowdFromManyAddressesCannotKeepAPlayerOut) {
    race.reset();
    options.maxWaitingConnections = 24;
    options.maxWaitingPerAddress = 2;
    startRace();
    const int64_t uid = racer("dev-a", "뚫고온");
    std::vector<RaceClient*> crowd;
    for (int a = 0; a < 20; ++a)
        for (int i = 0; i < 2; ++i) {
            const std::string from = "127.0.4." + std::to_string(10 + a);
            crowd.push_back(&greet(from.c_str()));
            ASSERT_TRUE(crowd.back()->has(2001));
        }
    pump();
    for (size_t i = 0; i < crowd.size(); ++i)
        if (i < crowd.size() - options.maxWaitingConnections)
            EXPECT_TRUE(turnedAway(*crowd[i])) << i;
        else
            EXPECT_FALSE(crowd[i]->peerClosed()) << i;
    EXPECT_EQ(race->connectionCount(), options.maxWaitingConnections);

    auto& player = enter(uid, 1);
    EXPECT_TRUE(player.has(2020)) << "the entry is admitted";
}

TEST_F(RaceServerCrowd, ConnectionsNotLoggedInNeverTakeAPlayersPlace) {
    race.reset();
    options.maxConnections = 2;        // players
    options.maxWaitingConnections = 3; // not logged in yet
    startRace();
    const int64_t a = racer("dev-a", "하나"), b = racer("dev-b", "둘"), c = racer("dev-c", "셋");

    // Idle sockets from three addresses fill the waiting pool: the next takes the place of the first.
    auto& idle7 = greet("127.0.0.7");
    auto& idle8 = greet("127.0.0.8");
    auto& idle9 = greet("127.0.0.9");
    EXPECT_TRUE(greet("127.0.0.6").has(2001));
    EXPECT_TRUE(pumpUntil([&] { return idle7.peerClosed(); }));
    EXPECT_TRUE(turnedAway(idle7));

    // Two go; the one that stays never counts among the players.
    idle8.close();
    idle9.close();
    ASSERT_TRUE(pumpUntil([&] { return race->connectionCount() == 1; }));
    auto& ca = enter(a, 1);
    ASSERT_TRUE(ca.has(2020));
    auto& cb = greet("127.0.0.1");
    auto& cc = greet("127.0.0.1");
    ASSERT_TRUE(cb.has(2001) && cc.has(2001));
    cb.login(b, 1);
    ASSERT_TRUE(pumpUntil([&] { return cb.has(2020); })) << "the second player's place, with three others open";

    // Now every player's place is taken: a login is turned away with nothing paid, and so is a new connection,
    // which no waiting one can make room for.
    const int64_t gold = memberRow(c).gold;
    cc.login(c, 1);
    ASSERT_TRUE(pumpUntil([&] { return cc.peerClosed(); }));
    EXPECT_TRUE(turnedAway(cc));
    EXPECT_EQ(memberRow(c).gold, gold);
    EXPECT_TRUE(turnedAwayAtOnce("127.0.0.5"));
    EXPECT_FALSE(ca.peerClosed() || cb.peerClosed());
}

// New connections are taken at a pace, so a crowd reconnecting as fast as it is closed cannot keep the loop from
// the races: those past it wait in the kernel's queue and are greeted in turn as the time comes.
TEST_F(RaceServerCrowd, NewConnectionsAreTakenAtAPace) {
    race.reset();
    options.maxAcceptsPerSecond = 10; // one every 100 ms, one at a time
    startRace();
    std::vector<RaceClient*> queue;
    for (int i = 0; i < 4; ++i) queue.push_back(&connect(("127.0.5." + std::to_string(10 + i)).c_str()));
    auto greeted = [&] {
        size_t n = 0;
        for (RaceClient* c : queue) n += c->has(2001);
        return n;
    };
    ASSERT_TRUE(pumpUntil([&] { return greeted() == 1; }));
    pump();
    EXPECT_EQ(greeted(), 1u) << "the rest wait";
    for (size_t expected = 2; expected <= queue.size(); ++expected) {
        advance(99, 99);
        EXPECT_EQ(greeted(), expected - 1) << "not before its time";
        advance(1, 1);
        EXPECT_TRUE(pumpUntil([&] { return greeted() == expected; }));
    }
    for (RaceClient* c : queue) EXPECT_FALSE(c->peerClosed());
}
