// The race server against raw sockets: rooms, the race clock, positions, results and who is believed.
#include "RaceServerTest.h"
#include "RaceRules.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

using namespace racetest;

namespace racetest {

// Reads the payload of a 2023 frame: a count, then uid, distance, speed and target time for each
// runner. The reads inside the braces run from left to right, so their order is the order on the
// wire. A negative count is taken as 0, since as a size_t it would ask for a huge vector, and
// bytes left over at the end fail the test.
std::vector<Position> readRuns(Payload& p) {
    std::vector<Position> runs(static_cast<size_t>(std::max(0, p.i32())));
    for (Position& r : runs) r = {p.i64(), p.i32(), p.f32(), p.i64()};
    EXPECT_TRUE(p.atEnd());
    return runs;
}

// Reads a 2009 frame in the same way, but here the quest's number stands before the count and is
// handed back through the reference.
std::vector<Result> readResults(Payload& p, int32_t& questID) {
    questID = p.i32();
    std::vector<Result> results(static_cast<size_t>(std::max(0, p.i32())));
    for (Result& r : results) r = {p.i64(), p.i32(), p.i64(), p.i32(), p.i32(), p.i32()};
    EXPECT_TRUE(p.atEnd());
    return results;
}

} // namespace racetest

namespace {

constexpr const char* kNotVerified = "로그인 정보를 확인할 수 없습니다.\n게임을 다시 시작해 주세요.";

// The pointer leads into the caller's vector and lasts only as long as that does; it is null when
// the uid is not among the runners.
const Position* runOf(const std::vector<Position>& runs, int64_t uid) {
    auto it = std::find_if(runs.begin(), runs.end(), [&](const Position& r) { return r.memberUID == uid; });
    return it == runs.end() ? nullptr : &*it;
}
const Result* resultOf(const std::vector<Result>& results, int64_t uid) {
    auto it = std::find_if(results.begin(), results.end(), [&](const Result& r) { return r.memberUID == uid; });
    return it == results.end() ? nullptr : &*it;
}

} // namespace

// Fixture for tests of whole races. startRace brings a gathered room to its start, topSpeed tells
// how fast a member may be reported, and after each test every client's traffic is held against
// the frame budget.
class RaceServerRace : public RaceServerTest {
protected:
    void TearDown() override {
        // The clients have to be looked at before the base class takes the test down.
        for (auto& c : clients) EXPECT_LE(c->busiestSecond(), 10u) << "more frames in a second than the game reads";
        RaceServerTest::TearDown();
    }
    float topSpeed(int64_t uid) {
        // The row and the equipment are read in one transaction, so they belong together. The
        // member must exist, since the row is used unchecked below.
        store->begin();
        auto m = store->findMember(uid);
        auto owned = store->listEquip(uid);
        store->commit();
        // The same function works out abilities for the race rules, so the tests keep no copy of
        // the item arithmetic.
        return server::race::abilitiesOf(*m, owned, tables).maxSpeed;
    }
    // Lets the room gather and start: the ready moment, then the start.
    int64_t startRace(std::initializer_list<RaceClient*> players) {
        // The ready moment comes within a tick of the room's wait (rooms are spread over the tick).
        const int64_t waitUntil = options.room.roomWaitMs + options.room.broadcastMs;
        // A 2002 frame marks the ready moment and carries the time of the start.
        for (RaceClient* c : players) EXPECT_TRUE(advanceUntil([&] { return c->has(2002); }, waitUntil));
        int64_t start = 0;
        // The players are in one room and share one start, so the value read last stands for all
        // of them.
        for (RaceClient* c : players) start = c->take(2002)->i64();
        // The clock goes exactly to the start. The 2004 frames are then waited for with pumpUntil,
        // which handles traffic while the clock stands still.
        advance(start - now);
        for (RaceClient* c : players) EXPECT_TRUE(pumpUntil([&] { return c->has(2004); }));
        return start;
    }
};

