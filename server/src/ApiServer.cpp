#include "ApiServer.h"

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <vector>

#include <sys/socket.h>

namespace server {

namespace {
// Bodies are read up to this much and then only counted, so a huge upload cannot fill memory; anything over
// the service's own limit is refused by the service.
constexpr size_t kKeptBytes = ApiService::kMaxRequestBytes + 1;
constexpr size_t kMaxBodyBytes = 16 * 1024 * 1024;

// The library serves a connection on one task from its accept to its close, so a fixed pool of a dozen
// threads lets a dozen idle keep-alive connections hold every other client off (for a second each, the
// keep-alive timeout), and writes that could share a sync never arrive together. Threads are started as the
// connections need them, up to a limit past which connections wait their turn, and kept for the next.
class ConnectionThreads : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(size_t limit) : _limit(limit) {}

    void enqueue(std::function<void()> job) override {
        std::unique_lock<std::mutex> hold(_lock);
        _jobs.push_back(std::move(job));
        if (_jobs.size() > _idle && _threads.size() < _limit) {
            try {
                _threads.emplace_back([this] { work(); });
                return;
            } catch (const std::system_error&) {
                // No new thread to be had: the connection waits for one of those there are, or with none
                // at all is served here, holding the next accept back meanwhile.
                if (_threads.empty()) {
                    std::function<void()> now = std::move(_jobs.back());
                    _jobs.pop_back();
                    hold.unlock();
                    now();
                    return;
                }
            }
        }
        _wake.notify_one();
    }
    void shutdown() override {
        {
            std::lock_guard<std::mutex> hold(_lock);
            _shutdown = true;
        }
        _wake.notify_all();
        for (auto& t : _threads) t.join(); // no enqueue after shutdown: the listening loop has ended
    }

private:
    void work() {
        std::unique_lock<std::mutex> hold(_lock);
        for (;;) {
            if (!_jobs.empty()) {
                std::function<void()> job = std::move(_jobs.front());
                _jobs.pop_front();
                hold.unlock();
                job();
                hold.lock();
                continue;
            }
            if (_shutdown) return;
            ++_idle;
            _wake.wait(hold);
            --_idle;
        }
    }

    const size_t _limit;
    std::mutex _lock;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    std::vector<std::thread> _threads;
    size_t _idle = 0;
    bool _shutdown = false;
};

// The socket the library made last on this thread: binding runs on the caller's thread, so bindTransport
// finds the listening socket here.
thread_local int t_lastSocket = -1;
} // namespace

void ApiServer::applyTransport(httplib::Server& http) {
    http.new_task_queue = [] { return new ConnectionThreads(kMaxConnectionThreads); };
    // The library's default shares the port (SO_REUSEPORT): a second server on a taken port would start and
    // split the requests with the first. Only a quick rebind after a restart is wanted.
    http.set_socket_options([](int sock) {
        t_lastSocket = sock;
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // An idle keep-alive connection holds a thread until this runs out, and a stop waits for it.
    http.set_keep_alive_timeout(1);
    // The library's default closes a connection after five requests, and the client then pays a new
    // connection (and its wait in the listen queue) every sixth.
    http.set_keep_alive_max_count(1000);
    http.set_tcp_nodelay(true); // answers are small: no waiting for a delayed ACK
    http.set_read_timeout(10, 0);
    http.set_write_timeout(10, 0);
}

int ApiServer::bindTransport(httplib::Server& http, const std::string& host, int port) {
    t_lastSocket = -1;
    const int bound =
        port == 0 ? http.bind_to_any_port(host.c_str()) : (http.bind_to_port(host.c_str(), port) ? port : -1);
    // The library listens with a queue of five: clients connecting together overflow it, and the kernel then
    // drops their handshakes (a second or more each) or answers them with cookies that can end in a reset.
    // Listening again sets the queue the system allows.
    if (bound > 0 && t_lastSocket >= 0) ::listen(t_lastSocket, SOMAXCONN);
    return bound;
}

ApiServer::ApiServer(ApiService& service) : _service(service), _http(std::make_unique<httplib::Server>()) {
    applyTransport(*_http);
    _http->set_payload_max_length(kMaxBodyBytes);
    // The library inflates gzip and brotli bodies before any handler sees them, and counts the limits above
    // on the compressed bytes: a few kilobytes can inflate to gigabytes. The game never encodes a body, so
    // any encoding but identity is refused here, before the body is read, and the client is told to close
    // (its unread bytes would otherwise be read as the next request, and refused as malformed).
    _http->set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        for (auto [at, end] = request.headers.equal_range("Content-Encoding"); at != end; ++at) {
            if (at->second.empty() || at->second == "identity") continue;
            response.status = 415;
            response.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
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
        if (response.status != 415) response.status = 200; // an encoded body keeps its status
        response.set_content(_service.refusal(tooLarge ? text::kTooLarge : text::kMalformed),
                             "application/json; charset=utf-8");
    });
    _http->set_exception_handler([this](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 200;
        response.set_content(_service.refusal(text::kStorageFailed), "application/json; charset=utf-8");
    });
}

ApiServer::~ApiServer() { stop(); }

bool ApiServer::start(const std::string& host, int port) {
    _port = bindTransport(*_http, host, port);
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
