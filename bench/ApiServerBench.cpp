// The API server over loopback against a bare handler of the same HTTP stack (Boost.Beast) that answers
// the same requests with static copies of the server's own answers. Three workloads: read-only (the
// member's data, protocolMemberDataR, the game's most frequent request), 90/10 reads and purchases
// (protocolMemberDataEquipBuyU, a write that must reach the disk before its answer), and purchases only;
// each at 1, 16, 64 and 256 clients. Every client is a thread on its own keep-alive connection with a member
// of its own, and posts until the round's time is up; the two servers take turns going first so that a slow
// moment of the machine is shared out. Shown per line: requests per second (median round), p50 and p99 of
// the latency (all rounds), the ratio to the bare handler, and for the server the requests per sync to the
// disk (group commit). The database is a real file with full syncs, as the server runs. Then the same at 16, 64
// and 256 clients with 1,000 slow connections held open on each server (see SlowCrowd).
//
// Goals: purchases at least 40,000 a second at 64 clients and a p99 under 20 ms at 256; the reads (read-only
// and the 90/10 mix) at least 0.8 of the bare handler at every client count; with the slow connections held, at
// least 0.7 of the bare handler and a p99 under 10 ms at 64 clients. The ratio line comes last.
//
//   api_server_bench [seconds per round (default 1)] [rounds (default 5)] [database folder (default: temp)]
//                    [one workload: read-only, mix or purchase-only (default: all three)]
#include "ApiServer.h"
#include "ApiService.h"
#include "SocketCrowd.h"
#include "Store.h"
#include "Tables.h"

#include "ApiBenchMembers.h"

#include <httplib.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using bench::envelope;
using bench::Member;
using bench::memberCall;

using Clock = std::chrono::steady_clock;

// The private database's folder, removed on every way out.
std::filesystem::path g_folder;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "api_server_bench: %s\n", what.c_str());
    std::error_code ignored;
    if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ignored);
    std::_Exit(1); // at once: the servers' threads are still running
}

// Posts and insists on resultCode 1; the raw answer.
std::string post(httplib::Client& client, const std::string& body) {
    auto result = client.Post(server::ApiServer::kPath, body, "application/json");
    if (!result || result->status != 200) fail("no answer to " + body);
    rapidjson::Document doc;
    doc.Parse(result->body.c_str());
    if (doc.HasParseError() || !doc.IsObject()) fail("not JSON: " + result->body);
    // Compared through GetInt: rapidjson's operator!= against an int recurses for ever under C++20's
    // rewritten comparisons.
    auto code = doc.FindMember("resultCode");
    if (code == doc.MemberEnd() || !code->value.IsInt() || code->value.GetInt() != 1)
        fail("refused: " + body + "\n  -> " + result->body);
    return result->body;
}

// Enough gold for any number of purchases in a round; one request of its own.
void fillPurses(server::Store& store, const std::vector<Member>& members) {
    store.begin();
    for (const Member& m : members) {
        auto row = store.findMember(m.uid);
        if (!row) fail("member lost");
        row->gold = 1'000'000'000'000'000;
        if (!store.updateMember(*row)) fail("cannot fill a purse");
    }
    if (!store.commit()) fail("cannot fill the purses");
}

// --- The servers under test, each started on a free loopback port.

// Every client of the bench comes from 127.0.0.1, where a real crowd comes from many addresses: both servers
// take all 256 from one address (the default per-address limit is far smaller).
server::ApiServerOptions benchOptions() {
    server::ApiServerOptions options;
    options.maxConnectionsPerAddress = 1024;
    return options;
}

struct Running {
    virtual ~Running() = default;
    virtual size_t connections() const = 0;
    int port = 0;
};

// The real server: ApiServer over the service, as runner-server runs it.
std::unique_ptr<Running> startServer(server::ApiService& service, server::ApiServerOptions options = benchOptions()) {
    struct Real : Running {
        Real(server::ApiService& s, server::ApiServerOptions o) : api(s, o) {}
        ~Real() override { api.stop(); }
        size_t connections() const override { return api.connectionCount(); }
        server::ApiServer api;
    };
    auto r = std::make_unique<Real>(service, options);
    if (!r->api.start("127.0.0.1", 0)) fail("cannot start the API server");
    r->port = r->api.port();
    return r;
}

