// The real game headless through scripts/cluster: HAProxy with TLS in front of two API processes, the race
// address through the balancer to two race processes, all on one private PostgreSQL. A new player reaches the
// menu over https (the certificate verified against the cluster's own authority) and runs a race through. Run
// once, in the plain pass of scripts/test (the one with PostgreSQL), since it starts a whole deployment.
#include "RunnerProcess.h"
#include "Scripts.h"

#include <regex>
#include <thread>

using namespace play;

namespace {

// scripts/cluster as a child; stopped (everything it started with it) when this goes.
struct Cluster {
    pid_t pid = -1;
    std::filesystem::path output;
    std::string caFile, apiPort, racePort;

    bool start(const std::filesystem::path& folder) {
        output = folder / "cluster.out";
        const std::string script = std::string(RUNNER_SOURCE_DIR) + "/scripts/cluster";
        std::vector<std::string> argv = {script,
                                         "--",
                                         "--room-wait-ms",
                                         "1500",
                                         "--ready-ms",
                                         "1000",
                                         "--finish-window-ms",
                                         "15000",
                                         "--results-linger-ms",
                                         "3000"};
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> env = {"RUNNER_BUILD=" + std::string(RUNNER_BUILD_DIR),
                                        "PATH=/usr/sbin:/usr/bin:/sbin:/bin"};
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) return false;
        const std::regex play("--ca-file (\\S+) --api-host localhost --api-port (\\d+) --race-host 127.0.0.1 "
                              "--race-port (\\d+)");
        for (int i = 0; i < 1200; ++i) { // two minutes at most
            std::ifstream in(output);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::smatch m;
            if (std::regex_search(text, m, play)) {
                caFile = m[1];
                apiPort = m[2];
                racePort = m[3];
                return true;
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    std::vector<std::string> gameFlags() const {
        return {"--api-scheme", "https", "--ca-file",   caFile,      "--api-host",  "localhost",
                "--api-port",   apiPort, "--race-host", "127.0.0.1", "--race-port", racePort};
    }
    ~Cluster() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

constexpr const char* kPlayButton = "270 220";
constexpr const char* kRunTap = "270 250";
constexpr const char* kResultClose = "242 48";

std::string taps(int seconds) {
    std::string s;
    for (int i = 0; i < seconds * 8; ++i) s += std::string("tap ") + kRunTap + "\nwait 0.09\n";
    return s;
}

} // namespace

TEST(ClusterPlay, ANewPlayerReachesTheMenuOverTlsAndRunsARaceThroughTheBalancer) {
    if (!std::getenv("RUNNER_TEST_POSTGRES")) GTEST_SKIP() << "only in the pass with PostgreSQL (scripts/test)";
    TemporaryFolder folder;
    Cluster cluster;
    ASSERT_TRUE(cluster.start(folder.path)) << "scripts/cluster did not start";
    std::vector<std::string> flags = cluster.gameFlags();
    RunnerProcess tutorial;
    ASSERT_TRUE(tutorial.play("cluster-tutorial", folder.path / "data", newPlayerToMenu("클러스터") + walkTutorial(),
                              pacedByFrames(flags)));
    flags.push_back("--realtime");
    std::string script = backPastTheTutorial() + "wait 0.5\nexpect tab 1\ntap " + kPlayButton +
                         "\nuntil 30 scene game\nuntil 30 race start\n" + taps(14) + "until 60 race finish\n" +
                         taps(12) + "until 60 popup result\nwait 1\n" + "tap " + kResultClose +
                         "\nuntil 30 scene menu\nwait 1.5\nexpect gold-over 949\n";
    RunnerProcess race;
    EXPECT_TRUE(race.play("cluster-race", folder.path / "data", script, flags));
}