TEST_F(RaceServerRace, ALonePlayerRacesTheServersRunnersThroughToTheResults) {
    const int64_t uid = racer("dev-a", "달리기왕");
    const server::Member before = memberRow(uid);
    const server::ArenaRow& arena = *tables.arena(1);
    auto& c = enter(uid, 1);

    auto roomIn = c.take(2020);
    ASSERT_TRUE(roomIn);
    // Each read moves on through the payload, so these fields must be taken in the order they were
    // sent, even where a value is not needed.
    EXPECT_EQ(roomIn->i64(), kStart); // server time
    const int64_t ready = roomIn->i64();
    EXPECT_GE(ready, kStart + options.room.roomWaitMs);
    EXPECT_LT(ready, kStart + options.room.roomWaitMs + options.room.broadcastMs);
    EXPECT_EQ(roomIn->i32(), 1); // own lane
    EXPECT_EQ(roomIn->i64(), 0); // nobody holds the arena's record yet
    EXPECT_EQ(roomIn->i32(), 0); // nobody else in the room
    EXPECT_EQ(memberRow(uid).gold, before.gold - arena.admissionFee) << "the admission fee is paid on entry";

    advance(ready - now);
    ASSERT_TRUE(pumpUntil([&] { return c.has(2002); })) << "the ready moment does not wait for the joins";
    // The room has eight lanes and one player, which leaves seven to fill. The limit is the ready
    // time because they all have to be there before the start.
    ASSERT_TRUE(advanceUntil([&] { return c.count(2021) == 7; }, options.room.readyMs));
    std::set<int64_t> uids;
    std::set<std::string> names;
    std::set<int32_t> lanes;
    while (auto in = c.take(2021)) {
        const Player p = Player::read(*in);
        // Negative numbers mark the server's own runners, so they can never be mistaken for a
        // member.
        EXPECT_LT(p.memberUID, 0);
        EXPECT_EQ(p.look[6], -1000) << "a server runner wears the monitor";
        EXPECT_EQ(p.look[3], -1);
        EXPECT_EQ(p.look[5], -1);
        EXPECT_FALSE(p.nickName.empty());
        // The three sets drop duplicates: seven different uids and names are required, and the
        // lanes must be exactly those left beside the player's lane 1.
        uids.insert(p.memberUID);
        names.insert(p.nickName);
        lanes.insert(p.lineNumber);
    }
    EXPECT_EQ(uids.size(), 7u);
    EXPECT_EQ(names.size(), 7u);
    EXPECT_EQ(lanes, (std::set<int32_t>{2, 3, 4, 5, 6, 7, 8}));
    const int64_t start = c.take(2002)->i64();
    EXPECT_EQ(start, ready + options.room.readyMs);

    advance(start - now);
    ASSERT_TRUE(pumpUntil([&] { return c.has(2004); }));

    // He runs at top speed every frame, as the game reports it; the positions come five times a second.
    const float vmax = topSpeed(uid);
    const int32_t total = server::race::totalDistance(arena.distance);
    auto report = [&] {
        const int64_t elapsed = now - start;
        // Speed is in points per frame at 60 frames a second: at 12 a runner has covered 720
        // points after 1000 ms. The distance stops at the track's length, as nobody runs on past
        // the line.
        c.run(uid, std::min<int32_t>(total, static_cast<int32_t>(vmax * 60 * elapsed / 1000)), vmax, now);
    };
    advance(1000, 50, report);
    auto runs = c.takeLatest(2023);
    ASSERT_TRUE(runs);
    // The arrival time is rounded down to the room's grid, which counts from the start. With
    // updates every 200 ms, a frame that arrives at start + 1030 belongs to the tick at start +
    // 1000 and has to aim at start + 1200.
    const int64_t tick = runs->at - (runs->at - start) % options.room.broadcastMs;
    const auto entries = readRuns(*runs);
    EXPECT_EQ(entries.size(), 8u);
    for (const Position& r : entries) {
        EXPECT_EQ(r.targetTime, tick + options.room.broadcastMs) << "the figure arrives as the next update does";
        if (r.memberUID < 0) {
            EXPECT_GT(r.distance, 0) << "the server's runners are running";
        }
    }

    ASSERT_TRUE(advanceUntil([&] { return c.has(2009); }, 30000, 50, report));
    auto finish = c.take(2008);
    ASSERT_TRUE(finish);
    // The 2008 frame gives the end of the finish window, not the winner's time. Taking off the
    // start and the length of the window leaves the time he crossed.
    const int64_t record = finish->i64() - start - options.room.finishWindowMs;
    EXPECT_GE(record, server::race::fastestTimeMs(total, vmax));
    // Reports come every 50 ms, so the crossing can be noticed a little after the moment it was
    // possible; 100 ms allows for that.
    EXPECT_LE(record, server::race::fastestTimeMs(total, vmax) + 100);

    int32_t quest = 0;
    auto over = c.take(2009);
    const auto results = readResults(*over, quest);
    ASSERT_EQ(results.size(), 8u);
    std::set<int32_t> ranks;
    for (const Result& r : results) ranks.insert(r.rank);
    // Eight different ranks among eight results mean that no place is given twice.
    EXPECT_EQ(ranks.size(), 8u);
    const Result* mine = resultOf(results, uid);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->rank, 1);
    EXPECT_EQ(mine->record, record);
    // The arena had no record when he entered, so the first finisher to win sets it.
    EXPECT_EQ(mine->isTrackRecord, 1);
    EXPECT_EQ(mine->rewardGold, arena.goldMedalRewardGold);

    // The store has the race once: the fee, the medal's gold and bonus, the medal itself.
    const server::Member after = memberRow(uid);
    EXPECT_EQ(after.gold, before.gold - arena.admissionFee + mine->rewardGold + mine->rewardAddGold);
    EXPECT_EQ(after.goldMedalCount, before.goldMedalCount + 1);
    EXPECT_EQ(server::arenaTrackRecord(*store, 1), record);

    advance(options.room.resultsLingerMs + 100);
    EXPECT_TRUE(pumpUntil([&] { return c.peerClosed(); })) << "the room closes after the results";
    EXPECT_EQ(race->roomCount(), 0u);
}

