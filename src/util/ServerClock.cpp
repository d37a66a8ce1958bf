#include "util/ServerClock.h"

#include "util/CommonUtil.h"

#include <cstddef>

ServerClock* ServerClock::getInstance() {
    static ServerClock* instance = new ServerClock();
    return instance;
}

void ServerClock::reset() {
    timeGap = 0;
    listTimeGap.clear();
    checkTime = 0;
}

// Race-server samples arrive with every heartbeat. From seven samples on, the clock follows their mean
// without the extremes, so one late answer cannot move it; past twenty, each reading drops the sample that
// lies farthest from that mean.
int64_t ServerClock::getServerClockOffset() {
    const size_t n = listTimeGap.size();
    if (n <= 6) return static_cast<int64_t>(timeGap);

    int64_t largest = 0, smallest = 10000000000000LL;
    size_t largestAt = 0, smallestAt = 0;
    for (size_t i = n; i-- > 0;) {
        if (listTimeGap[i] > largest) largest = listTimeGap[i], largestAt = i;
        if (listTimeGap[i] < smallest) smallest = listTimeGap[i], smallestAt = i;
    }
    int64_t sum = 0, members = 0;
    for (int64_t sample : listTimeGap) {
        if (sample == largest || sample == smallest) continue;
        sum += sample;
        ++members;
    }
    // Every sample is an extreme: there is no middle to average, so the last reported gap stands.
    const bool hasMean = members > 0;
    const int64_t mean = hasMean ? sum / members : static_cast<int64_t>(timeGap);

    if (n > 20) {
        const bool dropLargest = !hasMean || (largest - mean) >= (mean - smallest);
        listTimeGap.erase(listTimeGap.begin() + static_cast<std::ptrdiff_t>(dropLargest ? largestAt : smallestAt));
    }
    return mean;
}

int64_t ServerClock::getCurrentServerTime() {
    return CommonUtil::getCurrentMilliSeconds() + getServerClockOffset();
}
