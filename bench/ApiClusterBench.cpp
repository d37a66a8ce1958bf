// The API servers as a deployment runs them: one, two and four runner-server processes (--serve api) on one
// private PostgreSQL (started here through scripts/postgres with PostgreSQL's own durability settings, so
// synchronous_commit is on, and stopped on every way out), beside one runner-server on a SQLite file on the
// same machine, and a bare handler of the same HTTP stack that answers on the server's own worker path with
// static copies of the server's answers. Two mixes, each at 64 and 256 clients: read-heavy (nine reads of the
// member's data, protocolMemberDataR, to one purchase, protocolMemberDataEquipBuyU) and purchase-heavy
// (purchases only). Every client is a thread on its own keep-alive connection with a member of its own; with
// several processes client i posts to process i mod n, as a balancer's round robin would spread them. Shown per
// line: requests per second (median round), p50 and p99 of the latency (all rounds); the ratios follow.
//
// Goals: read-heavy two processes at least 1.8 × one and four at least 3.2 × one; PostgreSQL purchases at least
// 10,000 a second at 64 clients with a p99 under 20 ms; SQLite purchases at least 40,000 a second at 64
// clients and a p99 under 20 ms at 256; the read-heavy mix at least 0.8 of the bare handler at every client
// count (SQLite's single process, beside the bare handler's).
//
//   api_cluster_bench [seconds per round (default 1)] [rounds (default 3)]
#include "ApiServer.h"
#include "ApiService.h"
#include "Store.h"
#include "Tables.h"

#include "ApiBenchMembers.h"

#include <httplib.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using bench::envelope;
using bench::Member;
using bench::memberCall;

using Clock = std::chrono::steady_clock;

// The private folder (PostgreSQL's cluster, the SQLite file) and whether PostgreSQL was started in it: both
// undone on every way out, a failure and a signal too.
std::filesystem::path g_folder;
std::atomic<bool> g_postgresStarted{false};
std::once_flag g_cleaned;

void cleanUp() {
    std::call_once(g_cleaned, [] {
        if (g_postgresStarted) {
            const std::string stop = std::string(RUNNER_SOURCE_DIR "/scripts/postgres stop '") +
                                     (g_folder / "pg").string() + "' > /dev/null 2>&1";
            if (std::system(stop.c_str()) != 0) std::fprintf(stderr, "api_cluster_bench: could not stop PostgreSQL\n");
        }
        std::error_code ignored;
        if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ignored);
    });
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "api_cluster_bench: %s\n", what.c_str());
    cleanUp();
    std::_Exit(1); // at once: threads are still running; the server processes die with this one
}

std::string post(httplib::Client& client, const std::string& body) {
    auto result = client.Post(server::ApiServer::kPath, body, "application/json");
    if (!result || result->status != 200) fail("no answer to " + body);
    rapidjson::Document doc;
    doc.Parse(result->body.c_str());
    auto code = doc.IsObject() ? doc.FindMember("resultCode") : doc.MemberEnd();
    if (doc.HasParseError() || !doc.IsObject() || code == doc.MemberEnd() || !code->value.IsInt() ||
        code->value.GetInt() != 1)
        fail("refused: " + body + "\n  -> " + result->body);
    return result->body;
}

// Every client of the bench comes from 127.0.0.1.
server::ApiServerOptions benchOptions() {
    server::ApiServerOptions options;
    options.maxConnectionsPerAddress = 1024;
    return options;
}

constexpr int kMostClients = 256;
constexpr int64_t kPurse = 1'000'000'000'000'000; // enough gold for every purchase of every round

// Makes the members on a store (in this process, through the real service and HTTP) and fills their purses;
// the answers to a read and a purchase, for the bare handler.
std::vector<Member> prepare(server::Store& store, const server::Tables& tables, std::string* readAnswer,
                            std::string* purchaseAnswer) {
    server::ApiService service(store, tables, server::ServiceOptions{}, [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    });
    server::ApiServer api(service, benchOptions());
    if (!api.start("127.0.0.1", 0)) fail("cannot start the API server to make the members");
    std::vector<Member> members;
    {
        httplib::Client client("127.0.0.1", api.port());
        client.set_keep_alive(true);
        for (int i = 0; i < kMostClients; ++i)
            members.push_back(bench::makeMember([&](const std::string& body) { return post(client, body); },
                                                "cluster-bench", "c", i));
        store.begin();
        for (const Member& m : members) {
            auto row = store.findMember(m.uid);
            if (!row) fail("member lost");
            row->gold = kPurse;
            if (!store.updateMember(*row)) fail("cannot fill a purse");
        }
        if (!store.commit()) fail("cannot fill the purses");
        if (readAnswer) *readAnswer = post(client, members[0].read);
        if (purchaseAnswer) *purchaseAnswer = post(client, members[0].purchase);
    }
    api.stop();
    return members;
}

