// The API server's transport: Boost.Beast's parser on a few Boost.Asio threads (one I/O context each, every
// connection on one of them), and a pool of workers for the requests themselves.
//
// A connection waits for a request on its I/O thread, where the head's and then the body's deadline run. A
// request read whole goes to a worker, which makes the answer (waiting for the database as it must), writes it
// and, when no other request is queued for a worker, watches the connection for a moment: a keep-alive client's
// next request usually arrives within it and is handled on the spot, without going through the I/O thread
// again. Otherwise, and for anything out of the ordinary (a partial head, a refusal, an answer the socket cannot
// take at once), the connection goes back to its I/O thread.
//
// A client can hold nothing beyond that: a head is at most maxHeaderBytes in maxHeaderFields fields, a body at
// most the service's limit (bodies are never decoded, an encoded one is refused), every stage but the handling
// has its deadline, and a worker watches a connection only for those few milliseconds, so a slow client costs
// one socket and a few kilobytes until it is closed, never a thread.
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
#include <poll.h>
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
// How long a worker watches a keep-alive connection for its next request after an answer.
constexpr int kLingerMs = 10;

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
        _queued.store(_jobs.size(), std::memory_order_relaxed);
        if (_jobs.size() > _idle && _threads.size() < _limit) {
            try {
                _threads.emplace_back([this] { work(); });
                _started.store(_threads.size(), std::memory_order_relaxed);
                return;
            } catch (const std::system_error&) {
                // No new thread to be had: the job waits for one of those there are, or with none at all is
                // run here.
                if (_threads.empty()) {
                    std::function<void()> now = std::move(_jobs.back());
                    _jobs.pop_back();
                    _queued.store(_jobs.size(), std::memory_order_relaxed);
                    hold.unlock();
                    now();
                    return;
                }
            }
        }
        _wake.notify_one();
    }
    // Whether more jobs wait than idle threads will take, and no more threads may start.
    bool starved() const {
        return _queued.load(std::memory_order_relaxed) > _idleNow.load(std::memory_order_relaxed) &&
               _started.load(std::memory_order_relaxed) >= _limit;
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
                _queued.store(_jobs.size(), std::memory_order_relaxed);
                hold.unlock();
                job();
                hold.lock();
                continue;
            }
            if (_shutdown) return;
            _idleNow.store(++_idle, std::memory_order_relaxed);
            _wake.wait(hold);
            _idleNow.store(--_idle, std::memory_order_relaxed);
        }
    }

    const size_t _limit;
    std::mutex _lock;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    std::atomic<size_t> _queued{0}, _started{0}, _idleNow{0}; // read without the lock
    std::vector<std::thread> _threads;
    size_t _idle = 0;
    bool _shutdown = false;
};

bool isParseError(const error_code& ec) {
    static const auto& category = http::make_error_code(http::error::bad_target).category();
    return ec.category() == category && ec != http::error::end_of_stream && ec != http::error::partial_message &&
           ec != http::error::need_more;
}

std::chrono::milliseconds ms(int64_t n) {
    return std::chrono::milliseconds(std::max<int64_t>(1, n));
}

// An answer as it goes on the wire. HTTP/1.0 keeps a connection only when asked to, and says so.
std::string wire(unsigned version, unsigned status, const std::string& body, bool keepAlive) {
    std::string out;
    out.reserve(body.size() + 128);
    out += version == 10 ? "HTTP/1.0 " : "HTTP/1.1 ";
    out += status == 200 ? "200 OK" : status == 503 ? "503 Service Unavailable" : "415 Unsupported Media Type";
    out += "\r\n";
    if (!body.empty()) out += std::string("Content-Type: ") + (body.front() == '{' ? kJson : "text/plain") + "\r\n";
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    if (!keepAlive && version != 10) out += "Connection: close\r\n";
    if (keepAlive && version == 10) out += "Connection: keep-alive\r\n";
    out += "\r\n";
    out += body;
    return out;
}

class Connection;

} // namespace

struct ApiServerState {
    ApiServerState(ApiServer::Answer a, ApiServer::Refusal r, ApiServerOptions o, bool inlineAnswer)
        : answer(std::move(a)), refusal(std::move(r)), options(o), onIoThread(inlineAnswer) {}

    bool admit(const std::string& crowd);
    void release(const std::string& crowd);
    // A balancer's connection, counted under no address until its header names the client: now under his.
    bool admitClient(const std::string& crowd);
    void accept();

