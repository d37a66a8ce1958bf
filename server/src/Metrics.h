#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace server {

// What the servers count for Prometheus: requests, refusals and latency per API operation, store failures,
// races recorded, and gauges read when scraped (open connections, rooms). The operations are fixed before the
// servers start (addOperation), so a request adds to counters of its own without a lock, and a request naming
// no operation of ours counts under "invalid": a client never creates a series.
class Metrics {
public:
    // Upper bounds of the latency buckets, in seconds (a last one, +Inf, holds the rest).
    static constexpr std::array<double, 12> kLatencyBounds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                              0.05,   0.1,   0.25,   0.5,   1,    5};
    static constexpr const char* kInvalid = "invalid";

    Metrics();
    Metrics(const Metrics&) = delete;
    Metrics& operator=(const Metrics&) = delete;

    // Before any request is counted (not thread-safe with request()).
    void addOperation(const std::string& name);
    // A gauge read at each scrape; `read` must be safe on the scraping thread.
    void addGauge(const std::string& name, const std::string& help, std::function<double()> read);

    // `operation` null or unknown counts as kInvalid. Safe from any thread.
    void request(const std::string* operation, bool refused, double seconds);
    void storeFailed() { _storeErrors.fetch_add(1, std::memory_order_relaxed); }
    void raceRecorded() { _racesRecorded.fetch_add(1, std::memory_order_relaxed); }

    // The exposition text (version 0.0.4).
    std::string render() const;

private:
    struct Operation {
        std::atomic<uint64_t> requests{0}, refusals{0}, micros{0};
        std::array<std::atomic<uint64_t>, kLatencyBounds.size() + 1> buckets{}; // not cumulative
    };
    struct Gauge {
        std::string name, help;
        std::function<double()> read;
    };
    std::map<std::string, std::unique_ptr<Operation>> _operations;
    std::vector<Gauge> _gauges;
    std::atomic<uint64_t> _storeErrors{0}, _racesRecorded{0};
};

struct MetricsServerState;

// GET /metrics on a listener of its own, apart from the API (so the balancer never offers it to players), on one
// thread: a scrape is rare and small. A connection gets one answer and is closed; one that does not send its
// request within 5 s is closed, and at most 16 are open at once.
class MetricsServer {
public:
    explicit MetricsServer(const Metrics& metrics);
    ~MetricsServer(); // stop()
    MetricsServer(const MetricsServer&) = delete;
    MetricsServer& operator=(const MetricsServer&) = delete;

    // Port 0 picks a free one (see port()). False when the address cannot be bound.
    bool start(const std::string& host, int port);
    int port() const { return _port; }
    void stop();

private:
    const Metrics& _metrics;
    std::unique_ptr<MetricsServerState> _state;
    int _port = 0;
};

} // namespace server