TEST_F(RaceServerRace, TwoPlayersInOneRoomSeeEachOtherJoinRunAndBoost) {
    const int64_t a = racer("dev-a", "가나다"), b = racer("dev-b", "라마바");
    // The order of entry decides the lanes: a gets lane 1 and b lane 2.
    auto& ca = enter(a, 1);
    auto& cb = enter(b, 1);
    // The two learn of each other in different ways. The one already there gets a 2021 frame,
    // while the newcomer finds the others listed in his own 2020.
    ASSERT_TRUE(pumpUntil([&] { return ca.has(2021); }));

    auto bIn = cb.take(2020);
    // The two times, and the track record after the lane, are read only to get past them.
    bIn->i64();
    bIn->i64();
    EXPECT_EQ(bIn->i32(), 2) << "the second lane";
    bIn->i64();
    ASSERT_EQ(bIn->i32(), 1);
    const Player first = Player::read(*bIn);
    EXPECT_EQ(first.memberUID, a);
    EXPECT_EQ(first.nickName, "가나다");
    EXPECT_EQ(first.lineNumber, 1);

    auto joined = ca.take(2021);
    const Player second = Player::read(*joined);
    const server::Member bRow = memberRow(b);
    EXPECT_EQ(second.memberUID, b);
    EXPECT_EQ(second.nickName, "라마바");
    EXPECT_EQ(second.look[1], bRow.shirtsID);
    EXPECT_EQ(second.look[4], bRow.faceID);
    EXPECT_EQ(second.lineNumber, 2);

    const int64_t start = startRace({&ca, &cb});
    // The join of b was taken out of the frames above, so the six counted here are the server's
    // runners alone.
    EXPECT_TRUE(advanceUntil([&] { return ca.count(2021) == 6; }, 1000)) << "six lanes left for the server's runners";

    int32_t distance = 0;
    advance(600, 50, [&] {
        // 20 points in 50 ms, or three frames, stay below the 25.5 that a speed of 8.5 allows, so
        // the report is plausible and must be passed on uncut.
        distance += 20;
        ca.run(a, distance, 8.5f, now);
        cb.run(b, 10, 1.0f, now);
    });
    ca.booster(a);
    ca.heartBeat(a);
    // Noted before the wait, this is the earliest time the heartbeat's answer may carry.
    const int64_t asked = now;
    ASSERT_TRUE(advanceUntil([&] { return ca.has(1) && cb.has(2028); }, 1000));
    // Positions already on hand may be older than the last report. They are dropped, so that the
    // next 2023 shows where both runners ended up.
    cb.takeLatest(2023);
    ASSERT_TRUE(advanceUntil([&] { return cb.has(2023); }, 1000)) << "positions after the last report";
    auto runs = cb.takeLatest(2023);
    ASSERT_TRUE(runs);
    const auto entries = readRuns(*runs);
    ASSERT_TRUE(runOf(entries, a) && runOf(entries, b));
    EXPECT_EQ(runOf(entries, a)->distance, distance);
    EXPECT_FLOAT_EQ(runOf(entries, a)->speed, 8.5f);
    EXPECT_EQ(runOf(entries, b)->distance, 10) << "his own figure moves by the same positions";
    // Target times lie on the grid of updates that counts from the start, so the remainder is 0.
    EXPECT_EQ((runOf(entries, a)->targetTime - start) % options.room.broadcastMs, 0);

    // This looks through the frames without taking any, so one client can be asked about several
    // runners.
    auto boostedBy = [](RaceClient& c, int64_t uid) {
        for (auto& f : c.frames)
            if (f.opcode == 2028 && f.get<int64_t>() == uid) return true;
        return false;
    };
    EXPECT_TRUE(boostedBy(cb, a));
    EXPECT_FALSE(boostedBy(ca, a)) << "the booster goes to the others";
    auto beat = ca.take(1);
    ASSERT_TRUE(beat);
    const int64_t serverTime = beat->i64();
    EXPECT_GE(serverTime, asked) << "the heartbeat answers with the server time";
    EXPECT_LE(serverTime, beat->at);
}

TEST_F(RaceServerRace, EveryRunnerHasJoinedBeforeTheStartEvenWithAShortReadyTime) {
    // The running server goes first and a new one is started once the option is changed, so the
    // short ready time holds from its first room on.
    race.reset();
    options.room.readyMs = 200; // the start comes within the same second of the frame budget as the joins
    // The fixture's own startRace, which takes players, hides the base class's, so the one that
    // starts the server has to be named in full.
    RaceServerTest::startRace();
    const int64_t uid = racer("dev-a", "성급이");
    auto& c = enter(uid, 1);
    ASSERT_TRUE(advanceUntil([&] { return c.has(2004); }, options.room.roomWaitMs + 1000));
    size_t joins = 0;
    // The frames are walked in the order they arrived and the count stops at the start frame: a
    // join that came later must not count, even though it did come.
    for (const Payload& f : c.frames) {
        if (f.opcode == 2004) break;
        joins += f.opcode == 2021;
    }
    EXPECT_EQ(joins, 7u) << "a figure that joins after the start never runs";
}