    const ApiServer::Answer answer;
    const ApiServer::Refusal refusal;
    const ApiServerOptions options;
    const bool onIoThread;
    std::atomic<bool> stopping{false};

    // Declared before the I/O contexts: connections destroyed with their handlers still find these.
    mutable std::mutex lock;
    std::condition_variable allClosed;
    size_t open = 0;
    std::unordered_map<std::string, size_t> perCrowd;
    std::unordered_set<Connection*> live;

    std::unique_ptr<WorkerThreads> workers;
    // One context per I/O thread; the first also accepts. Connections are dealt out in turn.
    std::vector<std::unique_ptr<net::io_context>> contexts;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> keepRunning;
    std::optional<tcp::acceptor> acceptor;
    std::optional<net::steady_timer> acceptRetry;
    size_t nextContext = 0; // the accepting thread's own
    std::vector<std::thread> ioThreads;
};

namespace {

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(ApiServerState& server, tcp::socket socket, std::string peer, std::string crowd, bool viaBalancer)
        : _server(server), _stream(std::move(socket)), _buffer(bufferLimit(server.options)), _peer(std::move(peer)),
          _crowd(std::move(crowd)), _viaBalancer(viaBalancer) {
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
    void start() {
        error_code ignored;
        _stream.socket().non_blocking(true, ignored); // the workers' reads and writes never block
        if (_viaBalancer) return readProxyHeader();
        awaitRequest();
    }

    // On stop: a connection waiting for a request, or only draining, is closed; one with a request in hand
    // finishes it (its answer says the connection closes).
    void stopIfIdle() {
        const State now = _state.load();
        if (now == State::WAITING || now == State::DRAINING) close();
    }

private:
    // WAITING, ANSWERING (with its writes) and DRAINING belong to the I/O thread; WORKING to a worker, which hands
    // the connection back by posting to the I/O thread.
    enum class State { WAITING, WORKING, ANSWERING, DRAINING, CLOSED };

    static size_t bufferLimit(const ApiServerOptions& o) {
        return o.maxHeaderBytes + ApiService::kMaxRequestBytes + 4096;
    }

    void freshParser() {
        _parser.emplace();
        _parser->header_limit(static_cast<std::uint32_t>(std::min<size_t>(_server.options.maxHeaderBytes, UINT32_MAX)));
        _parser->body_limit(ApiService::kMaxRequestBytes);
        _checked = false;
    }

    // --- On the I/O thread.

    // A balancer's connection: its PROXY header first, under the head's deadline; then the client's requests.
    void readProxyHeader() {
        _stream.expires_after(ms(_server.options.headerTimeoutMs));
        _stream.async_read_some(
            _buffer.prepare(ProxyHeader::kMaxBytes), [self = shared_from_this()](error_code ec, size_t n) {
                if (ec || self->_state == State::CLOSED) return self->close();
                self->_buffer.commit(n);
                const auto in = self->_buffer.data();
                const ProxyHeader h = ProxyHeader::parse(static_cast<const uint8_t*>(in.data()), in.size());
                if (h.status == ProxyHeader::Status::NEED_MORE) return self->readProxyHeader();
                if (h.status == ProxyHeader::Status::MALFORMED) return self->close();
                if (h.status == ProxyHeader::Status::PROXIED) {
                    const std::string crowd = crowdOf(h.address);
                    if (!self->_server.admitClient(crowd)) return self->close();
                    self->_crowd = crowd;
                    self->_peer = RecentPeers::normalize(h.address.to_string());
                }
                self->_buffer.consume(h.bytes);
                self->awaitRequest();
            });
    }

    // Waits for the rest of the request under way (a fresh one when there is none), with its deadline.
    void awaitRequest() {
        if (_server.stopping) return close();
        _state = State::WAITING;
        if (!_parser || _parser->is_done()) freshParser();
        if (!_parser->is_header_done()) {
            _stream.expires_after(ms(_server.options.headerTimeoutMs));
            http::async_read_header(_stream, _buffer, *_parser,
                                    [self = shared_from_this()](error_code ec, size_t) { self->onHead(ec); });
        } else {
            onHead({});
        }
    }

    void onHead(error_code ec) {
        if (_state == State::CLOSED) return;
        if (ec == http::error::body_limit) return refuse(text::kTooLarge);
        if (ec == http::error::header_limit || isParseError(ec)) return refuse(text::kMalformed);
        if (ec) return close(); // closed, reset or too slow: nobody to answer
        if (!_checked) {
            if (const char* refusal = checkHead()) {
                if (refusal == kEncoded) return respond(415, "", false);
                return refuse(refusal);
            }
            _checked = true;
            const auto& request = _parser->get();
            if (!_parser->is_done() && beast::iequals(request[http::field::expect], "100-continue")) {
                _state = State::ANSWERING;
                _out = request.version() == 10 ? "HTTP/1.0 100 Continue\r\n\r\n" : "HTTP/1.1 100 Continue\r\n\r\n";
                _stream.expires_after(ms(_server.options.bodyTimeoutMs));
                net::async_write(_stream, net::buffer(_out), [self = shared_from_this()](error_code ec, size_t) {
                    if (ec) return self->close();
                    self->_state = State::WAITING;
                    self->readBody();
                });
                return;
            }
        }
        if (_parser->is_done()) return onBody({});
        _stream.expires_after(ms(_server.options.bodyTimeoutMs));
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
        if (request.method() == http::verb::get && request.target() == "/health") return checkHealth(request);
        // Another path or method still gets a JSON refusal, and the connection goes on.
        if (request.method() != http::verb::post || request.target() != beast::string_view(ApiServer::kPath))
            return respond(200, _server.refusal(text::kMalformed), request.keep_alive());
        _stream.expires_never();
        if (_server.onIoThread) return respond(200, answerFor(request.body()), request.keep_alive());
        _state = State::WORKING;
        _server.workers->enqueue([self = shared_from_this()] { self->work(); });
    }

    // The balancer's check: whether this process can reach its database, asked on a worker (it may wait).
    void checkHealth(const http::request<http::string_body>& request) {
        const bool keepAlive = request.keep_alive();
        if (!_server.options.healthy) return respond(200, "ok\n", keepAlive);
        _stream.expires_never();
        _state = State::WORKING;
        _server.workers->enqueue([self = shared_from_this(), keepAlive] {
            const bool up = self->_server.options.healthy();
            self->handBack([up, keepAlive](Connection& c) {
                c.respond(up ? 200 : 503, up ? "ok\n" : "database unreachable\n", keepAlive);
            });
        });
    }

    // A request that cannot be read any further: its refusal, then the close.
    void refuse(const char* message) { respond(200, _server.refusal(message), false); }

    void respond(unsigned status, const std::string& body, bool keepAlive) {
        if (_state == State::CLOSED) return;
        const unsigned version = _parser && _parser->is_header_done() ? _parser->get().version() : 11;
        _out = wire(version, status, body, keepAlive && !_server.stopping);
        _keepAlive = keepAlive && !_server.stopping;
        writeFrom(0);
    }

    // Sends the answer in `_out` from `offset` on, then goes on as it says.
    void writeFrom(size_t offset) {
        _state = State::ANSWERING;
        _stream.expires_after(ms(_server.options.writeTimeoutMs));
        net::async_write(_stream, net::buffer(_out.data() + offset, _out.size() - offset),
                         [self = shared_from_this()](error_code ec, size_t) {
                             if (ec) return self->close();
                             self->answered();
                         });
    }

    void answered() {
        if (_keepAlive) return awaitRequest();
        drain();
    }

    void drain() {
        if (_server.stopping) return close();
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

    // Back to the I/O thread, which goes on with `then`.
    template <class F> void handBack(F then) {
        _state = State::ANSWERING; // not idle: a stop leaves it to finish
        net::post(executor(), [self = shared_from_this(), then = std::move(then)]() mutable { then(*self); });
    }

    // --- Either thread.

    static constexpr const char* kEncoded = "encoded"; // checkHead's answer for an encoded body

    // A refusal for a head the server will not read a body for, or nullptr.
    const char* checkHead() const {
        const auto& request = _parser->get();
        if (static_cast<size_t>(std::distance(request.begin(), request.end())) > _server.options.maxHeaderFields)
            return text::kMalformed;
        // Bodies are taken as they are sent: the game never encodes one, and decoding would let a few
        // kilobytes inflate to gigabytes. Anything but identity is refused before its body is read.
        for (auto [at, end] = request.equal_range(http::field::content_encoding); at != end; ++at)
            if (!at->value().empty() && !beast::iequals(at->value(), "identity")) return kEncoded;
        return nullptr;
    }

    std::string answerFor(const std::string& body) {
        try {
            return _server.answer(body, _peer);
        } catch (const std::exception&) {
            return _server.refusal(text::kStorageFailed);
        }
    }

    // --- On a worker: answers the request read, and the next ones the client sends at once.

    void work() {
        for (;;) {
            auto& request = _parser->get();
            const bool keepAlive = request.keep_alive() && !_server.stopping;
            _out = wire(request.version(), 200, answerFor(request.body()), keepAlive);
            _keepAlive = keepAlive;
            size_t sent = 0;
            while (sent < _out.size()) {
                error_code ec;
                sent += _stream.socket().write_some(net::buffer(_out.data() + sent, _out.size() - sent), ec);
                if (ec == net::error::would_block) {
                    // The client reads slowly: the rest goes out from the I/O thread, under its deadline.
                    return handBack([sent](Connection& c) { c.writeFrom(sent); });
                }
                if (ec) return handBack([](Connection& c) { c.close(); });
            }
            if (!keepAlive) return handBack([](Connection& c) { c.drain(); });
            switch (lingerForNext()) {
            case Next::READ:
                continue;
            case Next::IDLE:
                return handBack([](Connection& c) { c.awaitRequest(); });
            case Next::MALFORMED:
                return handBack([](Connection& c) { c.refuse(text::kMalformed); });
            case Next::TOO_LARGE:
                return handBack([](Connection& c) { c.refuse(text::kTooLarge); });
            case Next::ENDED:
                return handBack([](Connection& c) { c.close(); });
            }
        }
    }

    enum class Next { READ, IDLE, MALFORMED, TOO_LARGE, ENDED };

    // Reads the next request for a moment, unless other requests wait for a worker. READ: a plain request read
    // whole (a POST to the path, within every limit). IDLE: nothing whole yet, or something out of the ordinary,
    // left in the parser and the buffer for the I/O thread to go on from.
    Next lingerForNext() {
        freshParser();
        _parser->eager(true);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLingerMs);
        bool begun = false; // some of the next request has arrived
        for (;;) {
            if (_buffer.size() > 0) {
                begun = true;
                error_code ec;
                const size_t used = _parser->put(_buffer.data(), ec);
                _buffer.consume(used);
                if (ec == http::error::body_limit) return Next::TOO_LARGE;
                if (ec && ec != http::error::need_more) return Next::MALFORMED;
                if (_parser->is_header_done() && !_checked) {
                    if (checkHead() || _parser->get().count(http::field::expect)) return Next::IDLE;
                    _checked = true;
                }
                if (_parser->is_done()) {
                    const auto& request = _parser->get();
                    const bool plain = request.method() == http::verb::post &&
                                       request.target() == beast::string_view(ApiServer::kPath);
                    return plain ? Next::READ : Next::IDLE;
                }
                if (!ec && used > 0 && _buffer.size() > 0) continue;
            }
            // Another request waiting for a thread (with no more to be started) goes first, unless this one is on
            // its way in.
            if (_server.stopping || (!begun && _server.workers->starved())) return Next::IDLE;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd p{_stream.socket().native_handle(), POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(std::max<int64_t>(0, left.count()))) <= 0) return Next::IDLE;
            const size_t room = std::min<size_t>(4096, _buffer.max_size() - _buffer.size());
            if (room == 0) return Next::MALFORMED;
            error_code ec;
            const size_t n = _stream.socket().read_some(_buffer.prepare(room), ec);
            if (ec == net::error::would_block) continue;
            if (ec || n == 0) return Next::ENDED;
            _buffer.commit(n);
        }
    }

