/*
 * Filters messages by a global level and hands each one that passes, as a single prefixed line, to
 * the installed sink or else to stderr. logLine() checks the atomic level before it formats or
 * locks anything. setLogSink() takes the mutex that logLine() writes under, so a swap waits for
 * the line in progress.
 */
#include "Log.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>

namespace server {

namespace {

std::atomic<LogLevel> g_level{LogLevel::INFO};
std::mutex g_sinkLock;
std::function<void(const std::string&)> g_sink;

} // namespace

bool parseLogLevel(std::string_view name, LogLevel& out) {
    for (LogLevel level : {LogLevel::ERROR, LogLevel::WARN, LogLevel::INFO, LogLevel::DEBUG})
        if (name == logLevelName(level)) {
            out = level;
            return true;
        }
    return false;
}

const char* logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::ERROR:
        return "error";
    case LogLevel::WARN:
        return "warn";
    case LogLevel::INFO:
        return "info";
    case LogLevel::DEBUG:
        return "debug";
    }
    return "info";
}

void setLogLevel(LogLevel level) {
    g_level = level;
}

bool logs(LogLevel level) {
    // A smaller value is more severe: at WARN (1), ERROR (0) passes and INFO (2) does not.
    return static_cast<int>(level) <= static_cast<int>(g_level.load(std::memory_order_relaxed));
}

void logLine(LogLevel level, const std::string& message) {
    if (!logs(level)) return;
    std::string line = std::string("runner-server: ") + logLevelName(level) + ": " + message;
    // Lines from several threads never interleave: each is written whole under the lock.
    std::lock_guard<std::mutex> hold(g_sinkLock);
    if (g_sink) {
        // Runs with the lock held, so a sink must not log a line itself; it gets the text without
        // a newline.
        g_sink(line);
        return;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void setLogSink(std::function<void(const std::string& line)> sink) {
    std::lock_guard<std::mutex> hold(g_sinkLock);
    g_sink = std::move(sink);
}

std::string logDevice(std::string_view deviceID) {
    uint64_t hash = 0xcbf29ce484222325ULL; // FNV-1a
    for (unsigned char c : deviceID) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    char out[9];
    // Folds the upper 32 bits into the lower; eight digits and the terminator fill the nine bytes.
    std::snprintf(out, sizeof out, "%08x", static_cast<unsigned>((hash >> 32) ^ hash));
    return out;
}

} // namespace server