TEST_F(RaceServerRace, SomeoneJoiningAndLeavingOverAndOverCannotCrowdTheOthersOut) {
    const int64_t a = racer("dev-a", "기다림"), b = racer("dev-b", "들락날락");
    // Read before the first entry, so after eighty fees paid and returned the gold must be back at
    // this number.
    const int64_t bGold = memberRow(b).gold;
    auto& ca = enter(a, 1);
    // The clock stands still: the waiting member's budget lets only a few frames through meanwhile.
    for (int round = 0; round < 80; ++round) {
        SCOPED_TRACE(round);
        auto& cb = enter(b, 1);
        ASSERT_TRUE(cb.has(2020));
        cb.close();
        // The server has to have noticed that b is gone before he connects again, or two of his
        // connections would overlap.
        ASSERT_TRUE(pumpUntil([&] { return race->connectionCount() == 1; }));
    }
    // Three seconds of budget let the frames still waiting for a go out.
    advance(3000);
    EXPECT_FALSE(ca.peerClosed()) << "his queue must not fill up with someone else's comings and goings";
    int joins = 0, leaves = 0;
    int16_t last = 0;
    for (Payload& f : ca.frames)
        if ((f.opcode == 2021 || f.opcode == 2022) && f.get<int64_t>() == b) {
            joins += f.opcode == 2021;
            leaves += f.opcode == 2022;
            last = f.opcode;
        }
    // A coming and its going may both be left out, so no fixed number is expected. What must not
    // happen is one without the other, which would leave a figure standing in an empty lane or
    // remove one never shown.
    EXPECT_EQ(joins, leaves);
    if (joins > 0) {
        EXPECT_EQ(last, 2022) << "he is shown gone";
    }
    // The fee comes back some time after the connection closes, so the row is read again until it
    // matches.
    EXPECT_TRUE(pumpUntil([&] { return memberRow(b).gold == bGold; })) << "every fee given back";
}

TEST_F(RaceServerRace, StoppingWhileAnEntryLoadsGivesTheFeeBack) {
    const int64_t uid = racer("dev-a", "막차");
    const int64_t gold = memberRow(uid).gold;
    auto& c = connect();
    ASSERT_TRUE(pumpUntil([&] { return c.has(2001); }));
    c.login(uid, 1);
    // The room exists as soon as the lane is held, before the 2020 frame has come. Stopping at
    // this point catches the entry half way.
    ASSERT_TRUE(pumpUntil([&] { return race->roomCount() == 1; })); // his lane is held, his fee on its way
    race->stop();
    // The gold is read at once, with no pumping in between: the fee must be back by the time stop
    // returns.
    EXPECT_EQ(memberRow(uid).gold, gold);
}

TEST_F(RaceServerRace, FriendsCreateANamedRoomAndJoinIt) {
    const int64_t a = racer("dev-a", "방장"), b = racer("dev-b", "친구"), c = racer("dev-c", "모르는");
    auto& ca = connect();
    ASSERT_TRUE(pumpUntil([&] { return ca.has(2001); }));
    ca.createRoom(a, 2, "우리방");
    ASSERT_TRUE(pumpUntil([&] { return ca.has(2020); }));

    auto& cb = connect();
    ASSERT_TRUE(pumpUntil([&] { return cb.has(2001); }));
    // Only the name is sent to join; the arena is the one the room was created for.
    cb.joinRoom(b, "우리방");
    ASSERT_TRUE(pumpUntil([&] { return cb.has(2020) && ca.has(2021); }));
    auto in = cb.take(2020);
    in->i64();
    in->i64();
    in->i32();
    in->i64();
    EXPECT_EQ(in->i32(), 1);
    EXPECT_EQ(Player::read(*in).memberUID, a);
    EXPECT_EQ(memberRow(b).gold, memberRow(a).gold) << "both paid the second arena's fee";

    // Random matching never lands in a named room.
    auto& cc = enter(c, 2);
    auto alone = cc.take(2020);
    // The four fields before the count take 28 bytes, so the position is set straight to the
    // number of others in the room.
    alone->pos = 8 + 8 + 4 + 8; // server time, ready time, lane, track record
    EXPECT_EQ(alone->i32(), 0);

    struct Refusal {
        int16_t opcode;
        int32_t arena;
        const char* name;
        const char* text;
    };
    const int64_t d = racer("dev-d", "늦은");
    for (const Refusal& r :
         {Refusal{1003, 0, "없는방", "방을 찾을 수 없습니다."},
          Refusal{1002, 2, "우리방", "이미 사용 중인 방 이름입니다."}, Refusal{1002, 2, "", "방 이름을 확인해 주세요."},
          Refusal{1002, 99, "새방", "존재하지 않는 경기장입니다."},
          Refusal{1001, 0, "", "존재하지 않는 경기장입니다."}}) {
        SCOPED_TRACE(r.name);
        // A refusal ends the connection, so each case needs a new one.
        auto& cd = connect();
        ASSERT_TRUE(pumpUntil([&] { return cd.has(2001); }));
        if (r.opcode == 1003)
            cd.joinRoom(d, r.name);
        else if (r.opcode == 1002)
            cd.createRoom(d, r.arena, r.name);
        else
            cd.login(d, r.arena);
        ASSERT_TRUE(pumpUntil([&] { return cd.peerClosed(); }));
        auto error = cd.take(4000);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->str(), r.text);
    }

    // Leaving before the ready moment frees the lane and gives the fee back; the others see him go.
    const int64_t paid = memberRow(b).gold;
    cb.close();
    ASSERT_TRUE(pumpUntil([&] { return ca.has(2022); }));
    EXPECT_EQ(ca.take(2022)->i64(), b);
    // The fee was taken when b entered, so his gold must rise by exactly the second arena's fee.
    ASSERT_TRUE(pumpUntil([&] { return memberRow(b).gold == paid + tables.arena(2)->admissionFee; }));
}

