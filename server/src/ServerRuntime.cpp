#include "ServerRuntime.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace server {

namespace {

int64_t systemNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string address(const std::string& host, int port) {
    return host + ":" + std::to_string(port);
}

// Files the process needs beside its connections: the database with its log and shared memory for the writer
// and each reading connection (one per worker at most), the lock, the listening sockets, the tables, and the
// game's own when it embeds the servers.
constexpr rlim_t kFilesBesideConnections = 1024;

// Raises the soft open-files limit towards `wanted`: past the hard limit too when the process may (never past
// the kernel's ceiling), else to the hard limit. The limit in force afterwards.
rlim_t raiseFileLimit(rlim_t wanted) {
    rlimit now{};
    if (::getrlimit(RLIMIT_NOFILE, &now) != 0) return 1024;
    if (now.rlim_cur >= wanted) return now.rlim_cur;
    rlim_t ceiling = wanted;
    if (FILE* f = std::fopen("/proc/sys/fs/nr_open", "r")) {
        unsigned long long n = 0;
        if (std::fscanf(f, "%llu", &n) == 1 && n > 0) ceiling = std::min<rlim_t>(wanted, n);
        std::fclose(f);
    }
    if (ceiling > now.rlim_max) {
        const rlimit more{ceiling, ceiling};
        if (::setrlimit(RLIMIT_NOFILE, &more) == 0) return ceiling;
    }
    const rlimit most{std::min(ceiling, now.rlim_max), now.rlim_max};
    if (::setrlimit(RLIMIT_NOFILE, &most) == 0) return most.rlim_cur;
    return now.rlim_cur;
}

std::string thousands(size_t n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Each connection is a file: when the process may not open as many as the limits allow, the limits are cut in
// proportion, so that a full server still accepts (and makes room for) a newcomer instead of failing to accept
// it. The note says what was cut; empty when nothing was.
std::string fitConnectionsToFileLimit(ApiServerOptions& api, RaceServerOptions& race, bool serveApi, bool serveRace) {
    const size_t wanted =
        (serveApi ? api.maxConnections : 0) + (serveRace ? race.maxConnections + race.maxWaitingConnections : 0);
    const rlim_t limit = raiseFileLimit(static_cast<rlim_t>(wanted) + kFilesBesideConnections);
    const rlim_t reserve = std::min<rlim_t>(kFilesBesideConnections, limit / 4);
    const size_t room = static_cast<size_t>(limit - reserve);
    if (wanted <= room) return "";
    const auto cut = [&](size_t& n) {
        n = std::max<size_t>(
            1, static_cast<size_t>(static_cast<double>(n) * static_cast<double>(room) / static_cast<double>(wanted)));
    };
    std::string served;
    if (serveApi) {
        cut(api.maxConnections);
        served = thousands(api.maxConnections) + " API connections";
    }
    if (serveRace) {
        cut(race.maxConnections);
        cut(race.maxWaitingConnections);
        served += (served.empty() ? "" : ", ") + thousands(race.maxConnections) + " players and " +
                  thousands(race.maxWaitingConnections) + " race connections waiting for their login";
    }
    return "the system allows " + std::to_string(limit) + " open files, fewer than the " + thousands(wanted) +
           " connections the limits ask for: at most " + served;
}

} // namespace

std::string databaseName(const std::string& where) {
    if (!isPostgresUrl(where)) return where;
    // A password written into the URL is never shown: "postgresql://user:secret@host" is "user:…@host".
    const size_t from = where.find("://") + 3;
    const size_t at = where.find('@', from), slash = where.find('/', from);
    if (at == std::string::npos || (slash != std::string::npos && slash < at)) return where;
    const size_t colon = where.find(':', from);
    if (colon == std::string::npos || colon > at) return where;
    return where.substr(0, colon + 1) + "…" + where.substr(at);
}

ServerRuntime::ServerRuntime() = default;

ServerRuntime::~ServerRuntime() {
    stop();
}

bool ServerRuntime::lockDatabase(const std::string& database, std::string& error) {
    // Beside the file itself, so that a link to the database under another name finds the same lock.
    std::error_code ec;
    const auto real = std::filesystem::weakly_canonical(database, ec);
    const std::string path = (ec ? database : real.string()) + ".lock";
    // Close-on-exec: a program the game starts must not inherit the lock and keep it after we let it go.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A lock file this process may not write (a read-only folder, another user's file) still takes the lock:
    // whether the database itself can be written is for the store's checks to say.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the lock file " + path + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        error = why == EWOULDBLOCK ? "the database " + database + " is in use by another program"
                                   : "cannot lock the database " + database + ": " + std::strerror(why);
        return false;
    }
    _lockFd = fd;
    return true;
}