    ApiServerState& _server;
    beast::tcp_stream _stream;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    bool _checked = false; // the parser's head has passed checkHead()
    std::string _out;      // the answer going out
    bool _keepAlive = true;
    std::string _peer, _crowd; // the client's, from a balancer's header once it has come
    const bool _viaBalancer;
    std::atomic<State> _state{State::WAITING};
    size_t _drained = 0;
};

} // namespace

bool ApiServerState::admit(const std::string& crowd) {
    std::lock_guard<std::mutex> hold(lock);
    if (open >= options.maxConnections) return false;
    if (crowd.empty()) { // a balancer's, counted by its client once the header names him
        ++open;
        return true;
    }
    size_t& mine = perCrowd[crowd];
    if (mine >= options.maxConnectionsPerAddress) {
        if (mine == 0) perCrowd.erase(crowd);
        return false;
    }
    ++mine;
    ++open;
    return true;
}

bool ApiServerState::admitClient(const std::string& crowd) {
    std::lock_guard<std::mutex> hold(lock);
    size_t& mine = perCrowd[crowd];
    if (mine >= options.maxConnectionsPerAddress) {
        if (mine == 0) perCrowd.erase(crowd);
        return false;
    }
    ++mine;
    return true;
}

void ApiServerState::release(const std::string& crowd) {
    std::lock_guard<std::mutex> hold(lock);
    if (auto at = perCrowd.find(crowd); at != perCrowd.end() && --at->second == 0) perCrowd.erase(at);
    if (--open == 0) allClosed.notify_all();
}