// A friends' room held by another race server on the same database: a friend who reaches this one is carried
// on to it, with his own address, and plays there as though he had reached it himself.
TEST_F(RaceServerRace, AFriendsRoomOfAnotherRaceServerIsJoinedThroughThisOne) {
    // The room's server believes PROXY headers from loopback, where this server (and the test, playing the
    // balancer in front of it) connect from.
    server::RaceServerOptions ownerOptions = options;
    std::string error;
    ASSERT_TRUE(ownerOptions.proxyFrom.parse("127.0.0.1", error)) << error;
    now += 1; // a run of a race server on SQLite is named by its start time
    auto owner =
        std::make_unique<server::RaceServer>(*store, tables, peers, ownerOptions, [this] { return now.load(); });
    ASSERT_TRUE(owner->listen("127.0.0.1", 0));
    auto both = [&](const std::function<bool()>& done) {
        for (int round = 0; round < 4000; ++round) {
            owner->poll();
            race->poll();
            for (auto& c : clients) c->drain(now);
            if (done()) return true;
            settle(1);
        }
        return false;
    };

    const int64_t a = racer("dev-a", "방장"), b = racer("dev-b", "친구"), c = racer("dev-c", "따라쟁이");
    clients.push_back(std::make_unique<RaceClient>());
    RaceClient& ca = *clients.back();
    ASSERT_TRUE(ca.connect(owner->port()));
    const auto loopback = boost::asio::ip::make_address("127.0.0.1");
    ca.sendRaw(server::ProxyHeader::make(loopback, 40000, loopback, static_cast<uint16_t>(owner->port())));
    ASSERT_TRUE(both([&] { return ca.has(2001); }));
    ca.createRoom(a, 2, "7777");
    ASSERT_TRUE(both([&] { return ca.has(2020); }));

    auto& cb = connect();
    ASSERT_TRUE(both([&] { return cb.has(2001); }));
    cb.joinRoom(b, "7777");
    ASSERT_TRUE(both([&] { return cb.has(2020) && ca.has(2021); }))
        << cb.has(4000) << " " << (cb.has(4000) ? cb.take(4000)->str() : "");
    EXPECT_EQ(cb.count(2001), 1u) << "the room's server greets him too, which he is not shown";
    EXPECT_FALSE(cb.has(4000));
    auto in = cb.take(2020);
    in->pos = 8 + 8 + 4 + 8; // server time, ready time, lane, track record
    ASSERT_EQ(in->i32(), 1);
    EXPECT_EQ(Player::read(*in).memberUID, a);
    auto joined = ca.take(2021);
    EXPECT_EQ(Player::read(*joined).memberUID, b);
    EXPECT_EQ(owner->roomCount(), 1u);
    EXPECT_EQ(race->roomCount(), 0u);
    EXPECT_EQ(memberRow(b).gold, memberRow(a).gold) << "he paid his fee there";

    // The name is one across the servers.
    auto& cc = connect();
    ASSERT_TRUE(both([&] { return cc.has(2001); }));
    cc.createRoom(c, 2, "7777");
    ASSERT_TRUE(both([&] { return cc.peerClosed(); }));
    ASSERT_TRUE(cc.has(4000));
    EXPECT_EQ(cc.take(4000)->str(), "이미 사용 중인 방 이름입니다.");

    // The race goes on through the relay both ways: his heartbeat is answered there, and the ready moment
    // reaches him.
    cb.heartBeat(b);
    ASSERT_TRUE(both([&] { return cb.has(1); }));
    now += options.room.roomWaitMs + 200;
    ASSERT_TRUE(both([&] { return cb.has(2002) && ca.has(2002); }));

    // A server that stops takes its names with it: the room is nowhere to be found.
    owner->stop();
    ASSERT_TRUE(both([&] { return cb.peerClosed(); })) << "the relay closes with the room's side";
    auto& cd = connect();
    ASSERT_TRUE(both([&] { return cd.has(2001); }));
    cd.joinRoom(c, "7777");
    ASSERT_TRUE(both([&] { return cd.peerClosed(); }));
    ASSERT_TRUE(cd.has(4000));
    EXPECT_EQ(cd.take(4000)->str(), "방을 찾을 수 없습니다.");
    owner.reset();
}

