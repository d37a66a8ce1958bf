#pragma once

// The API server in the test process: a private SQLite file, the game's real tables, a clock the test sets,
// and an HTTP client that posts raw bodies to it over loopback.
#include "ApiServer.h"
#include "ApiService.h"
#include "Store.h"
#include "Tables.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

class ServerTest : public ::testing::Test {
protected:
    // 2026-12-23 12:00 UTC.
    static constexpr int64_t kStart = 1798027200000;
    static constexpr int64_t kHour = 3600000;

    void SetUp() override {
        folder =
            std::filesystem::temp_directory_path() / ("runner-server-test-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::string error;
        ASSERT_TRUE(tables.load(RUNNER_TABLES_DIR, error)) << error;
        if (TestDatabase::wantsPostgres()) {
            if (!TestDatabase::postgresServer()) GTEST_SKIP() << "no PostgreSQL for this run (RUNNER_TEST_POSTGRES)";
            postgresUrl = database.createSchema(TestDatabase::postgresServer(), error);
            ASSERT_FALSE(postgresUrl.empty()) << error;
        }
        openServer();
    }
    void TearDown() override {
        closeServer();
        std::filesystem::remove_all(folder);
    }

    void openServer() {
        std::string error;
        store = TestDatabase::open((folder / "runner.db").string(), postgresUrl, error);
        ASSERT_TRUE(store) << error;
        service = std::make_unique<server::ApiService>(*store, tables, server::ServiceOptions{},
                                                       [this] { return now.load(); });
        api = std::make_unique<server::ApiServer>(*service, apiOptions);
        ASSERT_TRUE(api->start("127.0.0.1", 0));
        client = std::make_unique<httplib::Client>("127.0.0.1", api->port());
        client->set_keep_alive(true);
        client->set_tcp_nodelay(true);
    }
    void closeServer() {
        client.reset();
        if (api) api->stop();
        api.reset();
        service.reset();
        store.reset();
    }

    // Posts a body as it is; the answer parsed (a parse failure fails the test).
    rapidjson::Document postRaw(const std::string& body) {
        rapidjson::Document doc;
        auto result = client->Post(server::ApiServer::kPath, body, "application/json");
        EXPECT_TRUE(result) << "no answer";
        if (!result) return doc;
        EXPECT_EQ(result->status, 200);
        doc.Parse(result->body.c_str());
        EXPECT_FALSE(doc.HasParseError()) << result->body;
        EXPECT_TRUE(doc.IsObject() && doc.HasMember("resultCode") && doc.HasMember("currentTimeAtServer"))
            << result->body;
        return doc;
    }

    // The envelope the game adds to every request; `tableVersion` for all six tables (current: none resent).
    static std::string envelope(const std::string& device, int tableVersion = 1) {
        std::string versions;
        for (int n = 1; n <= 6; ++n)
            versions += (n > 1 ? "," : "") + std::string("{\"dataNo\":") + std::to_string(n) +
                        ",\"dataVersion\":" + std::to_string(tableVersion) + "}";
        return "\"deviceID\":\"" + device + "\",\"apiVersion\":\"0.0.1\",\"dataVersion\":[" + versions + "]";
    }

    // An operation for a member: `keys` are the operation's own (without braces), after memberUID.
    rapidjson::Document call(const std::string& protocol, int64_t memberUID, const std::string& keys = "",
                             const std::string& device = "") {
        const std::string dev = device.empty() ? deviceOf(memberUID) : device;
        return postRaw("{\"requestProtocol\":\"" + protocol + "\",\"memberUID\":" + std::to_string(memberUID) +
                       (keys.empty() ? "" : "," + keys) + "," + envelope(dev) + "}");
    }

    rapidjson::Document loginAs(const std::string& device, const std::string& extra = "",
                                const std::string& appVersion = "0.1.1", int tableVersion = -1) {
        return postRaw("{\"requestProtocol\":\"protocolLogin\",\"accountType\":0,\"accountID\":\"" + device +
                       "\",\"platformCode\":1,\"deviceCtn\":0,\"deviceModel\":\"test\",\"osVersion\":\"1\","
                       "\"appVersion\":\"" +
                       appVersion + "\"" + extra + "," + envelope(device, tableVersion) + "}");
    }

    // A new member logged in from `device`; its memberUID.
    int64_t newMember(const std::string& device) {
        auto doc = loginAs(device);
        EXPECT_EQ(doc["resultCode"].GetInt(), 1);
        const int64_t uid = doc["memberData"]["memberUID"].GetInt64();
        devices[uid] = device;
        return uid;
    }
    // A member past registration and the tutorial (grade 2), as most operations find him.
    int64_t registeredMember(const std::string& device, const std::string& nickname) {
        const int64_t uid = newMember(device);
        auto reg = call("protocolMemberDataNicknameGenderU", uid,
                        "\"gender\":0,\"shirtsID\":-1,\"pantsID\":-2,\"nickname\":\"" + nickname + "\"");
        EXPECT_EQ(reg["resultCode"].GetInt(), 1) << reg["resultMessage"].GetString();
        auto clear = call("protocolMemberDataTutorialClearU", uid);
        EXPECT_EQ(clear["resultCode"].GetInt(), 1) << clear["resultMessage"].GetString();
        return uid;
    }
    std::string deviceOf(int64_t uid) { return devices.count(uid) ? devices[uid] : "unknown-device"; }

    // Changes a member's row directly (a test's shortcut to a state: rich, poor, mid-training).
    template <class F> void editMember(int64_t uid, F&& change) {
        store->begin();
        auto m = store->findMember(uid);
        ASSERT_TRUE(m);
        change(*m);
        ASSERT_TRUE(store->updateMember(*m));
        ASSERT_TRUE(store->commit());
    }
    server::Member memberRow(int64_t uid) {
        store->begin();
        auto m = store->findMember(uid);
        store->commit();
        return m ? *m : server::Member{};
    }

    static int code(const rapidjson::Document& d) { return d["resultCode"].GetInt(); }
    static std::string message(const rapidjson::Document& d) { return d["resultMessage"].GetString(); }

    std::filesystem::path folder;
    TestDatabase database;
    std::string postgresUrl; // the test's own schema on PostgreSQL, or empty for SQLite
    server::Tables tables;
    std::unique_ptr<server::Store> store;
    std::unique_ptr<server::ApiService> service;
    server::ApiServerOptions apiOptions; // set before SetUp for limits of a test's own
    std::unique_ptr<server::ApiServer> api;
    std::unique_ptr<httplib::Client> client;
    std::atomic<int64_t> now{kStart};
    std::map<int64_t, std::string> devices;
};