void ApiServerState::accept() {
    net::io_context& next = *contexts[nextContext++ % contexts.size()];
    acceptor->async_accept(next, [this](error_code ec, tcp::socket socket) {
        if (ec) {
            if (!acceptor->is_open() || ec == net::error::operation_aborted) return;
            acceptRetry->expires_after(ms(kAcceptRetryMs));
            acceptRetry->async_wait([this](error_code waited) {
                if (!waited) accept();
            });
            return;
        }
        error_code failed;
        const auto remote = socket.remote_endpoint(failed);
        if (!failed && !stopping) {
            const bool viaBalancer = options.proxyFrom.allows(remote.address());
            const std::string crowd = viaBalancer ? std::string() : crowdOf(remote.address());
            if (admit(crowd)) {
                socket.set_option(tcp::no_delay(true), failed); // answers are small: no waiting for a delayed ACK
                auto connection = std::make_shared<Connection>(*this, std::move(socket), remote.address().to_string(),
                                                               crowd, viaBalancer);
                net::post(connection->executor(), [connection] { connection->start(); });
            }
        }
        // A connection refused here is closed as the socket goes.
        accept();
    });
}

ApiServer::ApiServer(ApiService& service, ApiServerOptions options)
    : ApiServer([&service](std::string_view body, std::string_view peer) { return service.handle(body, peer); },
                [&service](const std::string& message) { return service.refusal(message); },
                [&service, options]() mutable {
                    if (!options.healthy) options.healthy = [&service] { return service.databaseReachable(); };
                    return options;
                }(),
                false) {}

