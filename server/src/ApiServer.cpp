// The API server's transport: Boost.Beast connections on a few Boost.Asio threads, each connection on a strand
// of its own, and a pool of workers for the requests themselves.
//
// A connection goes through: waiting for a request head (its deadline running), reading the body (another
// deadline), handled on a worker (no deadline: the database answers), writing the answer, and then either the
// next request or the close. A client can hold nothing beyond that: a head is at most maxHeaderBytes in
// maxHeaderFields fields, a body at most the service's limit (bodies are never decoded, an encoded one is
// refused), and every stage but the handling has its deadline, so a slow client costs one socket and a few
// kilobytes until it is closed, never a thread.
#include "ApiServer.h"

#include "AddressCrowd.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
// After an answer that closes the connection, what the client still sends (the rest of a refused upload) is
// read and dropped for a while, so that closing on unread bytes does not reset the connection and lose the
// answer on its way.
constexpr size_t kDrainBytes = 16 * 1024 * 1024;
constexpr int64_t kDrainMs = 2'000;
constexpr int64_t kAcceptRetryMs = 50; // out of file descriptors: try again shortly, serve the open ones meanwhile

// Threads for the requests' work, started as requests need them (a request waiting for the database's writer
// holds one, and writes that wait together share one sync), up to a limit past which requests queue, and kept
// for the next.
class WorkerThreads {
public:
    explicit WorkerThreads(size_t limit) : _limit(std::max<size_t>(1, limit)) {}
    ~WorkerThreads() { shutdown(); }

