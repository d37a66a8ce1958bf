// The real game played headless from its first screen: a new player from the title through the terms, the
// login and registration to the menu against the servers the game starts itself, and the paths around it
// (a second start, the permission panel, an app too old for the server, a taken nickname, a server that
// cannot be reached, a second game on the same folder). Each run has a data folder of its own; screenshots
// land under the build tree (tests/game/play-shots) for review.
#include "RunnerProcess.h"
#include "Scripts.h"

#include "../../server/ServerProcess.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

using namespace play;

namespace {

// A port nothing listens on (bound once and let go).
int closedPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    return ntohs(a.sin_port);
}

} // namespace

TEST(FirstRun, ANewPlayerReachesTheMenuAndTheNextStartGoesStraightThere) {
    TemporaryFolder folder;
    const auto data = folder.path / "data";
    RunnerProcess first;
    std::string script = toTouchToStart(true);
    script += "tap 270 300\nuntil 10 scene register\nwait 0.5\nshot register\n";
    script +=
        std::string("tap ") + kManPanel + "\nwait 0.1\ntap " + kDice + "\nwait 0.1\ntap " + kNicknameButton + "\n";
    script += registerAs("달리기왕", "nickname");
    script += "until 30 scene menu\nwait 1.5\nshot menu\n";
    ASSERT_TRUE(first.play("new-player", data, script));
    EXPECT_TRUE(std::filesystem::exists(data / "server.db"));
    EXPECT_TRUE(std::filesystem::exists(data / "policyData.dat"));
    for (const char* shot :
         {"title-start", "terms", "title-login", "title-ready", "register", "nickname-typed", "menu"})
        EXPECT_TRUE(std::filesystem::exists(first.shots / (std::string(shot) + ".png"))) << shot;

    // The terms were accepted and the member registered: the title goes straight to the menu.
    RunnerProcess second;
    EXPECT_TRUE(second.play("second-start", data, toTouchToStart(false) + "tap 270 300\nuntil 10 scene menu\n"));
}

// The same first start in a real window (under a virtual X server), as ./scripts/play opens it.
TEST(FirstRun, ANewPlayerReachesTheMenuInAWindow) {
#ifndef RUNNER_XVFB_RUN
    GTEST_SKIP() << "no xvfb-run in this build";
#else
    TemporaryFolder folder;
    RunnerProcess run;
    run.launcher = {RUNNER_XVFB_RUN, "-a", "-s", "-screen 0 720x1280x24"};
    std::string script = toTouchToStart(true) + "tap 270 300\nuntil 10 scene register\n";
    script +=
        std::string("tap ") + kManPanel + "\nwait 0.1\ntap " + kNicknameButton + "\n" + registerAs("창문", "window");
    script += "until 30 scene menu\n";
    EXPECT_TRUE(run.play("window", folder.path / "data", script));
#endif
}

TEST(FirstRun, RefusedPermissionsKeepThePanelUp) {
    TemporaryFolder folder;
    RunnerProcess run;
    EXPECT_TRUE(run.play("permissions", folder.path / "data",
                         "until 30 popup permission\nexpect title 3\nshot permission\ntap 270 412\n"
                         "until 5 text 모든 권한요청에 동의가 필요합니다\nexpect title 3\nexpect popup permission\n",
                         {"--refuse-permissions"}));
}

TEST(FirstRun, AnAppTooOldForTheServerShowsTheUpdatePopup) {
    TemporaryFolder folder;
    ServerProcess server;
    ASSERT_TRUE(server.start((folder.path / "server.db").string(), {"--min-app-version", "9.9.9"}));
    RunnerProcess run;
    EXPECT_TRUE(run.play("update", folder.path / "data",
                         std::string("until 60 popup policy\n") + kTickTerms +
                             "until 30 popup update\nwait 0.3\nexpect text 게임이 업데이트 되었습니다\nexpect title 1\n"
                             "until 5 popup update\nwait 2.5\nshot update\ntap 270 300\nexpect popup update\n",
                         {"--api-host", "127.0.0.1", "--api-port", std::to_string(server.port)}));
}

