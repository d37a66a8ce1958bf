// The real runner-server program: a committed purchase survives the process being killed outright.
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A runner-server child on a free port; its port is read from the line it prints once it listens.
struct ServerProcess {
    pid_t pid = -1;
    int port = 0;

    bool start(const std::string& database) {
        int out[2];
        if (pipe(out) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string binary = RUNNER_SERVER_BINARY, tables = RUNNER_TABLES_DIR;
        const char* argv[] = {binary.c_str(), "--port", "0", "--db", database.c_str(), "--tables", tables.c_str(), nullptr};
        const int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            return false;
        }
        // "runner-server: API on http://127.0.0.1:PORT/protocolTest.api, database …"
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        const auto at = line.find("127.0.0.1:");
        if (at == std::string::npos) return false;
        port = std::atoi(line.c_str() + at + 10);
        return port > 0;
    }
    void kill() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    ~ServerProcess() { kill(); }
};

const char* kEnvelope = R"("deviceID":"durable","apiVersion":"0.0.1","dataVersion":[{"dataNo":1,"dataVersion":1},)"
                        R"({"dataNo":2,"dataVersion":1},{"dataNo":3,"dataVersion":1},{"dataNo":4,"dataVersion":1},)"
                        R"({"dataNo":5,"dataVersion":1},{"dataNo":6,"dataVersion":1}])";

rapidjson::Document post(int port, const std::string& body) {
    httplib::Client client("127.0.0.1", port);
    rapidjson::Document doc;
    auto result = client.Post("/protocolTest.api", body, "application/json");
    if (result) doc.Parse(result->body.c_str());
    return doc;
}

std::string login() {
    return std::string(R"({"requestProtocol":"protocolLogin","accountType":0,"accountID":"durable","platformCode":1,)"
                       R"("deviceCtn":0,"deviceModel":"m","osVersion":"1","appVersion":"0.1.1",)") +
           kEnvelope + "}";
}

} // namespace

TEST(Durability, ACommittedPurchaseSurvivesSigkill) {
    const auto folder = std::filesystem::temp_directory_path() / ("runner-durable-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string database = (folder / "runner.db").string();

    int64_t uid = 0;
    {
        ServerProcess first;
        ASSERT_TRUE(first.start(database));
        auto in = post(first.port, login());
        ASSERT_TRUE(in.IsObject() && in["resultCode"].GetInt() == 1);
        uid = in["memberData"]["memberUID"].GetInt64();
        // Item 1, a baseball cap for 800 of the new runner's 1,000 gold.
        auto bought = post(first.port, R"({"requestProtocol":"protocolMemberDataEquipBuyU","memberUID":)" +
                                           std::to_string(uid) + R"(,"equipID":1,"priceType":0,)" + kEnvelope + "}");
        ASSERT_TRUE(bought.IsObject());
        ASSERT_EQ(bought["resultCode"].GetInt(), 1) << bought["resultMessage"].GetString();
        first.kill(); // no shutdown, no flush: the answer above is all the commit we had
    }
    ServerProcess second;
    ASSERT_TRUE(second.start(database));
    auto again = post(second.port, login());
    ASSERT_TRUE(again.IsObject() && again["resultCode"].GetInt() == 1);
    EXPECT_EQ(again["memberData"]["memberUID"].GetInt64(), uid);
    EXPECT_EQ(again["memberData"]["gold"].GetInt64(), 200);
    bool owned = false;
    for (const auto& e : again["listMemberEquip"].GetArray()) owned = owned || e["equipID"].GetInt() == 1;
    EXPECT_TRUE(owned);
    second.kill();
    std::filesystem::remove_all(folder);
}