// The bare handler: the same transport (ApiServer's Beast connections, its threads, limits and deadlines)
// answering on the server's own worker path, as the server must (its answers may wait for the database), with no
// service: a purchase with the captured purchase answer and anything else with the captured read answer (one
// substring search: about what routing costs). So the ratio is what the service, the store and the JSON cost.
std::unique_ptr<Running> startBare(std::string readAnswer, std::string purchaseAnswer) {
    struct Bare : Running {
        Bare(std::string r, std::string p)
            : read(std::move(r)), purchase(std::move(p)),
              api(
                  [this](std::string_view body, std::string_view) {
                      return body.find("EquipBuyU") != std::string_view::npos ? purchase : read;
                  },
                  [](const std::string&) { return std::string("{\"resultCode\":0}"); }, benchOptions(), false) {}
        ~Bare() override { api.stop(); }
        size_t connections() const override { return api.connectionCount(); }
        const std::string read, purchase;
        server::ApiServer api;
    };
    auto b = std::make_unique<Bare>(std::move(readAnswer), std::move(purchaseAnswer));
    if (!b->api.start("127.0.0.1", 0)) fail("cannot start the bare server");
    b->port = b->api.port();
    return b;
}

// --- Slow clients: connections that send a request head one line a second and never finish it, each from one of
// twenty addresses (127.0.2.1-20, fifty a server from each, within the per-address limit), reopened as soon as the
// server closes one at its head deadline, so that all of them are held while the rounds run.

class SlowCrowd {
public:
    SlowCrowd(std::vector<int> ports, int perPort) {
        for (int port : ports)
            for (int i = 0; i < perPort; ++i) _slots.push_back({port, "127.0.2." + std::to_string(1 + i % 20), -1, {}});
        for (auto& slot : _slots) open(slot);
        _thread = std::thread([this] { run(); });
    }
    ~SlowCrowd() {
        _stop = true;
        _thread.join();
        for (auto& slot : _slots)
            if (slot.fd >= 0) ::close(slot.fd);
    }
    long reopened() const { return _reopened.load(); }
    size_t size() const { return _slots.size(); }

private:
    struct Slot {
        int port;
        std::string from;
        int fd;
        Clock::time_point nextLine;
    };

    void open(Slot& slot) {
        slot.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (slot.fd < 0) fail("the slow clients ran out of sockets");
        sockaddr_in local{}, remote{};
        local.sin_family = remote.sin_family = AF_INET;
        ::inet_pton(AF_INET, slot.from.c_str(), &local.sin_addr);
        remote.sin_port = htons(static_cast<uint16_t>(slot.port));
        remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(slot.fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) fail("cannot bind a slow client");
        ::connect(slot.fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote); // completes in the background
        slot.nextLine = Clock::now();
    }

    void run() {
        static const std::string kFirst = std::string("POST ") + server::ApiServer::kPath + " HTTP/1.1\r\nHost: x\r\n";
        std::vector<pollfd> polls(_slots.size());
        std::vector<bool> started(_slots.size(), false);
        while (!_stop) {
            const auto now = Clock::now();
            for (size_t i = 0; i < _slots.size(); ++i) {
                Slot& slot = _slots[i];
                if (now >= slot.nextLine) {
                    const std::string& line = started[i] ? std::string("X-Slow: a\r\n") : kFirst;
                    if (::send(slot.fd, line.data(), line.size(), MSG_NOSIGNAL) > 0) started[i] = true;
                    slot.nextLine = now + std::chrono::seconds(1);
                }
                polls[i] = {slot.fd, POLLIN, 0};
            }
            ::poll(polls.data(), polls.size(), 50);
            for (size_t i = 0; i < _slots.size(); ++i) {
                if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buffer[512];
                if (::recv(_slots[i].fd, buffer, sizeof buffer, 0) > 0) continue; // an answer: dropped
                ::close(_slots[i].fd);
                open(_slots[i]);
                started[i] = false;
                ++_reopened;
            }
        }
    }

