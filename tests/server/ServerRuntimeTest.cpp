// Both servers over one database as the game embeds them: free ports, taken ports, the database lock, and a
// stop that can be repeated and lets the next start have everything back.
#include "ServerRuntime.h"
#include "Loopback.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// A loopback port held by a plain listening socket (no address reuse), so nobody else can bind it.
struct HeldPort {
    int fd = -1;
    int port = 0;
    HeldPort() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 1) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
    }
    ~HeldPort() {
        if (fd >= 0) ::close(fd);
    }
};

bool accepts(int port) {
    racetest::RaceClient probe;
    return probe.connect(port);
}

class ServerRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            std::filesystem::temp_directory_path() / ("runner-runtime-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        options.apiPort = 0;
        options.racePort = 0;
        options.database = (folder / "runner.db").string();
        options.tablesDir = RUNNER_TABLES_DIR;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    server::ServerRuntimeOptions options;
};

} // namespace

TEST_F(ServerRuntimeTest, ServesOnFreePortsAndStopsForGood) {
    server::ServerRuntime runtime;
    std::string error;
    ASSERT_TRUE(runtime.start(options, error)) << error;
    const int api = runtime.apiPort(), race = runtime.racePort();
    ASSERT_GT(api, 0);
    ASSERT_GT(race, 0);
    EXPECT_NE(api, race);
    EXPECT_EQ(runtime.databasePath(), options.database);
    const int64_t uid = loopback::loggedIn(loopback::login(api, "embedded")).uid;
    EXPECT_GT(uid, 0);
    racetest::RaceClient racer;
    ASSERT_TRUE(racer.connect(race));
    EXPECT_TRUE(loopback::awaitFrame(racer, 2001)) << "no greeting from the race server";

    EXPECT_FALSE(runtime.start(options, error)) << "a running runtime started again";
    EXPECT_EQ(runtime.apiPort(), api);

    runtime.stop();
    EXPECT_FALSE(runtime.isRunning());
    EXPECT_FALSE(accepts(api));
    EXPECT_FALSE(accepts(race));
    pollfd readable{racer.fd(), POLLIN, 0};
    ::poll(&readable, 1, 1000);
    racer.drain(0);
    EXPECT_TRUE(racer.peerClosed()) << "the race connection stayed open";
    runtime.stop();

    // Everything was given back: the same runtime starts again on the same database and finds the member.
    ASSERT_TRUE(runtime.start(options, error)) << error;
    EXPECT_EQ(loopback::loggedIn(loopback::login(runtime.apiPort(), "embedded")).uid, uid);
}

TEST_F(ServerRuntimeTest, ATakenPortFallsBackToAFreeOneOnlyWhenAllowed) {
    struct Case {
        bool api; // else the race port is the taken one
        bool freePortWhenTaken;
        const char* error; // before "127.0.0.1:PORT", when the start fails
    };
    for (const Case c : {Case{true, true, nullptr}, Case{false, true, nullptr}, Case{true, false, "cannot listen on "},
                         Case{false, false, "cannot listen for races on "}}) {
        SCOPED_TRACE(std::string(c.api ? "API" : "race") + (c.freePortWhenTaken ? ", fall back" : ", fail"));
        const HeldPort held;
        ASSERT_GT(held.port, 0);
        server::ServerRuntimeOptions o = options;
        o.freePortWhenTaken = c.freePortWhenTaken;
        (c.api ? o.apiPort : o.racePort) = held.port;
        server::ServerRuntime runtime;
        std::string error;
        const bool started = runtime.start(o, error);
        if (c.error) {
            EXPECT_FALSE(started);
            EXPECT_EQ(error, c.error + std::string("127.0.0.1:") + std::to_string(held.port));
            EXPECT_FALSE(runtime.isRunning());
        } else {
            ASSERT_TRUE(started) << error;
            const int port = c.api ? runtime.apiPort() : runtime.racePort();
            EXPECT_GT(port, 0);
            EXPECT_NE(port, held.port);
            EXPECT_GT(loopback::loggedIn(loopback::login(runtime.apiPort(), "fell-back")).uid, 0);
        }
        runtime.stop();
    }
}

// One database, one runtime: a second one, even in the same process, is refused until the first has stopped,
// and a start that fails once it holds the lock (on a taken port) gives it back.
TEST_F(ServerRuntimeTest, ADatabaseInUseIsRefusedUntilReleased) {
    server::ServerRuntime first, second;
    std::string error;
    ASSERT_TRUE(first.start(options, error)) << error;
    EXPECT_FALSE(second.start(options, error));
    EXPECT_EQ(error, "the database " + options.database + " is in use by another program");
    const int64_t uid = loopback::loggedIn(loopback::login(first.apiPort(), "first")).uid;
    EXPECT_GT(uid, 0);
    first.stop();

    server::ServerRuntimeOptions unreadable = options;
    unreadable.tablesDir = (folder / "no-tables").string();
    EXPECT_FALSE(second.start(unreadable, error));
    EXPECT_EQ(error.rfind("cannot load the tables: ", 0), 0u) << error;
    const HeldPort held;
    server::ServerRuntimeOptions taken = options;
    taken.racePort = held.port;
    EXPECT_FALSE(second.start(taken, error));
    ASSERT_TRUE(second.start(options, error)) << error;
    EXPECT_EQ(loopback::loggedIn(loopback::login(second.apiPort(), "first")).uid, uid);
}
