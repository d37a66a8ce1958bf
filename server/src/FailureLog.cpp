/*
 * Writes the first failure of each operation-and-message pair straight to the sink and folds
 * repeats into summary lines. note() chooses between the two under one mutex, and writeCounts()
 * prints the tallies and zeroes them. No timer runs, so a summary leaves only during a note() call
 * or in the destructor.
 */
#include "FailureLog.h"

#include "Log.h"

#include <chrono>

namespace server {

namespace {

int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Through the servers' log, as errors: the lines name the program already, which the log adds itself.
FailureLog::FailureLog()
    : FailureLog(
          [](const std::string& line) {
              static const std::string kProgram = "runner-server: ";
              logLine(LogLevel::ERROR, line.rfind(kProgram, 0) == 0 ? line.substr(kProgram.size()) : line);
          },
          steadyMs) {}

FailureLog::FailureLog(Sink sink, Clock clock) : _sink(std::move(sink)), _clock(std::move(clock)) {}

FailureLog::~FailureLog() {
    std::lock_guard<std::mutex> hold(_lock);
    if (_uncounted > 0) writeCounts(_clock());
}

void FailureLog::note(const std::string& operation, const std::string& message) {
    const std::string kind = operation + ": " + message;
    std::lock_guard<std::mutex> hold(_lock);
    const int64_t now = _clock();
    // A new kind starts at 0 because its own line reports it; only repeats are counted.
    auto [at, first] = _counted.try_emplace(kind, 0);
    if (first) {
        _sink("runner-server: storage failed in " + kind + " (further failures of this kind are counted)");
        // A new kind restarts the interval too: with lines at 0 s and 9 s, pending counts wait
        // until 19 s.
        _lastLineAt = now;
        return;
    }
    ++at->second;
    ++_uncounted;
    if (now - _lastLineAt >= kCountEveryMs) writeCounts(now);
}

void FailureLog::writeCounts(int64_t now) {
    std::string line = "runner-server: storage failed " + std::to_string(_uncounted) + " more time" +
                       (_uncounted == 1 ? "" : "s") + ":";
    bool firstKind = true;
    for (auto& [kind, n] : _counted) {
        if (n == 0) continue;
        line += (firstKind ? " " : "; ") + kind + " (" + std::to_string(n) + ")";
        firstKind = false;
        // The entry stays at 0 instead of being erased, or its next failure would pass for a first
        // one.
        n = 0;
    }
    _uncounted = 0;
    _lastLineAt = now;
    _sink(line);
}

} // namespace server