TEST(FirstRun, ATakenNicknameIsRefusedAndAnotherOneTaken) {
    TemporaryFolder folder;
    ServerProcess server;
    ASSERT_TRUE(server.start((folder.path / "server.db").string()));
    const std::vector<std::string> apart = {"--api-host",  "127.0.0.1",
                                            "--api-port",  std::to_string(server.port),
                                            "--race-port", std::to_string(server.racePort)};
    const std::string toRegister = toTouchToStart(true) + "tap 270 300\nuntil 10 scene register\ntap " + kManPanel +
                                   "\nwait 0.1\ntap " + kNicknameButton + "\n";
    RunnerProcess first;
    ASSERT_TRUE(first.play("nickname-first", folder.path / "one",
                           toRegister + registerAs("번개", "") + "until 30 scene menu\n", apart));
    // Another device (another folder) on the same server asks for the same name.
    RunnerProcess second;
    EXPECT_TRUE(second.play("nickname-taken", folder.path / "two",
                            toRegister + registerAs("번개", "") +
                                "until 10 text 이미 사용중인 닉네임입니다.\nexpect scene register\nshot taken\n"
                                "wait 2.5\ntap " +
                                kNicknameButton + "\n" + registerAs("번개2", "") + "until 30 scene menu\n",
                            apart));
}

TEST(FirstRun, AServerThatCannotBeReachedLeavesTheTitleToQuit) {
    TemporaryFolder folder;
    RunnerProcess run;
    // The terms are the first request: their failure text ends the app with its one button.
    EXPECT_TRUE(run.playToQuit("unreachable", folder.path / "data",
                               std::string("until 60 popup common\nexpect title 1\nshot unreachable\n") +
                                   "key back\nexpect popup common\ntap " + kDialogOk + "\n",
                               {"--api-host", "127.0.0.1", "--api-port", std::to_string(closedPort())}));
}

TEST(FirstRun, ALoginThatFailsLeavesTheTitleToTheBackKey) {
    TemporaryFolder folder;
    const auto data = folder.path / "data";
    // The terms accepted on an earlier run: the login is the first request, and it cannot reach the server.
    RunnerProcess accept;
    ASSERT_TRUE(
        accept.play("accept-terms", data, std::string("until 60 popup policy\n") + kTickTerms + "until 60 title 2\n"));
    RunnerProcess run;
    EXPECT_TRUE(
        run.playToQuit("login-failed", data,
                       std::string("until 60 popup common\nexpect text 네트워크연결을 확인 후\nexpect title 1\n") +
                           "shot login-failed\ntap " + kDialogOk +
                           "\nuntil 5 popup none\nwait 0.5\ntap 270 300\nexpect title 1\n"
                           "key back\nuntil 5 popup common\nexpect text 종료 하시겠습니까?\ntap " +
                           kDialogLeft + "\n",
                       {"--api-host", "127.0.0.1", "--api-port", std::to_string(closedPort())}));
}

TEST(FirstRun, ASecondGameOnTheSameFolderIsRefusedWhileTheFirstRuns) {
    TemporaryFolder folder;
    const auto data = folder.path / "data";
    RunnerProcess first;
    ASSERT_TRUE(first.start("holder", data, "until 60 title 2\nuntil 600 scene never\n"));
    // The servers start, and hold the database, before the game's first frame.
    ASSERT_NE(first.waitForLine("runner: the game's servers:"), "") << first.stderrText();
    RunnerProcess second;
    ASSERT_TRUE(second.start("second", data, "wait 0\n"));
    EXPECT_EQ(second.wait(), 1);
    EXPECT_NE(second.stderrText().find("in use"), std::string::npos) << second.stderrText();
    // A TERM ends the first one cleanly and in time.
    first.signal(SIGTERM);
    EXPECT_NE(first.wait(std::chrono::seconds(10)), -1);
}