// The room's server must take this one's PROXY header; one that does not closes the carried connection at its
// first bytes, and the friend is told the room is not to be had (the operator is told why in the log).
TEST_F(RaceServerRace, AFriendCarriedToAServerThatRefusesOurHeaderIsToldTheRoomIsNotToBeHad) {
    now += 1; // a run of a race server on SQLite is named by its start time
    auto owner = std::make_unique<server::RaceServer>(*store, tables, peers, options, [this] { return now.load(); });
    ASSERT_TRUE(owner->listen("127.0.0.1", 0));
    auto both = [&](const std::function<bool()>& done) {
        for (int round = 0; round < 4000; ++round) {
            owner->poll();
            race->poll();
            for (auto& c : clients) c->drain(now);
            if (done()) return true;
            settle(1);
        }
        return false;
    };
    const int64_t a = racer("dev-a", "방장"), b = racer("dev-b", "친구");
    clients.push_back(std::make_unique<RaceClient>());
    RaceClient& ca = *clients.back();
    ASSERT_TRUE(ca.connect(owner->port()));
    ASSERT_TRUE(both([&] { return ca.has(2001); }));
    ca.createRoom(a, 2, "8888");
    ASSERT_TRUE(both([&] { return ca.has(2020); }));

    auto& cb = connect();
    ASSERT_TRUE(both([&] { return cb.has(2001); }));
    cb.joinRoom(b, "8888");
    ASSERT_TRUE(both([&] { return cb.peerClosed(); }));
    ASSERT_TRUE(cb.has(4000));
    EXPECT_EQ(cb.take(4000)->str(), "방을 찾을 수 없습니다.");
    EXPECT_FALSE(ca.has(2021));
    owner.reset();
}

TEST_F(RaceServerRace, ARunnerWhoDisconnectsMidRaceLeavesAndIsRankedNotFinished) {
    const int64_t a = racer("dev-a", "끝까지"), b = racer("dev-b", "도망자");
    const int64_t bGold = memberRow(b).gold;
    auto& ca = enter(a, 1);
    auto& cb = enter(b, 1);
    const int64_t start = startRace({&ca, &cb});
    // He gets a good second of running before he goes, so he leaves with a distance to his name.
    advance(1000, 50, [&] { cb.run(b, 300, 6.0f, now); });
    cb.close();
    ASSERT_TRUE(advanceUntil([&] { return ca.has(2022); }, 1000)) << "within the frame budget";
    EXPECT_EQ(ca.take(2022)->i64(), b);

    const float vmax = topSpeed(a);
    const int32_t total = server::race::totalDistance(tables.arena(1)->distance);
    ASSERT_TRUE(advanceUntil(
        [&] { return ca.has(2009); }, 30000, 100,
        [&] {
            ca.run(a, std::min<int32_t>(total, static_cast<int32_t>(vmax * 60 * (now - start) / 1000)), vmax, now);
        }));
    int32_t quest = 0;
    auto over = ca.take(2009);
    const auto results = readResults(*over, quest);
    const Result* gone = resultOf(results, b);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->record, 0);
    // His 300 points do not help him: leaving puts him after all seven who stayed.
    EXPECT_EQ(gone->rank, 8) << "behind everyone who stayed";
    EXPECT_EQ(gone->rewardGold, 0);
    EXPECT_EQ(memberRow(b).gold, bGold - tables.arena(1)->admissionFee) << "no fee back once the race is under way";
    EXPECT_EQ(resultOf(results, a)->rank, 1);
}