    std::vector<Slot> _slots;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::atomic<long> _reopened{0};
};

// --- Driving them.

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

std::string loginBody(const std::string& device) {
    return "{\"requestProtocol\":\"protocolLogin\",\"accountType\":0,\"accountID\":\"" + device +
           "\",\"platformCode\":1,\"deviceCtn\":0,\"deviceModel\":\"bench\",\"osVersion\":\"1\","
           "\"appVersion\":\"0.1.1\"," +
           envelope(device) + "}";
}

// Logins of new players while a round runs, each on a connection of its own as a phone makes them, one every
// 10 ms: how many were served, and their latencies.
class Logins {
public:
    explicit Logins(int port) : _thread([this, port] { run(port); }) {}
    ~Logins() { finish(); }
    void finish() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
    }
    long tried() const { return _tried; }
    long served() const { return _served; }
    std::vector<uint32_t>& micros() { return _micros; }

private:
    void run(int port) {
        for (long i = 0; !_stop; ++i) {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(false);
            client.set_read_timeout(30, 0);
            const auto start = Clock::now();
            auto result = client.Post(server::ApiServer::kPath,
                                      loginBody("crowd-login-" + std::to_string(::getpid()) + "-" + std::to_string(i)),
                                      "application/json");
            const auto end = Clock::now();
            ++_tried;
            if (result && result->status == 200 && result->body.compare(0, 15, "{\"resultCode\":1") == 0) ++_served;
            _micros.push_back(
                static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(end - start).count()));
            std::this_thread::sleep_until(start + std::chrono::milliseconds(10));
        }
    }
    std::atomic<bool> _stop{false};
    long _tried = 0, _served = 0;
    std::vector<uint32_t> _micros;
    std::thread _thread;
};

struct Round {
    double perSecond = 0;
    std::vector<uint32_t> micros; // every request's latency
};

// One round: `clients` threads, client i posting as members[i]; `purchaseEvery` n: every n-th request is a
// purchase (1: all, 0: none). Each connection is opened and used once before the clock starts.
Round measure(int port, const std::vector<Member>& members, int clients, int purchaseEvery, double seconds) {
    std::atomic<int> ready{0}, failures{0};
    std::atomic<long> done{0};
    std::atomic<bool> go{false};
    Clock::time_point deadline;
    std::vector<std::vector<uint32_t>> latencies(static_cast<size_t>(clients));
    std::vector<std::thread> threads;
    for (int t = 0; t < clients; ++t)
        threads.emplace_back([&, t] {
            const Member& m = members[static_cast<size_t>(t)];
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true); // as the game's libcurl does
            client.set_read_timeout(30, 0);
            if (auto first = client.Post(server::ApiServer::kPath, m.read, "application/json"); !first) {
                if (failures++ == 0)
                    std::fprintf(stderr, "api_server_bench: first request: %s\n",
                                 httplib::to_string(first.error()).c_str());
            }
            auto& mine = latencies[static_cast<size_t>(t)];
            mine.reserve(1 << 14);
            ready++;
            while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
            // Clients start at different points of the pattern, so the purchases of a mix are spread out.
            long n = t;
            while (Clock::now() < deadline) {
                const bool purchase = purchaseEvery > 0 && n % purchaseEvery == 0;
                const auto start = Clock::now();
                auto result = client.Post(server::ApiServer::kPath, purchase ? m.purchase : m.read, "application/json");
                const auto end = Clock::now();
                // Cheap check that the service really answered, not refused.
                if (!result || result->status != 200 || result->body.compare(0, 15, "{\"resultCode\":1") != 0) {
                    if (failures++ == 0)
                        std::fprintf(stderr, "api_server_bench: %s\n",
                                     result ? result->body.substr(0, 200).c_str()
                                            : httplib::to_string(result.error()).c_str());
                }
                mine.push_back(
                    static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(end - start).count()));
                ++n;
            }
            done += n - t;
        });
    while (ready.load() < clients) std::this_thread::yield();
    const auto start = Clock::now();
    deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    go.store(true, std::memory_order_release);
    for (auto& c : threads) c.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (failures.load())
        fail(std::to_string(failures.load()) + " of " + std::to_string(done.load()) + " requests failed against port " +
             std::to_string(port) + " with " + std::to_string(clients) + " clients");
    Round r;
    r.perSecond = static_cast<double>(std::max(done.load(), 1L)) / elapsed;
    for (auto& l : latencies) r.micros.insert(r.micros.end(), l.begin(), l.end());
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The q-quantile in ms.
double quantileMs(std::vector<uint32_t>& v, double q) {
    if (v.empty()) return 0;
    const size_t at = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
    return v[at] / 1000.0;
}

