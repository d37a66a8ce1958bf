// Several runner-server processes on one PostgreSQL database, as a deployment behind a balancer runs them:
// what one process does, the others see, and the guarantees of one process hold across them. Real programs
// in real time with short room timings; skipped without the run's private PostgreSQL.
#include "RaceRules.h"
#include "RaceServerTest.h"
#include "ServerProcess.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using racetest::RaceClient;
using Clock = std::chrono::steady_clock;

int64_t wallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class Cluster : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestDatabase::postgresServer()) GTEST_SKIP() << "no PostgreSQL for this run (RUNNER_TEST_POSTGRES)";
        std::string error;
        ASSERT_TRUE(tables.load(RUNNER_TABLES_DIR, error)) << error;
        url = database.createSchema(TestDatabase::postgresServer(), error);
        ASSERT_FALSE(url.empty()) << error;
        store = server::openPostgresStore(url, error);
        ASSERT_TRUE(store) << error;
    }

    // A runner-server on the test's database with quick rooms.
    // A runner-server on the test's database with quick rooms (`more` flags after those: the last one counts).
    void startProcess(ServerProcess& p, const std::string& db = "", const std::vector<std::string>& more = {}) {
        std::vector<std::string> args = {"--room-wait-ms",     "300", "--ready-ms",          "100",
                                         "--finish-window-ms", "200", "--results-linger-ms", "200"};
        args.insert(args.end(), more.begin(), more.end());
        ASSERT_TRUE(p.start(db.empty() ? url : db, args));
    }
    // Opens a race connection as the balancer in front of the race processes does: a PROXY header naming the
    // player, here the address his API requests came from.
    static bool viaBalancer(RaceClient& c, int port) {
        if (!c.connect(port)) return false;
        const auto loopback = boost::asio::ip::make_address("127.0.0.1");
        c.sendRaw(server::ProxyHeader::make(loopback, 40000, loopback, static_cast<uint16_t>(port)));
        return true;
    }

    static rapidjson::Document post(int port, const std::string& body) {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(std::chrono::seconds(30));
        rapidjson::Document doc;
        auto result = client.Post(server::ApiServer::kPath, body, "application/json");
        if (result) doc.Parse(result->body.c_str());
        if (!result || doc.HasParseError() || !doc.IsObject()) doc.Parse("{\"resultCode\":-1,\"resultMessage\":\"\"}");
        return doc;
    }
    static std::string envelope(const std::string& device) {
        std::string versions;
        for (int n = 1; n <= 6; ++n)
            versions += (n > 1 ? "," : "") + std::string("{\"dataNo\":") + std::to_string(n) + ",\"dataVersion\":1}";
        return "\"deviceID\":\"" + device + "\",\"apiVersion\":\"0.0.1\",\"dataVersion\":[" + versions + "]";
    }
    static int64_t login(int port, const std::string& device) {
        auto doc = post(port, "{\"requestProtocol\":\"protocolLogin\",\"accountType\":0,\"accountID\":\"" + device +
                                  "\",\"platformCode\":1,\"deviceCtn\":0,\"deviceModel\":\"test\",\"osVersion\":\"1\","
                                  "\"appVersion\":\"0.1.1\"," +
                                  envelope(device) + "}");
        EXPECT_EQ(doc["resultCode"].GetInt(), 1);
        return doc.HasMember("memberData") ? doc["memberData"]["memberUID"].GetInt64() : -1;
    }
    static rapidjson::Document call(int port, const std::string& protocol, int64_t uid, const std::string& device,
                                    const std::string& keys = "") {
        return post(port, "{\"requestProtocol\":\"" + protocol + "\",\"memberUID\":" + std::to_string(uid) +
                              (keys.empty() ? "" : "," + keys) + "," + envelope(device) + "}");
    }

    template <class F> void editMember(int64_t uid, F&& change) {
        server::Transaction t(*store);
        auto m = store->findMember(uid);
        ASSERT_TRUE(m);
        change(*m);
        ASSERT_TRUE(store->updateMember(*m));
        ASSERT_TRUE(t.commit());
    }
    server::Member memberRow(int64_t uid) {
        server::Transaction t(*store, server::Transaction::Kind::READ);
        auto m = store->findMember(uid);
        return m ? *m : server::Member{};
    }

    // Waits (in real time, up to `limit`) until the client has a frame of `opcode`, calling `tick` every 20 ms.
    template <class Tick>
    static bool waitFor(RaceClient& c, int16_t opcode, std::chrono::milliseconds limit, Tick tick) {
        const auto until = Clock::now() + limit;
        while (Clock::now() < until) {
            c.drain(wallMs());
            if (c.has(opcode)) return true;
            tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    static bool waitFor(RaceClient& c, int16_t opcode, std::chrono::milliseconds limit) {
        return waitFor(c, opcode, limit, [] {});
    }

    server::Tables tables;
    TestDatabase database;
    std::string url;
    std::unique_ptr<server::Store> store;
};

TEST_F(Cluster, PurchasesOfOneMemberRacedAcrossTwoProcessesSpendEachGemOnce) {
    ServerProcess a, b;
    startProcess(a);
    startProcess(b);
    const std::string device = "cluster-buyer";
    const int64_t uid = login(a.port, device);
    const int32_t price = tables.configInt(8, 0); // a store refresh's gems
    ASSERT_GT(price, 0);
    constexpr int kAffordable = 5, kTries = 16;
    editMember(uid, [&](server::Member& m) { m.cash = kAffordable * price + price - 1; });

    std::vector<int> codes(kTries, -1);
    std::vector<std::thread> buyers;
    for (int i = 0; i < kTries; ++i)
        buyers.emplace_back([&, i] {
            codes[i] = call(i % 2 ? b.port : a.port, "protocolShopRefresh", uid, device)["resultCode"].GetInt();
        });
    for (auto& t : buyers) t.join();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 1), kAffordable);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), kTries - kAffordable);
    EXPECT_EQ(memberRow(uid).cash, price - 1);
}