bool ServerRuntime::start(const ServerRuntimeOptions& options, std::string& error) {
    if (isRunning()) {
        error = "the server is already running on the database " + _database;
        return false;
    }
    _database = options.database;
    _apiPort = _racePort = _metricsPort = 0;
    ApiServerOptions apiOptions = options.api;
    RaceServerOptions raceOptions = options.race;
    _limitsNote = fitConnectionsToFileLimit(apiOptions, raceOptions, options.serveApi, options.serveRace);
    if (_database.empty()) {
        error = "no database file was given";
        return false;
    }
    std::string why;
    _tables = std::make_unique<Tables>();
    if (!_tables->load(options.tablesDir, why)) {
        error = "cannot load the tables: " + why;
        stop();
        return false;
    }
    // Before the store opens: a database in use must not even be migrated. PostgreSQL is made for many
    // processes at once and keeps what they share itself.
    if (!isPostgresUrl(_database) && !lockDatabase(_database, error)) {
        stop();
        return false;
    }
    _store = openStore(_database, why);
    if (!_store) {
        error = "cannot open the database " + databaseName(_database) + ": " + why;
        stop();
        return false;
    }
    _peers = std::make_unique<RecentPeers>(_store.get());
    _service = std::make_unique<ApiService>(*_store, *_tables, options.service, systemNowMs);
    _service->setRecentPeers(_peers.get());
    _metrics = std::make_unique<Metrics>();
    _service->setMetrics(_metrics.get());

    // Neither server can say why a bind failed, so a fallback is tried for any failure: an address that cannot
    // be bound at all fails on port 0 as well, and the error names the port that was asked for.
    const auto fallBack = [&options](int port) { return options.freePortWhenTaken && port != 0; };
    if (options.serveApi) {
        auto api = std::make_unique<ApiServer>(*_service, apiOptions);
        if (!api->start(options.host, options.apiPort) && !(fallBack(options.apiPort) && api->start(options.host, 0))) {
            error = "cannot listen on " + address(options.host, options.apiPort);
            api.reset();
            stop();
            return false;
        }
        _api = std::move(api);
        _apiPort = _api->port();
    }
    if (options.serveRace) {
        auto race = std::make_unique<RaceServer>(*_store, *_tables, *_peers, raceOptions, systemNowMs);
        if (!race->listen(options.host, options.racePort) &&
            !(fallBack(options.racePort) && race->listen(options.host, 0))) {
            error = "cannot listen for races on " + address(options.host, options.racePort);
            race.reset();
            stop();
            return false;
        }
        race->setMetrics(_metrics.get());
        race->start();
        _race = std::move(race);
        _racePort = _race->port();
    }
    if (options.metricsPort >= 0) {
        if (_api) {
            ApiServer* api = _api.get();
            _metrics->addGauge("runner_api_open_connections", "API connections open now.",
                               [api] { return static_cast<double>(api->connectionCount()); });
        }
        if (_race) {
            RaceServer* race = _race.get();
            _metrics->addGauge("runner_race_connections", "Race connections open now, logged in or not.",
                               [race] { return static_cast<double>(race->connectionCount()); });
            _metrics->addGauge("runner_race_rooms", "Race rooms open now, gathering or racing.",
                               [race] { return static_cast<double>(race->roomCount()); });
        }
        auto metrics = std::make_unique<MetricsServer>(*_metrics);
        if (!metrics->start(options.metricsHost, options.metricsPort)) {
            error = "cannot listen for metrics on " + address(options.metricsHost, options.metricsPort);
            stop();
            return false;
        }
        _metricsServer = std::move(metrics);
        _metricsPort = _metricsServer->port();
    }
    _running = true;
    return true;
}

void ServerRuntime::stop() {
    // Each finishes its work in progress before the store under it closes.
    _running = false;
    _metricsServer.reset();
    if (_race) _race->stop();
    if (_api) _api->stop();
    _race.reset();
    _api.reset();
    _service.reset();
    _metrics.reset();
    _peers.reset();
    _store.reset(); // the last connection to close checkpoints the write-ahead log into the file
    _tables.reset();
    if (_lockFd >= 0) {
        ::close(_lockFd);
        _lockFd = -1;
    }
}

} // namespace server