struct Figures {
    double perSecond = 0, p50 = 0, p99 = 0;
};

Figures summarise(std::vector<Round>& rounds) {
    std::vector<double> rates;
    std::vector<uint32_t> all;
    for (auto& r : rounds) {
        rates.push_back(r.perSecond);
        all.insert(all.end(), r.micros.begin(), r.micros.end());
    }
    Figures f;
    f.perSecond = median(rates);
    f.p50 = quantileMs(all, 0.50);
    f.p99 = quantileMs(all, 0.99);
    return f;
}

double positiveArg(int argc, char** argv, int index, double fallback) {
    if (argc <= index) return fallback;
    const double value = std::atof(argv[index]);
    if (!(value > 0)) fail(std::string("not a positive number: ") + argv[index]);
    return value;
}

} // namespace

int main(int argc, char** argv) {
    // The crowd of the last round holds its sockets in two processes of its own (each may open only so many
    // files), forked before any thread starts.
    constexpr int kCrowd = 20'000, kCrowdAddresses = 1'000;
    bench::SocketCrowd crowd(2);
    const double seconds = positiveArg(argc, argv, 1, 1.0);
    const int rounds = std::max(1, static_cast<int>(positiveArg(argc, argv, 2, 5)));
    const std::filesystem::path base =
        argc > 3 ? std::filesystem::path(argv[3]) : std::filesystem::temp_directory_path();
    constexpr int kClientCounts[] = {1, 16, 64, 256};
    constexpr int kMostClients = 256;
    constexpr int kSlowPerServer = 1000;
    // Both servers, the slow clients and the bench's own clients are file descriptors of this process.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    g_folder = base / ("api-server-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(g_folder);
    std::filesystem::create_directories(g_folder);
    server::Tables tables;
    std::string error;
    if (!tables.load(RUNNER_RESOURCE_DIR "/tables", error)) fail(error);
    auto store = server::openSqliteStore((g_folder / "runner.db").string(), error); // full syncs, as served
    if (!store) fail(error);
    server::ApiService service(*store, tables, server::ServiceOptions{}, [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    });
    auto real = startServer(service);

    std::vector<Member> members;
    std::string readAnswer, purchaseAnswer;
    {
        httplib::Client client("127.0.0.1", real->port);
        client.set_keep_alive(true);
        for (int i = 0; i < kMostClients; ++i)
            members.push_back(
                bench::makeMember([&](const std::string& body) { return post(client, body); }, "bench", "b", i));
        fillPurses(*store, members);
        readAnswer = post(client, members[0].read);
        purchaseAnswer = post(client, members[0].purchase);
    }
    auto bare = startBare(readAnswer, purchaseAnswer);

    // The service alone, without HTTP: what a read costs beside its transport, on one thread and on 16 at once
    // (each its own member), reads a second.
    auto serviceAlone = [&](int threads) {
        constexpr int kCalls = 4000;
        std::atomic<int> refused{0};
        std::vector<std::thread> ts;
        const auto start = Clock::now();
        for (int t = 0; t < threads; ++t)
            ts.emplace_back([&, t] {
                for (int i = 0; i < kCalls; ++i)
                    if (service.handle(members[static_cast<size_t>(t)].read, "127.0.0.1")
                            .compare(0, 15, "{\"resultCode\":1"))
                        refused++;
            });
        for (auto& t : ts) t.join();
        if (refused.load()) fail("the service refused a read");
        return threads * kCalls / std::chrono::duration<double>(Clock::now() - start).count();
    };
    const double aloneOne = serviceAlone(1), aloneMany = serviceAlone(16);

    std::printf("api_server_bench: read %zu / %zu bytes (request / answer), purchase %zu / %zu bytes;"
                " %d rounds of %.1f s per line and server; database %s; server on port %d, bare handler on %d\n",
                members[0].read.size(), readAnswer.size(), members[0].purchase.size(), purchaseAnswer.size(), rounds,
                seconds, g_folder.c_str(), real->port, bare->port);
    std::printf("the service alone (no HTTP): %.1f us a read on one thread; %.0f reads a second on 16\n",
                1e6 / aloneOne, aloneMany);
    struct Workload {
        const char* name;
        int purchaseEvery;
    };
    const Workload kWorkloads[] = {{"read-only", 0}, {"90/10 mix", 10}, {"purchase-only", 1}};
    const std::string only = argc > 4 ? argv[4] : "";
    // One line per workload and client count; the figures of each workload at 64 clients, and the read
    // workloads' lowest ratio, are kept for the verdicts.
    struct At64 {
        Figures ours;
        double ratio = 0;
    };
    Figures purchasesAt256;
    double worstReadRatio = 1e9;
    const char* worstReadAt = "";
    int worstReadClients = 0;
    std::vector<At64> plain, slow;
    auto table = [&](const std::vector<int>& clientCounts, std::vector<At64>& at64) {
        std::printf("%-14s %7s | %10s %8s %8s %9s | %10s %8s %8s | %6s\n", "workload", "clients", "server/s", "p50 ms",
                    "p99 ms", "req/sync", "bare/s", "p50 ms", "p99 ms", "ratio");
        std::fflush(stdout);
        at64.assign(std::size(kWorkloads), {});
        for (size_t k = 0; k < std::size(kWorkloads); ++k) {
            const Workload& w = kWorkloads[k];
            if (!only.empty() && std::string(w.name).find(only) == std::string::npos) continue;
            for (int clients : clientCounts) {
                std::vector<Round> ours, theirs;
                const server::CommitStats before = store->commitStats();
                for (int r = 0; r < rounds; ++r) {
                    fillPurses(*store, members);
                    if (r % 2 == 0) {
                        ours.push_back(measure(real->port, members, clients, w.purchaseEvery, seconds));
                        theirs.push_back(measure(bare->port, members, clients, w.purchaseEvery, seconds));
                    } else {
                        theirs.push_back(measure(bare->port, members, clients, w.purchaseEvery, seconds));
                        ours.push_back(measure(real->port, members, clients, w.purchaseEvery, seconds));
                    }
                }
                const server::CommitStats after = store->commitStats();
                const int64_t groups = after.groups - before.groups - rounds; // the purses' own commits
                const int64_t written = after.requests - before.requests - rounds;
                const Figures o = summarise(ours), b = summarise(theirs);
                const double ratio = o.perSecond / b.perSecond;
                char perSync[16] = "-";
                if (w.purchaseEvery > 0 && groups > 0)
                    std::snprintf(perSync, sizeof perSync, "%.1f",
                                  static_cast<double>(written) / static_cast<double>(groups));
                std::printf("%-14s %7d | %10.0f %8.2f %8.2f %9s | %10.0f %8.2f %8.2f | %6.2f\n", w.name, clients,
                            o.perSecond, o.p50, o.p99, perSync, b.perSecond, b.p50, b.p99, ratio);
                std::fflush(stdout);
                if (w.purchaseEvery != 1 && ratio < worstReadRatio) {
                    worstReadRatio = ratio;
                    worstReadAt = w.name;
                    worstReadClients = clients;
                }
                if (clients == 64) at64[k] = {o, ratio};
                if (clients == 256 && w.purchaseEvery == 1 && &at64 == &plain) purchasesAt256 = o;
            }
        }
    };

    table({kClientCounts, kClientCounts + std::size(kClientCounts)}, plain);
    const double plainWorstRatio = worstReadRatio;
    const char* plainWorstAt = worstReadAt;
    const int plainWorstClients = worstReadClients;
    long reopened = 0;
    {
        const auto began = Clock::now();
        SlowCrowd crowd({real->port, bare->port}, kSlowPerServer);
        // Every slow connection has been accepted before the rounds start.
        while (real->connections() < size_t{kSlowPerServer} || bare->connections() < size_t{kSlowPerServer}) {
            if (Clock::now() - began > std::chrono::seconds(30)) fail("the slow clients were not all accepted");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::printf("with %d slow connections held on each server (a head line a second, never finished):\n",
                    kSlowPerServer);
        table({16, 64, 256}, slow);
        reopened = crowd.reopened();
        std::printf("(the slow connections: %ld closed at their head deadline and reopened meanwhile; %zu open now)\n",
                    reopened, real->connections() + bare->connections());
    }

    // --- The crowd: 20,000 slow connections from 1,000 addresses, reopened as soon as they are closed, on a real
    // server of its own whose connection limit is what this process's open files allow beside the bench's own
    // clients and the database (runner-server cuts its limits to its open-files limit the same way).
    struct CrowdFigures {
        bool ran = false;
        long held = 0, limit = 0, crowdOpen = 0, reopened = 0, memoryKiB = 0;
        Figures read, mix;
        long loginsTried = 0, loginsServed = 0;
        double loginP99 = 0;
    } crowdRound;
    if (only.empty() || only == "read-only" || only == "mix") {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        server::ApiServerOptions options = benchOptions();
        options.maxConnections = std::min<size_t>(options.maxConnections, limit.rlim_cur - 1024 - 2 * kMostClients);
        auto crowded = startServer(service, options);
        const long before = residentKiB();
        const std::string head = std::string("POST ") + server::ApiServer::kPath + " HTTP/1.1\r\nHost: x\r\n";
        crowdRound.crowdOpen = crowd.hold(crowded->port, kCrowd, kCrowdAddresses, head, "X-Slow: a\r\n");
        std::this_thread::sleep_for(std::chrono::seconds(1)); // settled: the server full, the crowd reopening
        crowdRound.held = static_cast<long>(crowded->connections());
        crowdRound.memoryKiB = residentKiB() - before;
        crowdRound.limit = static_cast<long>(options.maxConnections);
        std::printf("with %d slow connections from %d addresses (a head line a second, never finished, reopened at once"
                    " when closed): %ld connected, the server holding %ld (its limit here %zu, under this process's "
                    "%llu open files), %.0f MiB of the server's memory for them (%.1f KiB each)\n",
                    kCrowd, kCrowdAddresses, crowdRound.crowdOpen, crowdRound.held, options.maxConnections,
                    static_cast<unsigned long long>(limit.rlim_cur), crowdRound.memoryKiB / 1024.0,
                    crowdRound.held > 0 ? static_cast<double>(crowdRound.memoryKiB) / crowdRound.held : 0.0);
        std::printf("%-14s %7s | %10s %8s %8s | %s\n", "workload", "clients", "server/s", "p50 ms", "p99 ms",
                    "logins beside it (a new connection each, every 10 ms): served, p99");
        const long reopenedBefore = crowd.figures().reopened;
        for (int k = 0; k < 2; ++k) {
            const Workload& w = kWorkloads[k];
            if (!only.empty() && std::string(w.name).find(only) == std::string::npos) continue;
            Logins logins(crowded->port);
            std::vector<Round> ours;
            for (int r = 0; r < rounds; ++r) {
                fillPurses(*store, members);
                ours.push_back(measure(crowded->port, members, 64, w.purchaseEvery, seconds));
            }
            logins.finish();
            const Figures f = summarise(ours);
            const double loginP99 = quantileMs(logins.micros(), 0.99);
            std::printf("%-14s %7d | %10.0f %8.2f %8.2f | %ld of %ld, %.2f ms\n", w.name, 64, f.perSecond, f.p50, f.p99,
                        logins.served(), logins.tried(), loginP99);
            std::fflush(stdout);
            (k == 0 ? crowdRound.read : crowdRound.mix) = f;
            crowdRound.loginsTried += logins.tried();
            crowdRound.loginsServed += logins.served();
            crowdRound.loginP99 = std::max(crowdRound.loginP99, loginP99);
        }
        const bench::SocketCrowd::Figures after = crowd.figures();
        crowdRound.reopened = after.reopened - reopenedBefore;
        std::printf("(the crowd: %ld of its connections closed by the server and reopened during the rounds, %ld "
                    "connected now, %ld connects failed; the server holding %zu, the process %+.0f MiB since before"
                    " the crowd)\n",
                    crowdRound.reopened, after.open, after.failed, crowded->connections(),
                    (residentKiB() - before) / 1024.0);
        crowd.release();
        crowdRound.ran = true;
    }

    const Figures& purchasesAt64 = plain[2].ours;
    if (purchasesAt64.perSecond > 0)
        std::printf("purchases: %.0f a second at 64 clients (goal: at least 40,000): %s; p99 %.2f ms at 256 clients"
                    " (goal: under 20 ms): %s\n",
                    purchasesAt64.perSecond, purchasesAt64.perSecond >= 40000 ? "met" : "NOT met", purchasesAt256.p99,
                    purchasesAt256.p99 < 20 ? "met" : "NOT met");
    for (size_t k = 0; k < 2; ++k) {
        if (slow[k].ours.perSecond <= 0) continue;
        const bool met = slow[k].ratio >= 0.7 && slow[k].ours.p99 < 10;
        std::printf("%s at 64 clients with the slow connections held: server / bare %.2f, p99 %.2f ms (goal: at"
                    " least 0.7, p99 under 10 ms): %s\n",
                    kWorkloads[k].name, slow[k].ratio, slow[k].ours.p99, met ? "met" : "NOT met");
    }
    if (crowdRound.ran) {
        const Figures& read = crowdRound.read.perSecond > 0 ? crowdRound.read : crowdRound.mix;
        std::printf(
            "with %d slow connections from %d addresses: reads at 64 clients p99 %.2f ms (goal: under 10 ms): %s;"
            " logins %ld of %ld served (goal: every one): %s; the server's memory for the %ld it held %.0f MiB,"
            " %.0f MiB for 20,000 at that rate (goal: under 1 GiB): %s\n",
            kCrowd, kCrowdAddresses, read.p99, read.p99 < 10 ? "met" : "NOT met", crowdRound.loginsServed,
            crowdRound.loginsTried,
            crowdRound.loginsServed == crowdRound.loginsTried && crowdRound.loginsTried > 0 ? "met" : "NOT met",
            crowdRound.held, crowdRound.memoryKiB / 1024.0,
            crowdRound.held > 0 ? crowdRound.memoryKiB / 1024.0 * 20000 / crowdRound.held : 0.0,
            crowdRound.held > 0 && crowdRound.memoryKiB * 20000.0 / crowdRound.held < 1024 * 1024 ? "met" : "NOT met");
    }
    if (plainWorstClients > 0)
        std::printf(
            "reads, lowest server / bare = %.2f (%s, %d clients; goal: at least 0.8 at every client count): %s\n",
            plainWorstRatio, plainWorstAt, plainWorstClients, plainWorstRatio >= 0.8 ? "met" : "NOT met");
    std::fflush(stdout);

    bare.reset();
    real.reset();
    store.reset();
    std::filesystem::remove_all(g_folder);
    return 0;
}
