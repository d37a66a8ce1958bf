#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace server {

// What the operator sees of the storage failing while the servers run (a full disk, a read-only file, a damaged
// page): every request it hits is refused, and this says why. Each kind of failure (the operation and the
// database's own message) is written once, at once; after that it is counted, and the counts go out in one line
// at most every 10 s (with the first failure 10 s after the last line, and when the log closes), so a full disk
// under load is a line every 10 s, not one per request. Nothing of a
// request goes in (no device id, no member, no value): the operations are the store's, the messages the
// database's about its statements. Safe to call from any thread.
class FailureLog {
public:
    using Sink = std::function<void(const std::string& line)>;
    using Clock = std::function<int64_t()>; // ms, steady
    static constexpr int64_t kCountEveryMs = 10'000;

    FailureLog(); // lines to the servers' log as errors, "runner-server: error: storage ..."
    FailureLog(Sink sink, Clock clock);
    ~FailureLog(); // what is still counted goes out

    void note(const std::string& operation, const std::string& message);

private:
    void writeCounts(int64_t now); // under the lock

    Sink _sink;
    Clock _clock;
    std::mutex _lock;
    std::map<std::string, long> _counted; // by kind: failures since the last count line (0: seen, nothing new)
    long _uncounted = 0;                  // the sum of those
    int64_t _lastLineAt = INT64_MIN / 2;
};

} // namespace server
