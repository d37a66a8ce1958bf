// runner-server: the game's reference API server and race server, in one process (the race server trusts a
// race login by the member's latest API request, so both see the same members).
//   runner-server [--host 127.0.0.1] [--port 8743] [--race-port 8744] [--db FILE] [--tables DIR] ...
#include "Log.h"
#include "ServerRuntime.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pthread.h>
#include <string>

namespace {

// The first variable that is set and not empty decides the folder: XDG_DATA_HOME, then HOME, then
// a folder under the working directory. With XDG_DATA_HOME unset or empty and HOME=/home/ana, the
// result is /home/ana/.local/share/runner-server/runner.db.
std::string defaultDatabase() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string dir = dataHome && *dataHome ? std::string(dataHome) + "/runner-server"
                      : home && *home       ? std::string(home) + "/.local/share/runner-server"
                                            : std::string("./runner-server-data");
    // The error_code overload reports a failure through `ec` instead of throwing. The result is
    // not looked at: the path is returned whether or not the folder could be made, and a folder
    // that already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir + "/runner.db";
}

// Returns the exit code for main to pass on. With an error, the message and the text go to stderr
// and the code is 2; with null (help was asked for), the text goes to stdout and the code is 0.
int usage(const char* error) {
    if (error) std::fprintf(stderr, "runner-server: %s\n", error);
    // The whole text is the format string, so a percent sign added to it must be doubled.
    std::fprintf(error ? stderr : stdout,
                 "usage: runner-server [--host ADDRESS] [--port N] [--race-port N] [--db FILE] [--tables DIR]\n"
                 "                     [--min-app-version X.Y.Z] [--download-url URL]\n"
                 "                     [--room-wait-ms N] [--ready-ms N] [--finish-window-ms N]\n"
                 "                     [--results-linger-ms N] [--trust-window-ms N] [--login-timeout-ms N]\n"
                 "                     [--max-players N] [--max-waiting-connections N] [--max-waiting-per-address N]\n"
                 "                     [--api-head-timeout-ms N] [--api-body-timeout-ms N]\n"
                 "                     [--max-api-connections N] [--max-api-per-address N]\n"
                 "                     [--proxy-from ADDRESSES] [--serve both|api|race] [--log-level LEVEL]\n"
                 "                     [--metrics-port N] [--metrics-host ADDRESS] [--race-address ADDRESS]\n"
                 "  --host             address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)\n"
                 "  --port             API port (default 8743; 0 picks a free one and prints it)\n"
                 "  --race-port        race port (default 8744; 0 picks a free one and prints it)\n"
                 "  --db               SQLite database file (default ~/.local/share/runner-server/runner.db),\n"
                 "                     or postgresql://USER@HOST:PORT/DB for many processes on one database\n"
                 "  --serve            both (default), or api or race alone: this process runs only that server\n"
                 "                     (needs a postgresql:// database, which the processes share)\n"
                 "  --tables           folder of the data tables (default: the build's resources/tables)\n"
                 "  --min-app-version  older apps are told to update\n"
                 "  --download-url     where they are sent to update\n"
                 "  --room-wait-ms     a room's first player to the ready moment (default 10000)\n"
                 "  --ready-ms         the ready moment to the start (default 3000)\n"
                 "  --finish-window-ms the first finish to the end of the race (default 10000)\n"
                 "  --results-linger-ms the results to closing the room's connections (default 10000)\n"
                 "  --trust-window-ms  how recent a member's API request must be for his race login (default 600000)\n"
                 "  --login-timeout-ms a race connection that has not logged in by then is closed (default 5000)\n"
                 "  --max-players      race connections logged in (players), at most (default 10000)\n"
                 "  --max-waiting-connections  race connections not logged in yet, at most (default 20000; past it\n"
                 "                     the one waiting longest is closed for a newcomer)\n"
                 "  --max-waiting-per-address  ... of them from one address (default 16)\n"
                 "  --api-head-timeout-ms  an API request's head must arrive within this, counted from the accept or\n"
                 "                     the previous answer (default 5000; an idle connection is closed then too)\n"
                 "  --api-body-timeout-ms  ... and its body within this after the head (default 10000)\n"
                 "  --max-api-connections  API connections open at once, at most (default 50000; past it the one\n"
                 "                     waiting longest for a request head is closed for a newcomer)\n"
                 "  --max-api-per-address  ... of them from one address (default 64)\n"
                 "  --proxy-from       balancers (addresses or networks, comma-separated) whose connections open with\n"
                 "                     a PROXY v2 header naming the client (default: none; from others it is refused)\n"
                 "  --metrics-port     Prometheus metrics (GET /metrics) on this port (default: none;\n"
                 "                     0 picks a free one and prints it)\n"
                 "  --metrics-host     address the metrics listen on (default 127.0.0.1, whatever --host is)\n"
                 "  --race-address     address the other race processes reach this one at, for friends' rooms\n"
                 "                     (default --host; needed with a postgresql:// database and --host 0.0.0.0)\n"
                 "  --log-level        error, warn, info (default) or debug (adds a line per request)\n");
    return error ? 2 : 0;
}

