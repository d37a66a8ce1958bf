#pragma once

#include "ApiServer.h"
#include "ApiService.h"
#include "Metrics.h"
#include "RaceServer.h"
#include "RecentPeers.h"
#include "Store.h"
#include "Tables.h"

#include <memory>
#include <string>

namespace server {

struct ServerRuntimeOptions {
    std::string host = "127.0.0.1";
    int apiPort = ApiServer::kDefaultPort;   // 0 picks a free port
    int racePort = RaceServer::kDefaultPort; // 0 picks a free port
    bool freePortWhenTaken = false;          // a taken port falls back to a free one instead of failing
    std::string database;                    // SQLite file or postgresql:// URL, created (a file) and migrated at start
    std::string tablesDir;
    ServiceOptions service;
    // Which servers this process runs: both by default; on many machines each may run alone (they share the
    // database, which then must be PostgreSQL).
    bool serveApi = true, serveRace = true;
    ApiServerOptions api;
    RaceServerOptions race;
    // Prometheus metrics (GET /metrics) on this port of `metricsHost`, apart from the API; -1: none, 0: a free
    // port (see metricsPort()). Loopback unless said otherwise, so a server that serves players on every
    // interface does not show them its metrics too.
    int metricsPort = -1;
    std::string metricsHost = "127.0.0.1";
};

// The database as logs may show it: a PostgreSQL URL without its password.
std::string databaseName(const std::string& where);

// Both servers over one database, as runner-server runs them and as the game embeds them on loopback.
//
// start() raises the open-files limit for the connections, reads the tables, takes the database's lock, opens
// (checks and migrates) the store, then listens for the
// API and then for races; the race server runs on its own thread with real timers. stop() undoes it in the
// opposite order: the race server first (its ended races and the refunds of entries still loading reach the
// store), then the API server (requests in progress are answered), then the store is closed and the lock
// given back. Every answer the servers sent was committed before it went out, so nothing written is lost.
//
// The lock is an exclusive flock on "<database>.lock", held for the runtime's life: a second process (or a
// second runtime in this one) on the same database is refused instead of migrating or writing beside the
// first. The kernel drops it when the process dies, so a crash never leaves it held. The file stays behind;
// removing it on stop would let two later starts lock two different files of the same name.
//
// Call start() and stop() from one thread.
class ServerRuntime {
public:
    ServerRuntime();
    ~ServerRuntime(); // stop()
    ServerRuntime(const ServerRuntime&) = delete;
    ServerRuntime& operator=(const ServerRuntime&) = delete;

    // False with a one-line English reason in `error` (tables unreadable, the database in use by another
    // program, cannot listen on host:port ...), leaving nothing running. A runtime already running refuses.
    bool start(const ServerRuntimeOptions& options, std::string& error);
    bool isRunning() const { return _running; }
    // What the latest start() used, still there after stop() for the log: the ports actually listened on
    // (the free ones picked for 0 or for a taken port; 0 when that start failed) and the database file.
    int apiPort() const { return _apiPort; }
    int racePort() const { return _racePort; }
    const std::string& databasePath() const { return _database; }
    int metricsPort() const { return _metricsPort; } // 0 when the metrics are not served
    // Empty, or what the latest start() had to lower: the process's open-files limit (raised at start as far as
    // the system allows) held fewer sockets than the connection limits ask for, so each limit was cut in the same
    // proportion. One English sentence for the start-up line.
    const std::string& limitsNote() const { return _limitsNote; }

    // Idempotent. Stops the race server first, then the API server, finishing work in progress, then closes
    // the database and releases its lock.
    void stop();

private:
    bool lockDatabase(const std::string& database, std::string& error);

    std::string _database;
    std::string _limitsNote;
    int _apiPort = 0, _racePort = 0, _metricsPort = 0;
    int _lockFd = -1;
    bool _running = false;
    // In the order they are built; each of the later ones keeps a reference to earlier ones.
    std::unique_ptr<Tables> _tables;
    std::unique_ptr<Store> _store;
    std::unique_ptr<RecentPeers> _peers;
    std::unique_ptr<ApiService> _service;
    std::unique_ptr<ApiServer> _api;
    std::unique_ptr<RaceServer> _race;
    std::unique_ptr<Metrics> _metrics;
    std::unique_ptr<MetricsServer> _metricsServer; // reads the servers above while it runs
};

} // namespace server
