/*
 * Counts API requests in atomics, renders the totals as Prometheus text and serves that text over
 * a small HTTP listener. Metrics::request() updates one operation's counters, and render() reads
 * them back along with the global counters and the gauges. MetricsServer::start() binds a port and
 * runs an io_context on one thread, where each Scrape reads a request, answers it and closes.
 * stop() closes the acceptor on that thread and then joins it. The operation map and gauge list
 * have no lock, so both must be filled before other threads use them.
 */
#include "Metrics.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <thread>

namespace server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// Nine significant digits without trailing zeros, so the bound 0.0005 prints as "0.0005" and 1 as
// "1".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

void header(std::string& out, const char* name, const char* type, const char* help) {
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

} // namespace

Metrics::Metrics() {
    // Registered first, so the fallback lookup in request() finds an entry and its dereference
    // holds.
    addOperation(kInvalid);
}

void Metrics::addOperation(const std::string& name) {
    // A name added twice keeps its first counters.
    _operations.try_emplace(name, std::make_unique<Operation>());
}

void Metrics::addGauge(const std::string& name, const std::string& help, std::function<double()> read) {
    _gauges.push_back({name, help, std::move(read)});
}

void Metrics::request(const std::string* operation, bool refused, double seconds) {
    auto found = operation ? _operations.find(*operation) : _operations.end();
    if (found == _operations.end()) found = _operations.find(kInvalid);
    Operation& op = *found->second;
    op.requests.fetch_add(1, std::memory_order_relaxed);
    if (refused) op.refusals.fetch_add(1, std::memory_order_relaxed);
    // Kept as whole microseconds, fractions dropped: 0.25 s adds 250000. The time must not be
    // negative, as the sum is unsigned.
    op.micros.fetch_add(static_cast<uint64_t>(seconds * 1e6), std::memory_order_relaxed);
    // Finds the first bound not below the time: 0.003 s passes 0.0005, 0.001 and 0.0025 and lands
    // in index 3 (0.005). A time equal to a bound stays in that bucket, as "le" requires, and one
    // above 5 s ends in the extra slot, index 12.
    size_t bucket = 0;
    while (bucket < kLatencyBounds.size() && seconds > kLatencyBounds[bucket]) ++bucket;
    op.buckets[bucket].fetch_add(1, std::memory_order_relaxed);
}

std::string Metrics::render() const {
    std::string out;
    // Writes one header, then a series per operation with the number `value` picks. Names go into
    // the label unescaped, so they must hold no quote, backslash or newline.
    const auto perOperation = [&](const char* name, const char* help, auto value) {
        header(out, name, "counter", help);
        for (const auto& [operation, op] : _operations)
            out += std::string(name) + "{operation=\"" + operation + "\"} " + std::to_string(value(*op)) + "\n";
    };
    perOperation("runner_api_requests_total", "API requests answered, by operation.",
                 [](const Operation& op) { return op.requests.load(std::memory_order_relaxed); });
    perOperation("runner_api_refusals_total", "API requests answered with resultCode 0, by operation.",
                 [](const Operation& op) { return op.refusals.load(std::memory_order_relaxed); });

    header(out, "runner_api_request_seconds", "histogram", "Time from a request read whole to its answer.");
    for (const auto& [operation, op] : _operations) {
        const std::string labels = "operation=\"" + operation + "\"";
        // The count is the buckets' sum as read here, so the series agree with each other within a scrape.
        uint64_t cumulative = 0;
        for (size_t i = 0; i < op->buckets.size(); ++i) {
            // Prometheus buckets include all smaller ones: stored counts 2, 0, 3 come out as 2, 2,
            // 5.
            cumulative += op->buckets[i].load(std::memory_order_relaxed);
            const std::string le = i < kLatencyBounds.size() ? number(kLatencyBounds[i]) : "+Inf";
            out += "runner_api_request_seconds_bucket{" + labels + ",le=\"" + le + "\"} " + std::to_string(cumulative) +
                   "\n";
        }
        out += "runner_api_request_seconds_sum{" + labels + "} " +
               number(static_cast<double>(op->micros.load(std::memory_order_relaxed)) / 1e6) + "\n";
        out += "runner_api_request_seconds_count{" + labels + "} " + std::to_string(cumulative) + "\n";
    }

    header(out, "runner_store_errors_total", "counter", "Requests and race-server work refused by a store failure.");
    out += "runner_store_errors_total " + std::to_string(_storeErrors.load(std::memory_order_relaxed)) + "\n";
    header(out, "runner_races_recorded_total", "counter", "Races whose results were recorded.");
    out += "runner_races_recorded_total " + std::to_string(_racesRecorded.load(std::memory_order_relaxed)) + "\n";
    for (const Gauge& gauge : _gauges) {
        header(out, gauge.name.c_str(), "gauge", gauge.help.c_str());
        out += gauge.name + " " + number(gauge.read()) + "\n";
    }
    return out;
}

