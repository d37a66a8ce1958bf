// The servers' log: one line per event with its level, lines below the level set left out, devices hashed.
#include "Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using server::LogLevel;

// Each test runs with a sink that collects the log's lines in memory, so what was written can be
// compared as text. The sink and the level live outside the fixture and outlast a test, which is
// why TearDown puts both back.
class ServerLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        server::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        // The sink holds this fixture's `this`, so it has to go before the fixture is destroyed.
        server::setLogSink(nullptr);
        server::setLogLevel(LogLevel::INFO);
    }
    std::vector<std::string> lines;
};

TEST_F(ServerLogTest, ParsesTheFourLevelsAndNothingElse) {
    const struct {
        const char* name;
        bool known;
        LogLevel level;
    } cases[] = {{"error", true, LogLevel::ERROR}, {"warn", true, LogLevel::WARN},   {"info", true, LogLevel::INFO},
                 {"debug", true, LogLevel::DEBUG}, {"DEBUG", false, LogLevel::WARN}, {"warning", false, LogLevel::WARN},
                 {"", false, LogLevel::WARN},      {"info ", false, LogLevel::WARN}};
    for (const auto& c : cases) {
        // Starts at WARN, the level the unknown names expect back: a failed parse must leave its
        // output untouched.
        LogLevel level = LogLevel::WARN;
        EXPECT_EQ(server::parseLogLevel(c.name, level), c.known) << c.name;
        EXPECT_EQ(level, c.level) << c.name;
    }
}

TEST_F(ServerLogTest, WritesOnlyWhatTheLevelLetsThrough) {
    for (LogLevel set : {LogLevel::ERROR, LogLevel::WARN, LogLevel::INFO, LogLevel::DEBUG}) {
        server::setLogLevel(set);
        lines.clear();
        for (LogLevel level : {LogLevel::ERROR, LogLevel::WARN, LogLevel::INFO, LogLevel::DEBUG})
            server::logLine(level, "event");
        // Levels count up from ERROR at 0, so WARN (1) lets two lines through, error and warn.
        ASSERT_EQ(lines.size(), static_cast<size_t>(set) + 1) << server::logLevelName(set);
        EXPECT_EQ(lines.front(), "runner-server: error: event");
        EXPECT_EQ(lines.back(), std::string("runner-server: ") + server::logLevelName(set) + ": event");
    }
}

TEST_F(ServerLogTest, InfoByDefaultSoARequestLineIsNotWritten) {
    // SetUp sets no level, so this sees the initial one or the INFO an earlier TearDown restored.
    EXPECT_TRUE(server::logs(LogLevel::INFO));
    EXPECT_FALSE(server::logs(LogLevel::DEBUG));
}

TEST_F(ServerLogTest, ADeviceIsShownAsAShortHashThatFollowsIt) {
    const std::string device = "3f2a9c1e-7b4d-4e8a-9f00-1234567890ab";
    const std::string shown = server::logDevice(device);
    EXPECT_EQ(shown.size(), 8u);
    EXPECT_EQ(device.find(shown), std::string::npos);
    EXPECT_EQ(server::logDevice(device), shown);
    // Only the last character differs, so the hash has to cover the whole id.
    EXPECT_NE(server::logDevice("3f2a9c1e-7b4d-4e8a-9f00-1234567890ac"), shown);
}

} // namespace