// A runner-server process: started with its output on a pipe, read until it names its API port; killed when
// this goes (and with the bench, should the bench die).
class ServerProcess {
public:
    explicit ServerProcess(const std::vector<std::string>& args) {
        int out[2];
        if (::pipe(out) != 0) fail("pipe: " + std::string(std::strerror(errno)));
        _pid = ::fork();
        if (_pid < 0) fail("fork: " + std::string(std::strerror(errno)));
        if (_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> argv;
            std::string program = RUNNER_SERVER_PATH;
            argv.push_back(program.data());
            std::vector<std::string> copies = args;
            for (auto& a : copies) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            _exit(127);
        }
        ::close(out[1]);
        _out = out[0];
        const std::string marker = "API on http://127.0.0.1:";
        std::string text;
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (text.find(marker) == std::string::npos || text.find('\n', text.find(marker)) == std::string::npos) {
            pollfd p{_out, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            char chunk[1024];
            const ssize_t n =
                left > 0 && ::poll(&p, 1, static_cast<int>(left)) > 0 ? ::read(_out, chunk, sizeof chunk) : -1;
            if (n <= 0) fail("runner-server did not start; it printed: " + text);
            text.append(chunk, static_cast<size_t>(n));
        }
        port = std::atoi(text.c_str() + text.find(marker) + marker.size());
    }
    ~ServerProcess() {
        ::kill(_pid, SIGTERM);
        int status = 0;
        ::waitpid(_pid, &status, 0);
        ::close(_out);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    int port = 0;

private:
    pid_t _pid = -1;
    int _out = -1;
};

std::vector<std::string> serverArgs(const std::string& db, bool apiOnly) {
    std::vector<std::string> args = {"--host",
                                     "127.0.0.1",
                                     "--port",
                                     "0",
                                     "--db",
                                     db,
                                     "--tables",
                                     RUNNER_RESOURCE_DIR "/tables",
                                     "--max-api-per-address",
                                     "1024"};
    if (apiOnly)
        args.insert(args.end(), {"--serve", "api"});
    else
        args.insert(args.end(), {"--race-port", "0"});
    return args;
}

struct Round {
    double perSecond = 0;
    std::vector<uint32_t> micros;
};

// One round: client t posts as members[t] to ports[t % n]; every `purchaseEvery`-th request is a purchase.
Round measure(const std::vector<int>& ports, const std::vector<Member>& members, int clients, int purchaseEvery,
              double seconds) {
    std::atomic<int> ready{0}, failures{0};
    std::atomic<long> done{0};
    std::atomic<bool> go{false};
    Clock::time_point deadline;
    std::vector<std::vector<uint32_t>> latencies(static_cast<size_t>(clients));
    std::vector<std::thread> threads;
    for (int t = 0; t < clients; ++t)
        threads.emplace_back([&, t] {
            const Member& m = members[static_cast<size_t>(t)];
            httplib::Client client("127.0.0.1", ports[static_cast<size_t>(t) % ports.size()]);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(30, 0);
            if (!client.Post(server::ApiServer::kPath, m.read, "application/json")) failures++;
            auto& mine = latencies[static_cast<size_t>(t)];
            mine.reserve(1 << 14);
            ready++;
            while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
            long n = t;
            while (Clock::now() < deadline) {
                const bool purchase = purchaseEvery > 0 && n % purchaseEvery == 0;
                const auto start = Clock::now();
                auto result = client.Post(server::ApiServer::kPath, purchase ? m.purchase : m.read, "application/json");
                const auto end = Clock::now();
                if (!result || result->status != 200 || result->body.compare(0, 15, "{\"resultCode\":1") != 0) {
                    if (failures++ == 0)
                        std::fprintf(stderr, "api_cluster_bench: %s\n",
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
    if (failures.load()) fail(std::to_string(failures.load()) + " requests failed");
    Round r;
    r.perSecond = static_cast<double>(std::max(done.load(), 1L)) / elapsed;
    for (auto& l : latencies) r.micros.insert(r.micros.end(), l.begin(), l.end());
    return r;
}

double quantileMs(std::vector<uint32_t>& v, double q) {
    if (v.empty()) return 0;
    const size_t at = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
    return v[at] / 1000.0;
}

struct Figures {
    double perSecond = 0, p50 = 0, p99 = 0;
};

Figures run(const std::vector<int>& ports, const std::vector<Member>& members, int clients, int purchaseEvery,
            double seconds, int rounds) {
    std::vector<double> rates;
    std::vector<uint32_t> all;
    for (int r = 0; r < rounds; ++r) {
        Round one = measure(ports, members, clients, purchaseEvery, seconds);
        rates.push_back(one.perSecond);
        all.insert(all.end(), one.micros.begin(), one.micros.end());
    }
    std::sort(rates.begin(), rates.end());
    Figures f;
    f.perSecond =
        rates.size() % 2 ? rates[rates.size() / 2] : (rates[rates.size() / 2 - 1] + rates[rates.size() / 2]) / 2;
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
    const double seconds = positiveArg(argc, argv, 1, 1.0);
    const int rounds = std::max(1, static_cast<int>(positiveArg(argc, argv, 2, 3)));
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    std::signal(SIGPIPE, SIG_IGN);
    // A signal stops the run and what it started: it is taken by a thread of its own, never mid-way in another.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    std::thread([stopping] {
        int which = 0;
        sigwait(&stopping, &which);
        fail(std::string("stopped by ") + strsignal(which));
    }).detach();

    std::string pattern = (std::filesystem::temp_directory_path() / "api-cluster-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) fail("mkdtemp: " + std::string(std::strerror(errno)));
    g_folder = pattern;
    ::chmod(g_folder.c_str(), 0711); // PostgreSQL runs as its own user when the bench runs as root

    server::Tables tables;
    std::string error;
    if (!tables.load(RUNNER_RESOURCE_DIR "/tables", error)) fail(error);

    // --- PostgreSQL, as scripts/cluster starts it: durable.
    std::string url;
    {
        const std::string start = std::string("POSTGRES_DURABLE=1 " RUNNER_SOURCE_DIR "/scripts/postgres start '") +
                                  (g_folder / "pg").string() + "'";
        g_postgresStarted = true; // from here on, stopped on the way out (a half-started one too)
        FILE* out = ::popen(start.c_str(), "r");
        char line[512] = "";
        if (!out || !std::fgets(line, sizeof line, out)) fail("scripts/postgres start gave no URL");
        if (::pclose(out) != 0) fail("scripts/postgres start failed");
        url = line;
        while (!url.empty() && (url.back() == '\n' || url.back() == '\r')) url.pop_back();
    }
    ::setenv("PGPASSFILE", (g_folder / "pg" / "pgpass").c_str(), 1);
    std::string pgSettings;
    {
        auto store = server::openPostgresStore(url, error);
        if (!store) fail("PostgreSQL: " + error);
        store.reset();
        const std::string show = "psql '" + url + "' -Atc 'SHOW synchronous_commit' 2>/dev/null";
        if (FILE* out = ::popen(show.c_str(), "r")) {
            char line[64] = "";
            if (std::fgets(line, sizeof line, out)) pgSettings = line;
            ::pclose(out);
            while (!pgSettings.empty() && pgSettings.back() == '\n') pgSettings.pop_back();
        }
    }
    std::vector<Member> pgMembers, sqliteMembers;
    std::string readAnswer, purchaseAnswer;
    {
        auto store = server::openPostgresStore(url, error);
        if (!store) fail("PostgreSQL: " + error);
        pgMembers = prepare(*store, tables, nullptr, nullptr);
    }
    const std::string sqlitePath = (g_folder / "runner.db").string();
    {
        auto store = server::openSqliteStore(sqlitePath, error);
        if (!store) fail(error);
        sqliteMembers = prepare(*store, tables, &readAnswer, &purchaseAnswer);
    }

    // The bare handler: ApiServer's transport, its worker threads included, answering every request with the
    // captured answer of its kind at once. What the real server adds to it is the service, the store, the JSON.
    const std::string bareRead = readAnswer, barePurchase = purchaseAnswer;
    server::ApiServer bare(
        [&](std::string_view body, std::string_view) {
            return body.find("EquipBuyU") != std::string_view::npos ? barePurchase : bareRead;
        },
        [](const std::string&) { return std::string("{\"resultCode\":0}"); }, benchOptions(), false);
    if (!bare.start("127.0.0.1", 0)) fail("cannot start the bare handler");

    std::printf("api_cluster_bench: %d rounds of %.1f s per line; PostgreSQL %s (synchronous_commit %s), SQLite %s"
                " (full syncs); %u cores, load average before: ",
                rounds, seconds, url.c_str(), pgSettings.empty() ? "?" : pgSettings.c_str(), sqlitePath.c_str(),
                std::thread::hardware_concurrency());
    if (FILE* load = std::fopen("/proc/loadavg", "r")) {
        char text[128] = "";
        if (std::fgets(text, sizeof text, load)) std::printf("%s", text);
        std::fclose(load);
    }
    std::printf("%-15s %-16s %7s | %10s %8s %8s\n", "mix", "server", "clients", "requests/s", "p50 ms", "p99 ms");
    std::fflush(stdout);

    struct Mix {
        const char* name;
        int purchaseEvery;
    };
    const Mix kMixes[] = {{"read-heavy", 10}, {"purchase-heavy", 1}};
    constexpr int kClients[] = {64, 256};
    // Figures by (setup, mix, clients).
    std::map<std::string, Figures> figures;
    auto key = [](const std::string& setup, int mix, int clients) {
        return setup + "/" + std::to_string(mix) + "/" + std::to_string(clients);
    };
    auto line = [&](const std::string& setup, const std::vector<int>& ports, const std::vector<Member>& members,
                    int mix, int clients) {
        const Figures f = run(ports, members, clients, kMixes[mix].purchaseEvery, seconds, rounds);
        figures[key(setup, mix, clients)] = f;
        std::printf("%-15s %-16s %7d | %10.0f %8.2f %8.2f\n", kMixes[mix].name, setup.c_str(), clients, f.perSecond,
                    f.p50, f.p99);
        std::fflush(stdout);
    };

    for (int mix = 0; mix < 2; ++mix)
        for (int clients : kClients) line("bare handler", {bare.port()}, sqliteMembers, mix, clients);
    {
        ServerProcess sqlite(serverArgs(sqlitePath, false));
        for (int mix = 0; mix < 2; ++mix)
            for (int clients : kClients) line("SQLite, 1 process", {sqlite.port}, sqliteMembers, mix, clients);
    }
    for (int processes : {1, 2, 4}) {
        std::vector<std::unique_ptr<ServerProcess>> running;
        std::vector<int> ports;
        for (int p = 0; p < processes; ++p) {
            running.push_back(std::make_unique<ServerProcess>(serverArgs(url, true)));
            ports.push_back(running.back()->port);
        }
        const std::string setup = "PostgreSQL, " + std::to_string(processes) + " proc";
        for (int mix = 0; mix < 2; ++mix)
            for (int clients : kClients) line(setup, ports, pgMembers, mix, clients);
    }
    bare.stop();

    auto at = [&](const std::string& setup, int mix, int clients) { return figures[key(setup, mix, clients)]; };
    auto verdict = [](bool met) { return met ? "met" : "NOT met"; };
    for (int clients : kClients) {
        const double one = at("PostgreSQL, 1 proc", 0, clients).perSecond;
        const double two = at("PostgreSQL, 2 proc", 0, clients).perSecond / one;
        const double four = at("PostgreSQL, 4 proc", 0, clients).perSecond / one;
        std::printf("read-heavy on PostgreSQL at %d clients: two processes %.2f × one (goal 1.8): %s; four %.2f × one"
                    " (goal 3.2): %s\n",
                    clients, two, verdict(two >= 1.8), four, verdict(four >= 3.2));
    }
    const Figures pg = at("PostgreSQL, 1 proc", 1, 64);
    std::printf("PostgreSQL purchases at 64 clients (one process): %.0f a second, p99 %.2f ms (goal: 10,000, under"
                " 20 ms): %s\n",
                pg.perSecond, pg.p99, verdict(pg.perSecond >= 10000 && pg.p99 < 20));
    const Figures sq64 = at("SQLite, 1 process", 1, 64), sq256 = at("SQLite, 1 process", 1, 256);
    std::printf("SQLite purchases: %.0f a second at 64 clients (goal 40,000): %s; p99 %.2f ms at 256 (goal: under"
                " 20 ms): %s\n",
                sq64.perSecond, verdict(sq64.perSecond >= 40000), sq256.p99, verdict(sq256.p99 < 20));
    for (int clients : kClients) {
        const double ratio = at("SQLite, 1 process", 0, clients).perSecond / at("bare handler", 0, clients).perSecond;
        std::printf("read-heavy at %d clients: server / bare handler %.2f (goal 0.8): %s\n", clients, ratio,
                    verdict(ratio >= 0.8));
    }
    if (FILE* load = std::fopen("/proc/loadavg", "r")) {
        char text[128] = "";
        if (std::fgets(text, sizeof text, load)) std::printf("load average after: %s", text);
        std::fclose(load);
    }
    std::fflush(stdout);
    cleanUp();
    return 0;
}
