#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace server {

// How much the servers say on stderr: each event is one line, "runner-server: LEVEL: what happened", and a
// line below the level set is not even formatted. Info by default: starts, stops and what went wrong; debug
// adds a line per request. Nothing of a request's secrets goes in: a device is shown only as logDevice().
enum class LogLevel { ERROR, WARN, INFO, DEBUG };

// "error", "warn", "info", "debug"; false (out untouched) for anything else.
bool parseLogLevel(std::string_view name, LogLevel& out);
const char* logLevelName(LogLevel level);

void setLogLevel(LogLevel level);
bool logs(LogLevel level); // whether a line of this level is written
void logLine(LogLevel level, const std::string& message);

// Where the lines go (stderr when unset); for the tests. Set it before the servers start.
void setLogSink(std::function<void(const std::string& line)> sink);

// A device in the log: eight hex digits of a hash, enough to follow one device through a log and useless
// to act for it (the device id is what a request authenticates with).
std::string logDevice(std::string_view deviceID);

} // namespace server
