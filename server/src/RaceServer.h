#pragma once

#include "ProxyHeader.h"
#include "RaceRoom.h"
#include "RecentPeers.h"
#include "RoomRegistry.h"
#include "Store.h"
#include "Tables.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace server {

class Metrics;

struct RaceServerOptions {
    race::RoomSettings room;
    // A race login is believed when the member's latest API request came from the same address this recently.
    int64_t trustWindowMs = 10 * 60'000;
    // The game logs in as soon as it is greeted; a connection that has not by then is closed.
    int64_t loginTimeoutMs = 5'000;
    int64_t idleTimeoutMs = 30'000; // ... and one that has sent nothing for this long (heartbeats come every 2 s)
    // The game reads one frame per 50 ms: no client gets more than this many frames in any second.
    int32_t maxFramesPerSecond = 10;
    size_t maxQueuedFrames = 64; // a client that reads nothing beyond that is closed
    // Connections past the login (players). Those not logged in yet have a pool of their own and a share of it
    // per address (an IPv6 one counted by its /64), so idle sockets can never take the players' room; a newcomer
    // past either takes the place of the one (of that address, or of all) that has waited longest for its login.
    size_t maxConnections = 10'000;
    size_t maxWaitingConnections = 20'000;
    size_t maxWaitingPerAddress = 16;
    // New connections taken at most (the others wait in the kernel's queue), so that a crowd reconnecting as fast
    // as it is closed cannot take the loop from the races.
    size_t maxAcceptsPerSecond = 2'000;
    uint32_t seed = 0; // the computer runners' dice; 0 draws a seed at start
    // Balancers whose connections open with a PROXY header (v2) naming the client: the address a login is
    // bound to and the per-address limits count is then the client's. Empty: none.
    ProxySources proxyFrom;
    // Friends' rooms are registered in the store (RoomRegistry.h) with the address the other race processes
    // reach this one at: this host and the race port. Empty: the address listen() binds.
    std::string reachableHost;
    // A registry row is believed this long after its last renewal (a third of it apart).
    int64_t roomLeaseMs = kRoomLeaseMs;
    // A friend carried on to another race process waits at most this long for its connection.
    int64_t forwardConnectTimeoutMs = 5'000;
};

// The race server: rooms of up to eight runners over TCP (see server/README.md for the rules). One thread
// runs every connection and room; the store's work (entry fees, results) runs on a second one so a slow
// disk never holds up the positions. Frames are those of race::RaceProtocol.
class RaceServer {
public:
    using Clock = std::function<int64_t()>; // server time, ms
    static constexpr int kDefaultPort = 8744;

    RaceServer(Store& store, const Tables& tables, RecentPeers& peers, RaceServerOptions options, Clock clock);
    ~RaceServer();
    RaceServer(const RaceServer&) = delete;
    RaceServer& operator=(const RaceServer&) = delete;

    // Binds the port (0 picks a free one, see port()). False when the address cannot be bound.
    bool listen(const std::string& host, int port);
    int port() const;

    // Serves on a thread of its own, with real timers, until stop().
    void start();
    // Closes every connection, records the races that have ended, joins the threads.
    void stop();

    // Without start(): runs what is ready (network, finished store work) and every timed step due at the
    // clock's time, then returns. Tests drive the server this way with a clock of their own.
    void poll();

    // Where races recorded and store failures are counted (none when unset). Before start().
    void setMetrics(Metrics* metrics);

    // For tests and the log: every open connection, logged in or not.
    size_t connectionCount() const;
    size_t roomCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace server
