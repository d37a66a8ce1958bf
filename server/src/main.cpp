// runner-server: the game's reference API server on its own.
//   runner-server [--host 127.0.0.1] [--port 8743] [--db FILE] [--tables DIR]
//                 [--min-app-version 0.1.1] [--download-url URL]
#include "ApiServer.h"
#include "ApiService.h"
#include "Store.h"
#include "Tables.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

std::string defaultDatabase() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string dir = dataHome && *dataHome ? std::string(dataHome) + "/runner-server"
                      : home && *home        ? std::string(home) + "/.local/share/runner-server"
                                             : std::string("./runner-server-data");
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir + "/runner.db";
}

int usage(const char* error) {
    if (error) std::fprintf(stderr, "runner-server: %s\n", error);
    std::fprintf(error ? stderr : stdout,
                 "usage: runner-server [--host ADDRESS] [--port N] [--db FILE] [--tables DIR]\n"
                 "                     [--min-app-version X.Y.Z] [--download-url URL]\n"
                 "  --host             address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)\n"
                 "  --port             API port (default 8743; 0 picks a free one and prints it)\n"
                 "  --db               SQLite database file (default ~/.local/share/runner-server/runner.db)\n"
                 "  --tables           folder of the data tables (default: the build's resources/tables)\n"
                 "  --min-app-version  older apps are told to update\n"
                 "  --download-url     where they are sent to update\n");
    return error ? 2 : 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1", db, tablesDir = RUNNER_TABLES_DIR;
    int port = server::ApiServer::kDefaultPort;
    server::ServiceOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") return usage(nullptr);
        if (i + 1 >= argc) return usage(("missing value after " + flag).c_str());
        const std::string value = argv[++i];
        if (flag == "--host") host = value;
        else if (flag == "--port") {
            char* end = nullptr;
            long p = std::strtol(value.c_str(), &end, 10);
            if (!end || *end || p < 0 || p > 65535) return usage("--port takes 0 to 65535");
            port = static_cast<int>(p);
        } else if (flag == "--db") db = value;
        else if (flag == "--tables") tablesDir = value;
        else if (flag == "--min-app-version") options.minimumAppVersion = value;
        else if (flag == "--download-url") options.downloadURL = value;
        else return usage(("unknown flag " + flag).c_str());
    }
    if (db.empty()) db = defaultDatabase();

    server::Tables tables;
    std::string error;
    if (!tables.load(tablesDir, error)) {
        std::fprintf(stderr, "runner-server: %s\n", error.c_str());
        return 1;
    }
    auto store = server::openSqliteStore(db, error);
    if (!store) {
        std::fprintf(stderr, "runner-server: %s: %s\n", db.c_str(), error.c_str());
        return 1;
    }
    server::ApiService service(*store, tables, options, [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    });
    server::ApiServer api(service);
    if (!api.start(host, port)) {
        std::fprintf(stderr, "runner-server: cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    std::printf("runner-server: API on http://%s:%d%s, database %s\n", host.c_str(), api.port(),
                server::ApiServer::kPath, db.c_str());
    std::fflush(stdout);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!g_stop) pause();
    api.stop();
    return 0;
}