    void enqueue(std::function<void()> job) {
        std::unique_lock<std::mutex> hold(_lock);
        _jobs.push_back(std::move(job));
        if (_jobs.size() > _idle && _threads.size() < _limit) {
            try {
                _threads.emplace_back([this] { work(); });
                return;
            } catch (const std::system_error&) {
                // No new thread to be had: the job waits for one of those there are, or with none at all is
                // run here.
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
    // Runs the jobs queued, then joins.
    void shutdown() {
        {
            std::lock_guard<std::mutex> hold(_lock);
            _shutdown = true;
        }
        _wake.notify_all();
        for (auto& t : _threads) t.join();
        _threads.clear();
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

bool isParseError(const error_code& ec) {
    static const auto& category = http::make_error_code(http::error::bad_target).category();
    return ec.category() == category && ec != http::error::end_of_stream && ec != http::error::partial_message;
}

std::chrono::milliseconds ms(int64_t n) { return std::chrono::milliseconds(std::max<int64_t>(1, n)); }

class Connection;

} // namespace

struct ApiServerState {
    ApiServerState(ApiServer::Answer a, ApiServer::Refusal r, ApiServerOptions o, bool inlineAnswer)
        : answer(std::move(a)), refusal(std::move(r)), options(o), onIoThread(inlineAnswer) {}

    bool admit(const std::string& crowd);
    void release(const std::string& crowd);
    void accept();

    const ApiServer::Answer answer;
    const ApiServer::Refusal refusal;
    const ApiServerOptions options;
    const bool onIoThread;
    std::atomic<bool> stopping{false};

    // Declared before the I/O context: connections destroyed with its handlers still find these.
    mutable std::mutex lock;
    std::condition_variable allClosed;
    size_t open = 0;
    std::unordered_map<std::string, size_t> perCrowd;
    std::unordered_set<Connection*> live;

    std::unique_ptr<WorkerThreads> workers;
    net::io_context io;
    std::optional<net::executor_work_guard<net::io_context::executor_type>> keepRunning;
    net::strand<net::io_context::executor_type> acceptStrand{net::make_strand(io)};
    tcp::acceptor acceptor{acceptStrand};
    net::steady_timer acceptRetry{acceptStrand};
    std::vector<std::thread> ioThreads;
};

namespace {

class Connection : public std::enable_shared_from_this<Connection> {
public:
    
    Connection(ApiServerState& server, tcp::socket socket, std::string peer, std::string crowd)
        : _server(server), _stream(std::move(socket)), _buffer(kBufferLimit(server.options)), _peer(std::move(peer)),
          _crowd(std::move(crowd)) {
        std::lock_guard<std::mutex> hold(_server.lock);
        _server.live.insert(this);
    }
    ~Connection() {
        {
            std::lock_guard<std::mutex> hold(_server.lock);
            _server.live.erase(this);
        }
        _server.release(_crowd);
    }

    net::any_io_executor executor() { return _stream.get_executor(); }
    void start() { readHead(); }

    // On stop: a connection waiting for a request, or only draining, is closed; one with a request in hand
    // finishes it (its answer says the connection closes).
    void stopIfIdle() {
        if (_state == State::HEAD || _state == State::DRAINING) close();
    }

private:
    enum class State { HEAD, BODY, HANDLING, WRITING, DRAINING, CLOSED };

    static size_t kBufferLimit(const ApiServerOptions& o) {
        return o.maxHeaderBytes + ApiService::kMaxRequestBytes + 4096;
    }

    void readHead() {
        if (_server.stopping) return close();
        _state = State::HEAD;
        _parser.emplace();
        _parser->header_limit(static_cast<std::uint32_t>(std::min<size_t>(_server.options.maxHeaderBytes, UINT32_MAX)));
        _parser->body_limit(ApiService::kMaxRequestBytes);
        _stream.expires_after(ms(_server.options.headerTimeoutMs));
        http::async_read_header(_stream, _buffer, *_parser,
                                [self = shared_from_this()](error_code ec, size_t) { self->onHead(ec); });
    }

    void onHead(error_code ec) {
        if (_state == State::CLOSED) return;
        if (ec == http::error::body_limit) return refuse(text::kTooLarge);
        if (ec == http::error::header_limit || isParseError(ec)) return refuse(text::kMalformed);
        if (ec) return close(); // closed, reset or too slow: nobody to answer
        const auto& request = _parser->get();
        if (static_cast<size_t>(std::distance(request.begin(), request.end())) > _server.options.maxHeaderFields)
            return refuse(text::kMalformed);
        // Bodies are taken as they are sent: the game never encodes one, and decoding would let a few kilobytes
        // inflate to gigabytes. Anything but identity is refused before its body is read.
        for (auto [at, end] = request.equal_range(http::field::content_encoding); at != end; ++at) {
            if (at->value().empty() || beast::iequals(at->value(), "identity")) continue;
            return respond(http::status::unsupported_media_type, "", false);
        }
        if (_parser->is_done()) return onBody({});
        _state = State::BODY;
        _stream.expires_after(ms(_server.options.bodyTimeoutMs));
        if (beast::iequals(request[http::field::expect], "100-continue")) {
            _interim.emplace(http::status::continue_, request.version());
            http::async_write(_stream, *_interim, [self = shared_from_this()](error_code ec, size_t) {
                if (ec) return self->close();
                self->readBody();
            });
            return;
        }
        readBody();
    }

    void readBody() {
        http::async_read(_stream, _buffer, *_parser,
                         [self = shared_from_this()](error_code ec, size_t) { self->onBody(ec); });
    }

    void onBody(error_code ec) {
        if (_state == State::CLOSED) return;
        if (ec == http::error::body_limit) return refuse(text::kTooLarge);
        if (isParseError(ec)) return refuse(text::kMalformed);
        if (ec) return close();
        auto& request = _parser->get();
        const bool keepAlive = request.keep_alive();
        // Another path or method still gets a JSON refusal, and the connection goes on.
        if (request.method() != http::verb::post || request.target() != beast::string_view(ApiServer::kPath))
            return respond(http::status::ok, _server.refusal(text::kMalformed), keepAlive);
        _state = State::HANDLING;
        _stream.expires_never();
        if (_server.onIoThread) return respond(http::status::ok, answerFor(request.body()), keepAlive);
        _server.workers->enqueue([self = shared_from_this(), keepAlive] {
            std::string out = self->answerFor(self->_parser->get().body());
            net::post(self->executor(), [self, keepAlive, out = std::move(out)]() mutable {
                self->respond(http::status::ok, std::move(out), keepAlive);
            });
        });
    }

    std::string answerFor(const std::string& body) {
        try {
            return _server.answer(body, _peer);
        } catch (const std::exception&) {
            return _server.refusal(text::kStorageFailed);
        }
    }

    // A request that cannot be read any further: its refusal, then the close.
    void refuse(const char* message) { respond(http::status::ok, _server.refusal(message), false); }

    void respond(http::status status, std::string body, bool keepAlive) {
        if (_state == State::CLOSED) return;
        _state = State::WRITING;
        _response = {};
        _response.result(status);
        _response.version(_parser && _parser->is_header_done() ? _parser->get().version() : 11);
        if (!body.empty()) _response.set(http::field::content_type, kJson);
        _response.body() = std::move(body);
        _response.keep_alive(keepAlive && !_server.stopping);
        _response.prepare_payload();
        _stream.expires_after(ms(_server.options.writeTimeoutMs));
        http::async_write(_stream, _response, [self = shared_from_this()](error_code ec, size_t) {
            if (ec) return self->close();
            if (self->_response.keep_alive()) return self->readHead();
            self->drain();
        });
    }

    void drain() {
        _state = State::DRAINING;
        error_code ignored;
        _stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        _stream.expires_after(ms(kDrainMs));
        _drained = 0;
        drainSome();
    }
    void drainSome() {
        _buffer.clear();
        _stream.async_read_some(_buffer.prepare(std::min<size_t>(4096, _buffer.max_size())),
                                [self = shared_from_this()](error_code ec, size_t n) {
                                    self->_drained += n;
                                    if (ec || self->_drained > kDrainBytes || self->_state != State::DRAINING)
                                        return self->close();
                                    self->drainSome();
                                });
    }

    void close() {
        if (_state == State::CLOSED) return;
        _state = State::CLOSED;
        error_code ignored;
        _stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        _stream.socket().close(ignored);
        _stream.expires_never();
    }

    ApiServerState& _server;
    beast::tcp_stream _stream;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    std::optional<http::response<http::empty_body>> _interim;
    http::response<http::string_body> _response;
    const std::string _peer, _crowd;
    State _state = State::HEAD;
    size_t _drained = 0;
};

} // namespace

bool ApiServerState::admit(const std::string& crowd) {
    std::lock_guard<std::mutex> hold(lock);
    if (open >= options.maxConnections) return false;
    size_t& mine = perCrowd[crowd];
    if (mine >= options.maxConnectionsPerAddress) {
        if (mine == 0) perCrowd.erase(crowd);
        return false;
    }
    ++mine;
    ++open;
    return true;
}

void ApiServerState::release(const std::string& crowd) {
    std::lock_guard<std::mutex> hold(lock);
    if (auto at = perCrowd.find(crowd); at != perCrowd.end() && --at->second == 0) perCrowd.erase(at);
    if (--open == 0) allClosed.notify_all();
}

void ApiServerState::accept() {
    acceptor.async_accept(net::make_strand(io), [this](error_code ec, tcp::socket socket) {
        if (ec) {
            if (!acceptor.is_open() || ec == net::error::operation_aborted) return;
            acceptRetry.expires_after(ms(kAcceptRetryMs));
            acceptRetry.async_wait([this](error_code waited) {
                if (!waited) accept();
            });
            return;
        }
        error_code failed;
        const auto remote = socket.remote_endpoint(failed);
        if (!failed && !stopping) {
            const std::string crowd = crowdOf(remote.address());
            if (admit(crowd)) {
                socket.set_option(tcp::no_delay(true), failed); // answers are small: no waiting for a delayed ACK
                auto connection =
                    std::make_shared<Connection>(*this, std::move(socket), remote.address().to_string(), crowd);
                net::post(connection->executor(), [connection] { connection->start(); });
            }
        }
        // A connection refused here is closed as the socket goes.
        accept();
    });
}

ApiServer::ApiServer(ApiService& service, ApiServerOptions options)
    : ApiServer([&service](std::string_view body, std::string_view peer) { return service.handle(body, peer); },
                [&service](const std::string& message) { return service.refusal(message); }, options, false) {}

ApiServer::ApiServer(Answer answer, Refusal refusal, ApiServerOptions options, bool onIoThread)
    : _impl(std::make_unique<ApiServerState>(std::move(answer), std::move(refusal), options, onIoThread)) {}

ApiServer::~ApiServer() { stop(); }

bool ApiServer::start(const std::string& host, int port) {
    ApiServerState& s = *_impl;
    if (!s.ioThreads.empty() || port < 0 || port > 65535) return false;
    error_code ec;
    const auto address = net::ip::make_address(host, ec);
    if (ec) return false;
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    s.acceptor.open(endpoint.protocol(), ec);
    // A quick rebind after a restart, never a port shared with another server.
    if (!ec) s.acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) s.acceptor.bind(endpoint, ec);
    // A long queue: clients connecting together would overflow a short one, and the kernel then drops their
    // handshakes (a second or more each).
    if (!ec) s.acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (!ec) _port = s.acceptor.local_endpoint(ec).port();
    if (ec) {
        error_code ignored;
        s.acceptor.close(ignored);
        _port = 0;
        return false;
    }
    s.stopping = false;
    s.workers = std::make_unique<WorkerThreads>(s.options.workerThreads);
    s.keepRunning.emplace(s.io.get_executor());
    net::post(s.acceptStrand, [&s] { s.accept(); });
    size_t threads = s.options.ioThreads;
    if (threads == 0) threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    for (size_t i = 0; i < threads; ++i) s.ioThreads.emplace_back([&s] { s.io.run(); });
    return true;
}

void ApiServer::stop() {
    ApiServerState& s = *_impl;
    if (s.ioThreads.empty()) return;
    s.stopping = true;
    net::post(s.acceptStrand, [&s] {
        error_code ignored;
        s.acceptor.close(ignored);
        s.acceptRetry.cancel();
    });
    // Taken out under the lock, let go outside it: the last reference to a connection closing meanwhile may be
    // one of these, and its destructor takes the lock.
    std::vector<std::shared_ptr<Connection>> open;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        for (Connection* c : s.live)
            if (auto connection = c->weak_from_this().lock()) open.push_back(std::move(connection));
    }
    for (auto& connection : open) net::post(connection->executor(), [connection] { connection->stopIfIdle(); });
    open.clear();
    {
        std::unique_lock<std::mutex> hold(s.lock);
        s.allClosed.wait(hold, [&s] { return s.open == 0; });
    }
    s.keepRunning.reset();
    s.io.stop();
    for (auto& t : s.ioThreads) t.join();
    s.ioThreads.clear();
    s.workers->shutdown();
    s.io.restart();
}

size_t ApiServer::connectionCount() const {
    std::lock_guard<std::mutex> hold(_impl->lock);
    return _impl->open;
}

} // namespace server
