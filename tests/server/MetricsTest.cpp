// The Prometheus metrics, scraped from a whole runtime on free ports in this process: the counters move with
// the requests, the gauges with the connections, and a client never names a series.
#include "Metrics.h"
#include "Loopback.h"
#include "ServerRuntime.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// The value of the series named exactly `series` (name and labels) in a scrape; -1 when it is not there.
double value(const std::string& scrape, const std::string& series) {
    std::istringstream lines(scrape);
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, series.size() + 1, series + " ") == 0) return std::stod(line.substr(series.size() + 1));
    return -1;
}

std::string scrape(int port, const char* host = "127.0.0.1") {
    httplib::Client client(host, port);
    auto result = client.Get("/metrics");
    if (!result || result->status != 200) return {};
    return result->body;
}

TEST(MetricsTest, AnOperationOfNoOneCountsAsInvalidAndNamesNoSeries) {
    server::Metrics metrics;
    metrics.addOperation("protocolLogin");
    const std::string evil = "x\"} 1\nrunner_api_requests_total{operation=\"y";
    metrics.request(&evil, true, 0.002);
    metrics.request(nullptr, true, 0.002);
    const std::string text = metrics.render();
    EXPECT_EQ(text.find("operation=\"x"), std::string::npos) << text;
    EXPECT_EQ(value(text, "runner_api_requests_total{operation=\"invalid\"}"), 2);
    EXPECT_EQ(value(text, "runner_api_refusals_total{operation=\"invalid\"}"), 2);
    EXPECT_EQ(value(text, "runner_api_requests_total{operation=\"protocolLogin\"}"), 0);
}

TEST(MetricsTest, LatencyFallsInItsBucketAndTheBucketsAddUp) {
    server::Metrics metrics;
    const std::string op = "protocolLogin";
    metrics.addOperation(op);
    for (double seconds : {0.0001, 0.003, 0.003, 0.2, 30.0}) metrics.request(&op, false, seconds);
    const std::string text = metrics.render();
    const std::string bucket = "runner_api_request_seconds_bucket{operation=\"protocolLogin\",le=\"";
    EXPECT_EQ(value(text, bucket + "0.0005\"}"), 1);
    EXPECT_EQ(value(text, bucket + "0.0025\"}"), 1);
    EXPECT_EQ(value(text, bucket + "0.005\"}"), 3);
    EXPECT_EQ(value(text, bucket + "0.25\"}"), 4);
    EXPECT_EQ(value(text, bucket + "5\"}"), 4);
    EXPECT_EQ(value(text, bucket + "+Inf\"}"), 5);
    EXPECT_EQ(value(text, "runner_api_request_seconds_count{operation=\"protocolLogin\"}"), 5);
    EXPECT_NEAR(value(text, "runner_api_request_seconds_sum{operation=\"protocolLogin\"}"), 30.2061, 1e-4);
}

class MetricsRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            std::filesystem::temp_directory_path() / ("runner-metrics-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        options.apiPort = 0;
        options.racePort = 0;
        options.database = (folder / "runner.db").string();
        options.tablesDir = RUNNER_TABLES_DIR;
    }
    void TearDown() override {
        runtime.stop();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    server::ServerRuntimeOptions options;
    server::ServerRuntime runtime;
};

TEST_F(MetricsRuntimeTest, OffByDefault) {
    std::string error;
    ASSERT_TRUE(runtime.start(options, error)) << error;
    EXPECT_EQ(runtime.metricsPort(), 0);
}

