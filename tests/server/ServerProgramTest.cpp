// The real runner-server program: it stops on SIGTERM and SIGINT with nothing lost, and keeps its database to
// itself while it runs.
#include "Loopback.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A folder of the test's own for the database and the program's stderr, removed afterwards.
struct Folder {
    std::filesystem::path path;
    explicit Folder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / ("runner-program-" + std::to_string(getpid()) + "-" + name)) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

} // namespace

// A member waiting in a race room when the signal comes: the program ends at once, and starting it again on
// the same database finds him with the entry fee he paid given back (he left the room before its ready moment).
TEST(ServerProgram, StopsOnASignalWithNothingLost) {
    struct Case {
        int signal;
        const char* name;
    };
    for (const Case c : {Case{SIGTERM, "SIGTERM"}, Case{SIGINT, "SIGINT"}}) {
        SCOPED_TRACE(c.name);
        const Folder folder(c.name);
        const std::string database = folder.file("runner.db"), device = std::string("stopped-by-") + c.name;

        ServerProcess first;
        ASSERT_TRUE(first.start(database));
        const loopback::Member member = loopback::loggedIn(loopback::login(first.port, device));
        ASSERT_GT(member.uid, 0);
        racetest::RaceClient racer;
        ASSERT_TRUE(racer.connect(first.racePort));
        ASSERT_TRUE(loopback::awaitFrame(racer, 2001));
        racer.login(member.uid, 1); // the first arena, 100 gold to enter
        ASSERT_TRUE(loopback::awaitFrame(racer, 2020)) << "not admitted to a room";
        EXPECT_EQ(loopback::loggedIn(loopback::login(first.port, device)).gold, member.gold - 100);

        EXPECT_EQ(first.stop(c.signal, 2s), 0) << "did not end by itself within 2 s";

        ServerProcess second;
        ASSERT_TRUE(second.start(database));
        const loopback::Member again = loopback::loggedIn(loopback::login(second.port, device));
        EXPECT_EQ(again.uid, member.uid);
        EXPECT_EQ(again.gold, member.gold);
        EXPECT_EQ(second.stop(SIGTERM, 2s), 0);
    }
}

TEST(ServerProgram, ASecondProgramOnTheSameDatabaseIsRefused) {
    const Folder folder("shared");
    const std::string database = folder.file("runner.db");
    ServerProcess first;
    ASSERT_TRUE(first.start(database));
    const int64_t uid = loopback::loggedIn(loopback::login(first.port, "first-device")).uid;
    ASSERT_GT(uid, 0);

    ServerProcess second;
    EXPECT_FALSE(second.start(database, {}, folder.file("second.stderr")));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_EQ(second.stderrText(),
              "runner-server: error: the database " + database + " is in use by another program\n");

    EXPECT_EQ(loopback::loggedIn(loopback::login(first.port, "first-device")).uid, uid);
    EXPECT_EQ(first.stop(SIGTERM, 2s), 0);
}
