#pragma once

#include <cstdint>
#include <vector>

// The estimate of the servers' clock that every timer of the game compares with. The API answers report the
// gap between the servers' clock and ours ("currentTimeAtServer"); the race server adds a sample with every
// heartbeat. Created on first use, never destroyed; main thread only. GameManager answers for it to the screens.
class ServerClock {
public:
    static ServerClock* getInstance();

    // Milliseconds since the epoch on the servers' clock.
    int64_t getCurrentServerTime();
    // What getCurrentServerTime() adds to the local clock. Each reading with more than 20 samples drops one
    // outlier from the list.
    int64_t getServerClockOffset();

    int32_t getTimeGap() const { return timeGap; }
    void setTimeGap(int32_t gap) { timeGap = gap; }
    std::vector<int64_t>* getListTimeGap() { return &listTimeGap; }
    int64_t getCheckTime() const { return checkTime; }
    void setCheckTime(int64_t time) { checkTime = time; }

    // Back to no knowledge of the servers' clock (a new start of the game).
    void reset();

private:
    ServerClock() = default;

    int32_t timeGap = 0;              // ms, server clock minus local clock, last reported
    std::vector<int64_t> listTimeGap; // ms, samples from the race server
    int64_t checkTime = 0;            // ms, server time when a race went to the background
};