TEST_F(RaceServerRace, LoginsThatCannotBeBelievedOrPaidAreRefusedAndChangeNothing) {
    const int64_t a = racer("dev-a", "진짜");
    const int64_t poor = racer("dev-p", "가난");
    editMember(poor, [](server::Member& m) { m.gold = 99; });
    struct Case {
        const char* what;
        const char* from;
        int64_t uid;
        int64_t later; // ms after his API login
        const char* text;
    };
    for (const Case& k :
         {Case{"another address", "127.0.0.2", a, 0, kNotVerified},
          Case{"too long after his API request", "127.0.0.1", a, options.trustWindowMs + 1, kNotVerified},
          Case{"nobody's number", "127.0.0.1", 987654, 0, kNotVerified},
          Case{"a negative number", "127.0.0.1", -1001, 0, kNotVerified},
          Case{"short of the fee", "127.0.0.1", poor, 0, "경기장 입장에 필요한\n골드가 부족합니다."}}) {
        SCOPED_TRACE(k.what);
        // The negative number has no member to compare, so a's gold is watched in its place.
        const int64_t gold = memberRow(k.uid >= 0 ? k.uid : a).gold;
        // The clock moves on before the connection is made and goes back at the end of the case.
        // Each case is then as far from the member's API login as its row says; one millisecond
        // past the window is already too late.
        now += k.later;
        auto& c = connect(k.from);
        ASSERT_TRUE(pumpUntil([&] { return c.has(2001); }));
        c.login(k.uid, 1);
        ASSERT_TRUE(pumpUntil([&] { return c.peerClosed(); }));
        auto error = c.take(4000);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->str(), k.text);
        EXPECT_FALSE(c.has(2020));
        EXPECT_EQ(memberRow(k.uid >= 0 ? k.uid : a).gold, gold);
        now -= k.later;
    }
    // Four of the logins were believed by nobody and one could not pay; a lane held for any of
    // them while it was checked must have been let go again.
    EXPECT_EQ(race->roomCount(), 0u) << "no room is left behind by refused logins";
}

TEST_F(RaceServerRace, ImplausibleRunsAreCappedAndNobodyFinishesBeforeTheFastestTime) {
    const int64_t a = racer("dev-a", "치터");
    auto& c = enter(a, 1);
    const int64_t start = startRace({&c});
    const float vmax = topSpeed(a);
    const int32_t total = server::race::totalDistance(tables.arena(1)->distance);

    advance(1000);
    // Neither the distance nor the speed is possible, and both are expected to be cut down, not to
    // end the connection.
    c.run(a, 9000, 500.0f, now); // nine thousand points in a second, at fifty times top speed
    advance(200);
    auto runs = c.takeLatest(2023);
    ASSERT_TRUE(runs);
    const auto entries = readRuns(*runs);
    const Position* mine = runOf(entries, a);
    ASSERT_TRUE(mine);
    // The bound is the way top speed covers in the 1200 ms since the start plus the grace for late
    // reports, widened by the speed tolerance.
    EXPECT_LE(mine->distance,
              server::race::farthestDistance(1200 + options.room.reportGraceMs, vmax, options.room.speedTolerance));
    // A capped report still counts for what was possible, so the runner must have moved.
    EXPECT_GT(mine->distance, 0);
    EXPECT_FLOAT_EQ(mine->speed, vmax);

    // Claiming the finish from then on: it counts only once top speed all the way could have got there.
    ASSERT_TRUE(advanceUntil([&] { return c.has(2009); }, 30000, 100, [&] { c.run(a, total, vmax, now); }));
    const int64_t record = c.take(2008)->i64() - start - options.room.finishWindowMs;
    // He has claimed the full distance every 100 ms, so the record comes from the first claim that
    // was accepted, and that may not lie before the fastest possible time.
    EXPECT_GE(record, server::race::fastestTimeMs(total, vmax));
}

TEST_F(RaceServerRace, MalformedFramesCloseOnlyTheirOwnConnection) {
    const int64_t a = racer("dev-a", "멀쩡");
    const int64_t b = racer("dev-b", "고장");
    auto& ca = enter(a, 1);
    auto& cb = enter(b, 1);
    startRace({&ca, &cb});

    // A length counts the four bytes of the header itself, so 3 or less cannot be a whole frame.
    // Only the header is sent, which means the server must refuse on the length alone and not wait
    // for a payload.
    auto header = [](int16_t opcode, int16_t length) {
        Bytes f;
        f.i16(opcode).i16(length);
        return f.data;
    };
    auto withPayload = [](int16_t opcode, const Bytes& payload) {
        Bytes f;
        // The payload's size plus 4 gives a correct length, so these frames are refused for their
        // opcode or their contents.
        f.i16(opcode).i16(static_cast<int16_t>(payload.data.size() + 4));
        f.data.insert(f.data.end(), payload.data.begin(), payload.data.end());
        return f.data;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each case is sent right after the greeting, on a connection not logged in. The last one
    // promises a string of 50 and sends none of it, so reading it would run past the end of the
    // frame.
    const Case cases[] = {
        {"length 3", header(1, 3)},
        {"length 0", header(1, 0)},
        {"negative length", header(1, -4)},
        {"length 2049", header(1, 2049)},
        {"unknown opcode", withPayload(1500, Bytes().i64(a))},
        {"a client sending a server's opcode", withPayload(2023, Bytes().i32(0))},
        {"short login", withPayload(1001, Bytes().i32(1))},
        {"string count past the end", withPayload(1003, Bytes().i64(a).i32(50))},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto& c = connect();
        ASSERT_TRUE(pumpUntil([&] { return c.has(2001); }));
        c.sendRaw(k.bytes);
        EXPECT_TRUE(pumpUntil([&] { return c.peerClosed(); }));
    }

    // In a running room: a short report, or one speaking for another member, closes that runner only.
    cb.sendRaw(withPayload(1004, Bytes().i64(b).i32(5)));
    ASSERT_TRUE(advanceUntil([&] { return cb.peerClosed() && ca.has(2022); }, 1000));
    // What a received so far is dropped before he sends the report that ends his own connection.
    ca.forget();
    ca.run(b, 5000, 10.0f, now); // a's connection speaking for b
    ASSERT_TRUE(pumpUntil([&] { return ca.peerClosed(); }));
    // The nine broken connections and both runners have to be gone by now.
    EXPECT_EQ(race->connectionCount(), 0u);
}

namespace {

// The server's end of a client's connection: the server runs in this process, so its socket is one of ours.
int serverEndOf(const RaceClient& c) {
    // Both ends of the client's socket are read first: its own address and the server's address it
    // is connected to.
    sockaddr_in mine{}, theirs{};
    socklen_t size = sizeof mine;
    if (::getsockname(c.fd(), reinterpret_cast<sockaddr*>(&mine), &size) != 0) return -1;
    size = sizeof theirs;
    if (::getpeername(c.fd(), reinterpret_cast<sockaddr*>(&theirs), &size) != 0) return -1;
    // On Linux this directory lists the process's open descriptors, one entry for each, named by
    // its number.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in local{}, remote{};
        socklen_t localSize = sizeof local, remoteSize = sizeof remote;
        // Entries that are not sockets fail getsockname and a listening socket fails getpeername,
        // so both are passed over, as is the client's own end.
        if (fd == c.fd() || ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
            ::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remoteSize) != 0 || local.sin_family != AF_INET)
            continue;
        // The server's end is the mirror image: its local port is the client's remote one and the
        // other way round. Both sides are in network byte order, so they compare without
        // conversion. The descriptor still belongs to the server and must not be closed by the
        // caller.
        if (local.sin_port == theirs.sin_port && remote.sin_port == mine.sin_port) return fd;
    }
    return -1;
}

} // namespace

