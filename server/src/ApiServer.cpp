#include "ApiServer.h"

#include <httplib.h>

namespace server {

namespace {
// Bodies are read up to this much and then only counted, so a huge upload cannot fill memory; anything over
// the service's own limit is refused by the service.
constexpr size_t kKeptBytes = ApiService::kMaxRequestBytes + 1;
constexpr size_t kMaxBodyBytes = 16 * 1024 * 1024;
} // namespace

ApiServer::ApiServer(ApiService& service) : _service(service), _http(std::make_unique<httplib::Server>()) {
    _http->set_payload_max_length(kMaxBodyBytes);
    _http->Post(kPath, [this](const httplib::Request& request, httplib::Response& response,
                              const httplib::ContentReader& reader) {
        std::string body;
        size_t total = 0;
        reader([&](const char* data, size_t length) {
            total += length;
            if (body.size() < kKeptBytes) body.append(data, std::min(length, kKeptBytes - body.size()));
            return true;
        });
        // An oversized body is answered as too large, whatever its first bytes say.
        response.set_content(total > ApiService::kMaxRequestBytes ? _service.refusal(text::kTooLarge)
                                                                  : _service.handle(body, request.remote_addr),
                             "application/json; charset=utf-8");
    });
    // Anything else (another path, another method, an upload over the hard limit) still gets a JSON refusal.
    _http->set_error_handler([this](const httplib::Request&, httplib::Response& response) {
        const bool tooLarge = response.status == 413;
        response.status = 200;
        response.set_content(_service.refusal(tooLarge ? text::kTooLarge : text::kMalformed),
                             "application/json; charset=utf-8");
    });
    _http->set_exception_handler([this](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 200;
        response.set_content(_service.refusal(text::kStorageFailed), "application/json; charset=utf-8");
    });
    // The library's default shares the port (SO_REUSEPORT): a second server on a taken port would start and
    // split the requests with the first. Only a quick rebind after a restart is wanted.
    _http->set_socket_options([](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // An idle keep-alive connection holds a worker until this runs out, and a stop waits for it.
    _http->set_keep_alive_timeout(1);
    _http->set_tcp_nodelay(true); // answers are small: no waiting for a delayed ACK
    _http->set_read_timeout(10, 0);
    _http->set_write_timeout(10, 0);
}

ApiServer::~ApiServer() { stop(); }

bool ApiServer::start(const std::string& host, int port) {
    if (port == 0)
        _port = _http->bind_to_any_port(host.c_str());
    else
        _port = _http->bind_to_port(host.c_str(), port) ? port : -1;
    if (_port <= 0) return false;
    _listenEnded = false;
    _thread = std::thread([this] {
        _http->listen_after_bind();
        _listenEnded = true;
    });
    // Until the loop runs, a stop would be lost (the server ignores it before it listens) and the join
    // would wait for ever.
    while (!_http->is_running() && !_listenEnded) std::this_thread::yield();
    return true;
}

void ApiServer::stop() {
    if (_http) _http->stop();
    if (_thread.joinable()) _thread.join();
}

} // namespace server