// --- the listener -----------------------------------------------------------------------------------------

struct MetricsServerState {
    static constexpr int kMaxOpen = 16;
    // Set afresh for the read and for the write, so a slow connection can last for nearly two of
    // these.
    static constexpr std::chrono::seconds kTimeout{5};

    explicit MetricsServerState(const Metrics& m) : metrics(m) {}

    const Metrics& metrics;
    int open = 0; // on the io thread only; before the context, whose end still destroys scrapes
    net::io_context io;
    // Declared after the context, so it is destroyed first, while the context still exists.
    net::ip::tcp::acceptor acceptor{io};
    std::thread thread;

    void accept() {
        acceptor.async_accept([this](beast::error_code ec, net::ip::tcp::socket socket) {
            // Closing the acceptor ends the loop here; after other errors the next accept is still
            // queued.
            if (ec == net::error::operation_aborted || !acceptor.is_open()) return;
            // Over the limit the socket is simply dropped, which closes the connection without an
            // answer.
            if (!ec && open < kMaxOpen) serve(std::move(socket));
            accept();
        });
    }

    // One connection, kept alive only by the shared pointer in its pending handler. When a handler
    // returns without starting another operation, the object goes, closing the socket and freeing
    // its place in `open`.
    struct Scrape : std::enable_shared_from_this<Scrape> {
        Scrape(MetricsServerState& s, net::ip::tcp::socket socket) : state(s), stream(std::move(socket)) {
            // A longer header fails the read, and the connection closes unanswered.
            parser.header_limit(4096);
            parser.body_limit(0);
        }
        ~Scrape() { --state.open; }
        MetricsServerState& state;
        beast::tcp_stream stream;
        beast::flat_buffer buffer;
        http::request_parser<http::empty_body> parser;
        http::response<http::string_body> response;

        void read() {
            stream.expires_after(kTimeout);
            http::async_read(stream, buffer, parser, [self = shared_from_this()](beast::error_code ec, size_t) {
                if (ec) return;
                self->answer();
            });
        }
        void answer() {
            const auto& request = parser.get();
            // The target must match exactly: "/metrics?x=1" gets the 404 too.
            const bool scrape = request.method() == http::verb::get && request.target() == "/metrics";
            response = http::response<http::string_body>(scrape ? http::status::ok : http::status::not_found, 11);
            response.set(http::field::content_type, "text/plain; version=0.0.4; charset=utf-8");
            response.keep_alive(false);
            if (scrape) response.body() = state.metrics.render();
            // Sets Content-Length from the body, so it has to come after the body is filled.
            response.prepare_payload();
            stream.expires_after(kTimeout);
            http::async_write(stream, response, [self = shared_from_this()](beast::error_code, size_t) {
                beast::error_code ignored;
                self->stream.socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
            });
        }
    };

    void serve(net::ip::tcp::socket socket) {
        // Paired with the decrement in ~Scrape().
        ++open;
        std::make_shared<Scrape>(*this, std::move(socket))->read();
    }
};

// Only a reference is kept, so the Metrics must outlive the server.
MetricsServer::MetricsServer(const Metrics& metrics) : _metrics(metrics) {}

MetricsServer::~MetricsServer() {
    stop();
}

bool MetricsServer::start(const std::string& host, int port) {
    stop();
    // Stays local until everything has succeeded, so a failed start leaves no thread or open
    // socket behind.
    auto state = std::make_unique<MetricsServerState>(_metrics);
    beast::error_code ec;
    const auto address = net::ip::make_address(host, ec);
    if (ec || port < 0 || port > 65535) return false;
    const net::ip::tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    // Each step runs only if the one before succeeded, which keeps the first error in `ec`.
    state->acceptor.open(endpoint.protocol(), ec);
    if (!ec) state->acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) state->acceptor.bind(endpoint, ec);
    if (!ec) state->acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) return false;
    // Read back from the socket, since for port 0 the system chooses the number.
    _port = state->acceptor.local_endpoint().port();
    // Queued before the thread starts, because run() returns at once when the context has no work.
    state->accept();
    MetricsServerState* s = state.get();
    state->thread = std::thread([s] { s->io.run(); });
    _state = std::move(state);
    return true;
}

void MetricsServer::stop() {
    if (!_state) return;
    // Posted because the acceptor and `open` belong to the io thread while it runs.
    net::post(_state->io, [s = _state.get()] {
        beast::error_code ignored;
        s->acceptor.close(ignored);
        s->io.stop(); // scrapes in progress are dropped: the scraper asks again
    });
    // The thread still uses the state until it ends, so the join comes before the reset. Calling
    // stop() from that thread, for example in a gauge's read, would make it join itself.
    _state->thread.join();
    _state.reset();
}

} // namespace server