ApiServer::ApiServer(Answer answer, Refusal refusal, ApiServerOptions options, bool onIoThread)
    : _impl(std::make_unique<ApiServerState>(std::move(answer), std::move(refusal), options, onIoThread)) {}

ApiServer::~ApiServer() {
    stop();
}

bool ApiServer::start(const std::string& host, int port) {
    ApiServerState& s = *_impl;
    if (!s.ioThreads.empty() || port < 0 || port > 65535) return false;
    error_code ec;
    const auto address = net::ip::make_address(host, ec);
    if (ec) return false;
    size_t threads = s.options.ioThreads;
    if (threads == 0) threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    if (s.contexts.empty())
        for (size_t i = 0; i < threads; ++i) s.contexts.push_back(std::make_unique<net::io_context>(1));
    s.acceptor.emplace(*s.contexts[0]);
    s.acceptRetry.emplace(*s.contexts[0]);
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    s.acceptor->open(endpoint.protocol(), ec);
    // A quick rebind after a restart, never a port shared with another server.
    if (!ec) s.acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) s.acceptor->bind(endpoint, ec);
    // A long queue: clients connecting together would overflow a short one, and the kernel then drops their
    // handshakes (a second or more each).
    if (!ec) s.acceptor->listen(net::socket_base::max_listen_connections, ec);
    if (!ec) _port = s.acceptor->local_endpoint(ec).port();
    if (ec) {
        s.acceptRetry.reset();
        s.acceptor.reset();
        _port = 0;
        return false;
    }
    s.stopping = false;
    s.workers = std::make_unique<WorkerThreads>(s.options.workerThreads);
    for (auto& context : s.contexts) {
        context->restart();
        s.keepRunning.push_back(net::make_work_guard(*context));
    }
    net::post(*s.contexts[0], [&s] { s.accept(); });
    for (auto& context : s.contexts) s.ioThreads.emplace_back([c = context.get()] { c->run(); });
    return true;
}

void ApiServer::stop() {
    ApiServerState& s = *_impl;
    if (s.ioThreads.empty()) return;
    s.stopping = true;
    net::post(*s.contexts[0], [&s] {
        error_code ignored;
        s.acceptor->close(ignored);
        s.acceptRetry->cancel();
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
    s.keepRunning.clear();
    for (auto& context : s.contexts) context->stop();
    for (auto& t : s.ioThreads) t.join();
    s.ioThreads.clear();
    s.workers->shutdown();
    s.acceptRetry.reset();
    s.acceptor.reset();
}

size_t ApiServer::connectionCount() const {
    std::lock_guard<std::mutex> hold(_impl->lock);
    return _impl->open;
}

} // namespace server