TEST_F(Cluster, ARaceLoginIsBelievedOnEitherProcessAndItsResultsShowOnTheOther) {
    ServerProcess a, b;
    startProcess(a);
    startProcess(b);
    const server::ArenaRow& arena = *tables.arena(1);
    // Logged in on one process's API, each enters a race on the other's race server.
    const int64_t x = login(a.port, "cluster-x"), y = login(b.port, "cluster-y");
    for (int64_t uid : {x, y}) editMember(uid, [](server::Member& m) { m.maxSpeed = 400; }); // a quick finish
    RaceClient cx, cy;
    ASSERT_TRUE(cx.connect(b.racePort));
    ASSERT_TRUE(cy.connect(a.racePort));
    cx.login(x, 1);
    cy.login(y, 1);
    ASSERT_TRUE(waitFor(cx, 2020, std::chrono::seconds(10))) << "the login on the other process is believed";
    ASSERT_TRUE(waitFor(cy, 2020, std::chrono::seconds(10)));
    EXPECT_FALSE(cx.has(4000));

    // x runs his race through on b; its results reach the rankings that a's API answers with.
    ASSERT_TRUE(waitFor(cx, 2004, std::chrono::seconds(10)));
    const int32_t total = server::race::totalDistance(arena.distance);
    ASSERT_TRUE(waitFor(cx, 2009, std::chrono::seconds(20), [&] { cx.run(x, total, 400, wallMs()); }));
    int64_t record = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (record <= 0 && Clock::now() < deadline) {
        auto ranks = call(a.port, "protocolMemberRankListR", x, "cluster-x");
        if (ranks["resultCode"].GetInt() == 1) record = ranks["listMemberRankMy"][0]["myRecord"].GetInt64();
        if (record <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_GT(record, 0);
    EXPECT_EQ(server::arenaTrackRecord(*store, 1), record);
}

TEST_F(Cluster, AFriendsRoomCreatedOnOneRaceProcessIsJoinedThroughTheOther) {
    // As scripts/cluster runs them: an API process, two race processes behind a balancer on loopback whose PROXY
    // headers they believe (the test plays the balancer), as they believe each other's. Rooms gather for 3 s:
    // the friend has that long to come.
    ServerProcess api, a, b;
    startProcess(api, "", {"--serve", "api"});
    const std::vector<std::string> race = {"--serve", "race", "--proxy-from", "127.0.0.1", "--room-wait-ms", "3000"};
    startProcess(a, "", race);
    startProcess(b, "", race);
    const int64_t x = login(api.port, "cluster-host"), y = login(api.port, "cluster-friend"),
                  z = login(api.port, "cluster-other");

    RaceClient cx, cy;
    ASSERT_TRUE(viaBalancer(cx, a.racePort));
    ASSERT_TRUE(waitFor(cx, 2001, std::chrono::seconds(10)));
    cx.createRoom(x, 1, "2468");
    ASSERT_TRUE(waitFor(cx, 2020, std::chrono::seconds(10))) << "the room is made on a";
    ASSERT_TRUE(viaBalancer(cy, b.racePort));
    ASSERT_TRUE(waitFor(cy, 2001, std::chrono::seconds(10)));
    cy.joinRoom(y, "2468");
    ASSERT_TRUE(waitFor(cy, 2020, std::chrono::seconds(10))) << "joined through b";
    EXPECT_FALSE(cy.has(4000));
    EXPECT_EQ(cy.count(2001), 1u);
    auto in = cy.take(2020);
    in->pos = 8 + 8 + 4 + 8; // server time, ready time, lane, track record
    ASSERT_EQ(in->i32(), 1);
    EXPECT_EQ(racetest::Player::read(*in).memberUID, x);
    ASSERT_TRUE(waitFor(cx, 2021, std::chrono::seconds(10)));

    // The name is one across the processes.
    RaceClient cz;
    ASSERT_TRUE(viaBalancer(cz, b.racePort));
    ASSERT_TRUE(waitFor(cz, 2001, std::chrono::seconds(10)));
    cz.createRoom(z, 1, "2468");
    ASSERT_TRUE(waitFor(cz, 4000, std::chrono::seconds(10)));
    EXPECT_EQ(cz.take(4000)->str(), "이미 사용 중인 방 이름입니다.");

    // The race is a's, and reaches the friend through b.
    ASSERT_TRUE(waitFor(cy, 2002, std::chrono::seconds(10)));
    ASSERT_TRUE(waitFor(cy, 2004, std::chrono::seconds(10)));

    // A race process that dies leaves a room nobody joins: its row stays until its lease lapses, but the
    // process named there no longer answers.
    a.kill();
    RaceClient cw;
    ASSERT_TRUE(viaBalancer(cw, b.racePort));
    ASSERT_TRUE(waitFor(cw, 2001, std::chrono::seconds(10)));
    cw.joinRoom(z, "2468");
    ASSERT_TRUE(waitFor(cw, 4000, std::chrono::seconds(10)));
    EXPECT_EQ(cw.take(4000)->str(), "방을 찾을 수 없습니다.");
}

TEST_F(Cluster, ADatabaseThatGoesAwayIsRefusedClearlyAndServesAgainWhenBackWithNothingAnsweredLost) {
    // A PostgreSQL of this test's own, since it is stopped mid-stream.
    const auto folder = std::filesystem::temp_directory_path() / ("runner-cluster-pg-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                             std::filesystem::perms::others_exec);
    const std::string script = std::string(RUNNER_SOURCE_DIR) + "/scripts/postgres";
    const std::string dir = (folder / "pg").string();
    struct Stop {
        std::string command;
        ~Stop() { (void)!std::system(command.c_str()); }
    } stopAtEnd{script + " stop " + dir + " && rm -rf " + folder.string()};
    ASSERT_EQ(std::system((script + " start " + dir + " > /dev/null").c_str()), 0);
    std::ifstream in(dir + "/url");
    std::string own;
    std::getline(in, own);
    // Its password file, for this process and the server it starts.
    ::setenv("PGPASSFILE", (dir + "/pgpass").c_str(), 1);

    ServerProcess p;
    startProcess(p, own);
    const std::string device = "cluster-steady";
    const int64_t uid = login(p.port, device);
    ASSERT_GT(uid, 0);
    // One gem into gold per request: the member's gems count the requests that were answered as done.
    std::unique_ptr<server::Store> direct;
    {
        std::string error;
        direct = server::openPostgresStore(own, error);
        ASSERT_TRUE(direct) << error;
        server::Transaction t(*direct);
        auto m = direct->findMember(uid);
        ASSERT_TRUE(m);
        m->cash = 1000;
        ASSERT_TRUE(direct->updateMember(*m));
        ASSERT_TRUE(t.commit());
    }
    int done = 0, refused = 0;
    auto exchange = [&] {
        const auto sent = Clock::now();
        auto answer = call(p.port, "protocolExchangeCashToGold", uid, device, "\"cash\":1");
        EXPECT_LT(Clock::now() - sent, std::chrono::seconds(15)) << "an answer within the deadlines";
        const int code = answer["resultCode"].GetInt();
        if (code == 1) ++done;
        if (code == 0) {
            ++refused;
            EXPECT_EQ(std::string(answer["resultMessage"].GetString()), server::text::kStorageFailed);
        }
        return code;
    };
    auto health = [&] {
        httplib::Client client("127.0.0.1", p.port);
        auto result = client.Get("/health");
        return result ? result->status : -1;
    };
    for (int i = 0; i < 5; ++i) EXPECT_EQ(exchange(), 1);
    EXPECT_EQ(health(), 200);
    ASSERT_EQ(std::system((script + " pause " + dir).c_str()), 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(exchange(), 0) << "the database is away";
    EXPECT_EQ(health(), 503) << "the balancer is told";
    ASSERT_EQ(std::system((script + " resume " + dir).c_str()), 0);
    // Back: the process opens its connections again by itself.
    int back = -1;
    for (int i = 0; i < 50 && back != 1; ++i) back = exchange();
    EXPECT_EQ(back, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(exchange(), 1);
    EXPECT_EQ(health(), 200);
    EXPECT_EQ(p.stop(SIGTERM, std::chrono::seconds(10)), 0) << "no crash";

    server::Transaction t(*direct, server::Transaction::Kind::READ);
    auto after = direct->findMember(uid);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->cash, 1000 - done) << done << " answered as done, " << refused << " refused";
}

} // namespace
