#include "ServerRuntime.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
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
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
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
    _apiPort = _racePort = 0;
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

    // Neither server can say why a bind failed, so a fallback is tried for any failure: an address that cannot
    // be bound at all fails on port 0 as well, and the error names the port that was asked for.
    const auto fallBack = [&options](int port) { return options.freePortWhenTaken && port != 0; };
    if (options.serveApi) {
        auto api = std::make_unique<ApiServer>(*_service, options.api);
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
        auto race = std::make_unique<RaceServer>(*_store, *_tables, *_peers, options.race, systemNowMs);
        if (!race->listen(options.host, options.racePort) &&
            !(fallBack(options.racePort) && race->listen(options.host, 0))) {
            error = "cannot listen for races on " + address(options.host, options.racePort);
            race.reset();
            stop();
            return false;
        }
        race->start();
        _race = std::move(race);
        _racePort = _race->port();
    }
    _running = true;
    return true;
}

void ServerRuntime::stop() {
    // Each finishes its work in progress before the store under it closes.
    _running = false;
    if (_race) _race->stop();
    if (_api) _api->stop();
    _race.reset();
    _api.reset();
    _service.reset();
    _peers.reset();
    _store.reset(); // the last connection to close checkpoints the write-ahead log into the file
    _tables.reset();
    if (_lockFd >= 0) {
        ::close(_lockFd);
        _lockFd = -1;
    }
}

} // namespace server
