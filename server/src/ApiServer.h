#pragma once

#include "ApiService.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace server {

// The API over HTTP: POST one JSON document to /protocolTest.api, one JSON document back, always with status
// 200 and a JSON body (refusals are resultCode 0, never an HTTP error). Runs on its own threads; the game
// embeds it on loopback, runner-server runs it alone.
class ApiServer {
public:
    static constexpr const char* kPath = "/protocolTest.api";
    static constexpr int kDefaultPort = 8743;
    // Connections served at once, a thread each; more wait for one to close.
    static constexpr size_t kMaxConnectionThreads = 512;

    explicit ApiServer(ApiService& service);
    ~ApiServer();
    ApiServer(const ApiServer&) = delete;
    ApiServer& operator=(const ApiServer&) = delete;

    // Binds and starts serving in the background. Port 0 picks a free one (see port()). False when the
    // address cannot be bound.
    bool start(const std::string& host, int port);
    int port() const { return _port; }
    // The connection handling, timeouts and socket options of this server, for another on the same library
    // (the benchmark's bare handler) to be served alike.
    static void applyTransport(httplib::Server& http);
    // Binds a server so set up (port 0: a free one) with a listen queue long enough for many clients
    // connecting at once; the port, or -1.
    static int bindTransport(httplib::Server& http, const std::string& host, int port);
    // Stops accepting, finishes the requests in progress, joins the threads.
    void stop();

private:
    ApiService& _service;
    std::unique_ptr<httplib::Server> _http;
    std::thread _thread;
    int _port = 0;
    std::atomic<bool> _listenEnded{false};
};

} // namespace server