TEST_F(MetricsRuntimeTest, CountsRequestsRefusalsAndConnectionsOfTheRealServer) {
    options.metricsPort = 0;
    std::string error;
    ASSERT_TRUE(runtime.start(options, error)) << error;
    const int port = runtime.metricsPort();
    ASSERT_GT(port, 0);
    ASSERT_NE(port, runtime.apiPort());

    const std::string before = scrape(port);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(value(before, "runner_api_requests_total{operation=\"protocolLogin\"}"), 0);
    EXPECT_EQ(value(before, "runner_race_connections"), 0);

    ASSERT_GT(loopback::loggedIn(loopback::login(runtime.apiPort(), "metrics-device")).uid, 0);
    ASSERT_GT(loopback::loggedIn(loopback::login(runtime.apiPort(), "metrics-device")).uid, 0);
    EXPECT_EQ(loopback::post(runtime.apiPort(), "{not json").IsObject(), true);
    racetest::RaceClient player;
    ASSERT_TRUE(player.connect(runtime.racePort()));

    std::string after;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        after = scrape(port);
        if (value(after, "runner_race_connections") == 1) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the race thread counts it as it accepts
    } while (std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(value(after, "runner_race_connections"), 1);
    EXPECT_EQ(value(after, "runner_api_requests_total{operation=\"protocolLogin\"}"), 2);
    EXPECT_EQ(value(after, "runner_api_refusals_total{operation=\"protocolLogin\"}"), 0);
    EXPECT_EQ(value(after, "runner_api_request_seconds_count{operation=\"protocolLogin\"}"), 2);
    EXPECT_EQ(value(after, "runner_api_requests_total{operation=\"invalid\"}"), 1);
    EXPECT_EQ(value(after, "runner_api_refusals_total{operation=\"invalid\"}"), 1);
    EXPECT_EQ(value(after, "runner_store_errors_total"), 0);
    EXPECT_EQ(value(after, "runner_race_rooms"), 0);
    EXPECT_GE(value(after, "runner_api_open_connections"), 0);

    // Only /metrics, and only on its own listener.
    httplib::Client metrics("127.0.0.1", port);
    auto other = metrics.Get("/protocolTest.api");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
    httplib::Client api("127.0.0.1", runtime.apiPort());
    auto onApi = api.Get("/metrics");
    ASSERT_TRUE(onApi);
    EXPECT_EQ(onApi->body.find("runner_api_requests_total"), std::string::npos);
}

// The servers on an address the players reach (here 127.0.0.2, standing for 0.0.0.0) do not take the metrics
// with them: those stay on their own address, loopback unless said otherwise.
TEST_F(MetricsRuntimeTest, ListenOnTheirOwnAddressNotTheServers) {
    options.host = "127.0.0.2";
    options.metricsPort = 0;
    for (const char* metricsHost : {"127.0.0.1", "127.0.0.3"}) {
        SCOPED_TRACE(metricsHost);
        options.metricsHost = metricsHost;
        std::string error;
        ASSERT_TRUE(runtime.start(options, error)) << error;
        const int port = runtime.metricsPort();
        ASSERT_GT(port, 0);
        EXPECT_NE(scrape(port, metricsHost).find("runner_api_open_connections"), std::string::npos);
        EXPECT_EQ(scrape(port, "127.0.0.2"), "") << "not where the players are";
        runtime.stop();
    }
}

TEST_F(MetricsRuntimeTest, AStoreFailureIsCountedAndTheRequestAsARefusal) {
    options.metricsPort = 0;
    std::string error;
    ASSERT_TRUE(runtime.start(options, error)) << error;
    ASSERT_GT(loopback::loggedIn(loopback::login(runtime.apiPort(), "metrics-device")).uid, 0);
    // A table taken away under the running server: the next login cannot read the member's equipment.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(options.database.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DROP TABLE member_equip", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(loopback::loggedIn(loopback::login(runtime.apiPort(), "metrics-device")).uid, -1);

    const std::string after = scrape(runtime.metricsPort());
    EXPECT_EQ(value(after, "runner_store_errors_total"), 1);
    EXPECT_EQ(value(after, "runner_api_requests_total{operation=\"protocolLogin\"}"), 2);
    EXPECT_EQ(value(after, "runner_api_refusals_total{operation=\"protocolLogin\"}"), 1);
}

} // namespace