// This stands on the base class directly, because the check of ten frames a second in the other
// fixture cannot hold where the frame limit is lifted.
class RaceServerSockets : public RaceServerTest {};

// A client that stops reading fills its socket: the server keeps what the socket did not take for when it
// drains, and never tears a frame. Clock answers show it, since a newer one replaces one still waiting: fewer
// come than were asked for, every one whole and in order, the last the latest; and answers go on after that.
TEST_F(RaceServerSockets, AFullSocketGetsTheRestWholeOnceTheClientReadsAgain) {
    race.reset();
    options.maxFramesPerSecond = 1'000'000; // only the socket holds frames back here
    startRace();
    auto& c = connect();
    ASSERT_TRUE(pumpUntil([&] { return c.has(2001); }));
    // The greeting is dropped, so from here on the frames hold clock answers only.
    c.forget();
    const int serverEnd = serverEndOf(c);
    ASSERT_GE(serverEnd, 0);
    const int small = 4096; // the kernel's least, about; the client's own buffer still takes some 100 KB
    ASSERT_EQ(::setsockopt(serverEnd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);

    constexpr int kRounds = 400, kPerRound = 100;
    Bytes beats;
    // One heartbeat is 12 bytes: opcode, length and an eight-byte uid. A hundred of them go out in
    // one send.
    for (int i = 0; i < kPerRound; ++i) beats.i16(1).i16(12).i64(0);
    for (int round = 0; round < kRounds; ++round) { // the client reads nothing meanwhile
        // The clock moves by 1 ms a round, so the time in an answer tells which round it was made
        // in.
        ++now;
        c.sendRaw(beats.data);
        // The server is polled directly, since pumpUntil would read for the client as well and
        // drain the socket.
        for (int i = 0; i < 3; ++i) race->poll();
    }
    // A copy of the last frame is read, which leaves the stored one's position at the start for
    // the loop below. With no frame yet the answer is -1, which matches no time.
    auto latest = [&] { return c.frames.empty() ? int64_t{-1} : Payload(c.frames.back()).i64(); };
    const int64_t last = now;
    ASSERT_TRUE(pumpUntil([&] { return latest() == last; }));
    // 40000 answers were asked for. If all came, none was ever replaced while waiting and the test
    // would have shown nothing.
    EXPECT_LT(c.frames.size(), static_cast<size_t>(kRounds * kPerRound)) << "the socket never filled";
    int64_t previous = 0;
    for (Payload& p : c.frames) {
        ASSERT_EQ(p.opcode, 1);
        // Eight bytes is exactly one server time, so a frame torn or run together with the next
        // would fail here.
        ASSERT_EQ(p.bytes.size(), 8u);
        const int64_t at = p.i64();
        // Answers made in the same round carry the same time, so equal neighbours are fine, but
        // none may go back.
        EXPECT_GE(at, previous);
        previous = at;
    }

    // A new time sets this answer apart from the last one of the flood.
    ++now;
    c.heartBeat(0);
    EXPECT_TRUE(pumpUntil([&] { return latest() == now; }));
    EXPECT_FALSE(c.peerClosed());
}