// Takes a whole decimal number from `lo` to `hi`, both included. `out` is written only on success,
// so a refused value leaves the caller's number as it was.
bool parseNumber(const std::string& value, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    // strtoll reports overflow through errno and never sets it back to 0, so a value left by an
    // earlier call would make a good number look bad.
    errno = 0;
    const long long n = std::strtoll(value.c_str(), &end, 10);
    // "10x" stops at the x and "abc" at its first letter, so `*end` is not the terminator and both
    // fail. An empty value would pass that test and read as 0, hence its own check. A number too
    // long for long long sets errno.
    if (value.empty() || !end || *end || errno || n < lo || n > hi) return false;
    out = n;
    return true;
}

} // namespace

// Reads the flags, checks them against each other, blocks the stop signals, starts the servers,
// and then only waits for a signal. Exits with 0 after a stop or the help, 1 when the servers did
// not start, and 2 for a wrong command line.
int main(int argc, char** argv) {
    server::ServerRuntimeOptions runtime;
    // Set before the flags are read, so that --tables replaces it.
    runtime.tablesDir = RUNNER_TABLES_DIR;
    // A reference, not a copy: what the tables below write through it lands in `runtime`, which is
    // what start() is given.
    server::RaceServerOptions& race = runtime.race;
    // The upper bound for every duration flag, 24 * 3600 * 1000 = 86400000 ms. The error message
    // below spells the same number out, so the two change together.
    constexpr long long kDay = 24LL * 3600 * 1000;
    struct Duration {
        const char* flag;
        int64_t* value;
    };
    // Each row ties a flag to the option it fills, through a pointer into `runtime`. A new
    // duration needs only a row here and a line in the usage text; parsing and range come with the
    // table.
    const Duration durations[] = {{"--room-wait-ms", &race.room.roomWaitMs},
                                  {"--ready-ms", &race.room.readyMs},
                                  {"--finish-window-ms", &race.room.finishWindowMs},
                                  {"--results-linger-ms", &race.room.resultsLingerMs},
                                  {"--trust-window-ms", &race.trustWindowMs},
                                  {"--login-timeout-ms", &race.loginTimeoutMs},
                                  {"--api-head-timeout-ms", &runtime.api.headerTimeoutMs},
                                  {"--api-body-timeout-ms", &runtime.api.bodyTimeoutMs}};
    struct Count {
        const char* flag;
        size_t* value;
    };
    // Like the durations, but for size_t limits, which must be at least 1.
    const Count counts[] = {{"--max-waiting-connections", &race.maxWaitingConnections},
                            {"--max-waiting-per-address", &race.maxWaitingPerAddress},
                            {"--max-api-connections", &runtime.api.maxConnections},
                            {"--max-api-per-address", &runtime.api.maxConnectionsPerAddress},
                            {"--max-players", &race.maxConnections}};
    // Flags and values come in pairs, so each round uses up two arguments. A flag given twice
    // keeps its last value. A value is not checked for looking like a flag: "--host --port" sets
    // the host to "--port".
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Tested before the value check because help takes no value. It ends the parsing at once,
        // so flags after it are not looked at.
        if (flag == "--help" || flag == "-h") return usage(nullptr);
        if (i + 1 >= argc) return usage(("missing value after " + flag).c_str());
        const std::string value = argv[++i];
        long long n = 0;
        const Duration* duration = nullptr;
        // At most one of the two tables knows the flag; for flags handled by name below, both
        // pointers stay null.
        for (const Duration& d : durations)
            if (flag == d.flag) duration = &d;
        const Count* count = nullptr;
        for (const Count& c : counts)
            if (flag == c.flag) count = &c;
        if (flag == "--metrics-port") {
            if (!parseNumber(value, 0, 65535, n)) return usage("--metrics-port takes 0 to 65535");
            runtime.metricsPort = static_cast<int>(n);
        } else if (flag == "--host")
            runtime.host = value;
        else if (flag == "--metrics-host")
            runtime.metricsHost = value;
        else if (flag == "--race-address")
            runtime.race.reachableHost = value;
        else if (flag == "--port" || flag == "--race-port") {
            // 0 is allowed and asks for a free port; the one really taken is read back from
            // `servers` after the start.
            if (!parseNumber(value, 0, 65535, n)) return usage((flag + " takes 0 to 65535").c_str());
            (flag == "--port" ? runtime.apiPort : runtime.racePort) = static_cast<int>(n);
        } else if (duration) {
            if (!parseNumber(value, 0, kDay, n)) return usage((flag + " takes 0 to 86400000 ms").c_str());
            *duration->value = n;
        } else if (count) {
            if (!parseNumber(value, 1, 1'000'000, n)) return usage((flag + " takes 1 to 1000000").c_str());
            *count->value = static_cast<size_t>(n);
        } else if (flag == "--serve") {
            if (value != "api" && value != "race" && value != "both") return usage("--serve takes api, race or both");
            // Each side is switched off only by the other's name: "api" gives true and false,
            // "race" false and true, "both" true and true.
            runtime.serveApi = value != "race";
            runtime.serveRace = value != "api";
        } else if (flag == "--proxy-from") {
            std::string why;
            if (!runtime.api.proxyFrom.parse(value, why)) return usage(("--proxy-from: " + why).c_str());
            runtime.race.proxyFrom = runtime.api.proxyFrom;
        } else if (flag == "--log-level") {
            // Has no value until parseLogLevel succeeds, so it must not be read on the failing
            // path. The level applies from here on, not from the start of the servers.
            server::LogLevel level;
            if (!server::parseLogLevel(value, level)) return usage("--log-level takes error, warn, info or debug");
            server::setLogLevel(level);
        } else if (flag == "--db")
            runtime.database = value;
        else if (flag == "--tables")
            runtime.tablesDir = value;
        else if (flag == "--min-app-version")
            runtime.service.minimumAppVersion = value;
        else if (flag == "--download-url")
            runtime.service.downloadURL = value;
        else
            return usage(("unknown flag " + flag).c_str());
    }
    // Waits until all flags are read, so the default folder is made only when --db gave nothing.
    // It must also precede the checks below: "--serve api" without --db gets a file path here and
    // is then refused.
    if (runtime.database.empty()) runtime.database = defaultDatabase();
    // Alone, a server needs the other's process to share its database: only PostgreSQL is shared.
    if (!(runtime.serveApi && runtime.serveRace) && !server::isPostgresUrl(runtime.database))
        return usage("--serve api or race needs a postgresql:// database");
    // Friends' rooms are registered with the address the other race processes reach this one at: a wildcard is
    // nobody's address.
    if (runtime.serveRace && server::isPostgresUrl(runtime.database) && runtime.race.reachableHost.empty() &&
        (runtime.host == "0.0.0.0" || runtime.host == "::"))
        return usage("--host 0.0.0.0 or :: with a postgresql:// database needs --race-address");

    // A signal sent to the process goes to any one of its threads that does not block it; taken on one of the
    // servers' threads it would never wake this one. Blocked here, before any thread starts (they inherit the
    // mask), it stays pending until sigwait() below takes it.
    sigset_t stopSignals;
    // A sigset_t has no defined content until it is initialised, so this must come before
    // sigaddset.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    server::ServerRuntime servers;
    std::string error;
    // `error` is filled for the log when the start fails. Nothing has been printed to stdout by
    // then, so a reader of the lines below sees addresses only of servers that started.
    if (!servers.start(runtime, error)) {
        server::logLine(server::LogLevel::ERROR, error);
        return 1;
    }
    // Limits the system's open-files limit cut (see ServerRuntime::limitsNote) are said where the operator looks,
    // at the end of the first line.
    const std::string cut = servers.limitsNote().empty() ? "" : "; " + servers.limitsNote();
    // The port is asked of `servers`, not of the options: with --port 0 the options still hold 0.
    if (runtime.serveApi)
        std::printf("runner-server: API on http://%s:%d%s, database %s%s\n", runtime.host.c_str(), servers.apiPort(),
                    server::ApiServer::kPath, server::databaseName(servers.databasePath()).c_str(), cut.c_str());
    // Carries the note on cut limits only when there is no API line before it, so the note appears
    // once.
    if (runtime.serveRace)
        std::printf("runner-server: race on tcp://%s:%d%s\n", runtime.host.c_str(), servers.racePort(),
                    runtime.serveApi ? "" : cut.c_str());
    if (servers.metricsPort())
        std::printf("runner-server: metrics on http://%s:%d/metrics\n", runtime.metricsHost.c_str(),
                    servers.metricsPort());
    // Stdout into a pipe or a file is buffered in full; without the flush the lines could sit
    // there for as long as sigwait() blocks, hiding the ports that were picked.
    std::fflush(stdout);

    int caught = 0;
    // A signal that arrived during the start is already pending, so this returns at once and the
    // servers still stop in order.
    sigwait(&stopSignals, &caught);
    servers.stop();
    // The set holds two signals, so whatever is not SIGINT is SIGTERM. A third one added above
    // would need its own text here.
    server::logLine(server::LogLevel::INFO, caught == SIGINT ? "stopped on SIGINT" : "stopped on SIGTERM");
    return 0;
}
