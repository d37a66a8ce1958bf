#pragma once

#include "ApiService.h"
#include "ProxyHeader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace server {

struct ApiServerState;

// How the API server holds its connections. Every limit bounds what one client, or one address, can take:
// a connection costs its socket and at most a head and a body of the sizes below, and only while it keeps to
// the deadlines.
struct ApiServerOptions {
    size_t ioThreads = 0;       // threads for the sockets; 0: one per core, at most four
    size_t workerThreads = 256; // requests handled at once (they wait on the database); more queue for one
    size_t maxConnections = 4096;
    // Connections from one address (an IPv6 one counted by its /64); more are closed as they are accepted.
    size_t maxConnectionsPerAddress = 64;
    // From the moment the server waits for a request (after the accept, after the previous answer) until its
    // whole head has arrived: an idle keep-alive connection closes then too.
    int64_t headerTimeoutMs = 5'000;
    int64_t bodyTimeoutMs = 10'000;   // the head's end to the body's end
    int64_t writeTimeoutMs = 10'000;  // one answer going out
    size_t maxHeaderBytes = 8 * 1024; // request line and every header field together
    size_t maxHeaderFields = 64;
    // Balancers whose connections open with a PROXY header (v2) naming the client: the address requests are
    // bound to (RecentPeers) and the per-address limit counts is then the client's. Empty: none.
    ProxySources proxyFrom;
    // GET /health: 200 while this says the database answers, else 503. Unset: always 200.
    std::function<bool()> healthy;
};

// The API over HTTP: POST one JSON document to /protocolTest.api, one JSON document back, with status 200 and a
// JSON body (refusals are resultCode 0, never an HTTP error; the one exception is an encoded body, 415). The
// sockets are served by Boost.Beast on a few I/O threads, which never wait on anything; each request's work,
// which may wait for the database, runs on a pool of worker threads, and its answer goes back through the
// connection's own strand. The game embeds it on loopback, runner-server runs it alone.
class ApiServer {
public:
    static constexpr const char* kPath = "/protocolTest.api";
    static constexpr int kDefaultPort = 8743;

    // What answers a request body from `peer` (its address); it may block.
    using Answer = std::function<std::string(std::string_view body, std::string_view peer)>;
    // The JSON of a request refused before it could be handled.
    using Refusal = std::function<std::string(const std::string& message)>;

    explicit ApiServer(ApiService& service, ApiServerOptions options = {});
    // The same transport around any answer, for the benchmark's bare handler. `onIoThread`: the answer is made
    // on the socket's thread instead of a worker's (for answers that never wait).
    ApiServer(Answer answer, Refusal refusal, ApiServerOptions options, bool onIoThread);
    ~ApiServer();
    ApiServer(const ApiServer&) = delete;
    ApiServer& operator=(const ApiServer&) = delete;

    // Binds and starts serving in the background. Port 0 picks a free one (see port()). False when the
    // address cannot be bound; the server can then be started again, on another port.
    bool start(const std::string& host, int port);
    int port() const { return _port; }
    // Stops accepting, closes the connections waiting for a request, finishes the requests in progress
    // (their answers say the connection closes), joins the threads. Idempotent.
    void stop();

    // Connections open now, for tests and the log.
    size_t connectionCount() const;

private:
    std::unique_ptr<ApiServerState> _impl;
    int _port = 0;
};

} // namespace server
