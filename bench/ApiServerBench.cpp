// Requests per second of the API server for its most frequent request, protocolMemberDataR, over loopback,
// next to a bare cpp-httplib handler that answers the same request with a static copy of the server's own
// answer. The bare figure is what HTTP costs on this machine; the ratio is what the service, the store and
// the JSON leave of it (goal: at least 0.7). Both run in this process and are driven alike: N client threads,
// each on its own keep-alive connection, post the same body for a fixed time per round; the two targets take
// turns going first so a slow moment of the machine is shared out, and the median round of each is shown.
// The CPU time of the whole process per request (clients included) is shown too: unlike requests per second
// it does not depend on how many cores the machine lends us.
//
//   api_server_bench [seconds per round (default 1)] [rounds (default 5)]
#include "ApiServer.h"
#include "ApiService.h"
#include "Store.h"
#include "Tables.h"

#include <httplib.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kDevice = "bench-device";

// The private database's folder, removed on every way out.
std::filesystem::path g_folder;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "api_server_bench: %s\n", what.c_str());
    std::error_code ignored;
    if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ignored);
    std::_Exit(1); // at once: the servers' threads are still running
}

// The envelope the game adds to every request, with current table versions so no table is resent.
std::string envelope() {
    std::string versions;
    for (int n = 1; n <= 6; ++n)
        versions += (n > 1 ? "," : "") + std::string("{\"dataNo\":") + std::to_string(n) + ",\"dataVersion\":1}";
    return std::string("\"deviceID\":\"") + kDevice + "\",\"apiVersion\":\"0.0.1\",\"dataVersion\":[" + versions + "]";
}

std::string memberCall(const std::string& protocol, int64_t uid, const std::string& keys = "") {
    return "{\"requestProtocol\":\"" + protocol + "\",\"memberUID\":" + std::to_string(uid) +
           (keys.empty() ? "" : "," + keys) + "," + envelope() + "}";
}

// Posts and insists on resultCode 1; the parsed answer, and its raw body in `raw`.
rapidjson::Document post(httplib::Client& client, const std::string& body, std::string* raw = nullptr) {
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
    if (raw) *raw = result->body;
    return doc;
}

// A grade-2 member made through the real login, registration and tutorial; its memberUID.
int64_t makeMember(httplib::Client& client) {
    auto login = post(client, std::string("{\"requestProtocol\":\"protocolLogin\",\"accountType\":0,\"accountID\":\"") +
                                  kDevice + "\",\"platformCode\":1,\"deviceCtn\":0,\"deviceModel\":\"bench\","
                                  "\"osVersion\":\"1\",\"appVersion\":\"0.1.1\"," + envelope() + "}");
    const int64_t uid = login["memberData"]["memberUID"].GetInt64();
    post(client, memberCall("protocolMemberDataNicknameGenderU", uid,
                            "\"gender\":0,\"shirtsID\":-1,\"pantsID\":-2,\"nickname\":\"벤치\""));
    post(client, memberCall("protocolMemberDataTutorialClearU", uid));
    return uid;
}

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Figures {
    double perSecond = 0;
    double cpuMicrosPerRequest = 0;
};

// One round against one target: `threads` clients, each on its own keep-alive connection (opened and used
// once before the clock starts), post `body` until `seconds` have passed.
Figures measure(int port, const std::string& body, int threads, double seconds) {
    std::atomic<int> ready{0}, failures{0};
    std::atomic<long> done{0};
    std::atomic<bool> go{false};
    Clock::time_point deadline;
    std::vector<std::thread> clients;
    for (int t = 0; t < threads; ++t)
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true); // as the game's libcurl does
            if (!client.Post(server::ApiServer::kPath, body, "application/json")) failures++;
            ready++;
            while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
            long mine = 0;
            while (Clock::now() < deadline) {
                auto result = client.Post(server::ApiServer::kPath, body, "application/json");
                // Cheap check that the service really answered, not refused.
                if (!result || result->status != 200 || result->body.compare(0, 15, "{\"resultCode\":1") != 0)
                    failures++;
                ++mine;
            }
            done += mine;
        });
    while (ready.load() < threads) std::this_thread::yield();
    const double cpuStart = processCpuSeconds();
    const auto start = Clock::now();
    deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    go.store(true, std::memory_order_release);
    for (auto& c : clients) c.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = processCpuSeconds() - cpuStart;
    if (failures.load()) fail(std::to_string(failures.load()) + " requests failed against port " + std::to_string(port));
    const double requests = static_cast<double>(std::max(done.load(), 1L));
    return {requests / elapsed, cpu * 1e6 / requests};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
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
    const int rounds = std::max(1, static_cast<int>(positiveArg(argc, argv, 2, 5)));

    // (a) The real server, on a private database file.
    g_folder = std::filesystem::temp_directory_path() / ("api-server-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(g_folder);
    std::filesystem::create_directories(g_folder);
    server::Tables tables;
    std::string error;
    if (!tables.load(RUNNER_RESOURCE_DIR "/tables", error)) fail(error);
    auto store = server::openSqliteStore((g_folder / "runner.db").string(), error);
    if (!store) fail(error);
    server::ApiService service(*store, tables, server::ServiceOptions{}, [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    });
    server::ApiServer api(service);
    if (!api.start("127.0.0.1", 0)) fail("cannot start the API server");

    std::string request, answer;
    {
        httplib::Client client("127.0.0.1", api.port());
        client.set_keep_alive(true);
        request = memberCall("protocolMemberDataR", makeMember(client));
        post(client, request, &answer);
    }

    // (b) The bare handler: the captured answer as a static string. cpp-httplib's defaults, except that
    // without TCP_NODELAY it writes an answer's headers and body apart and Nagle holds the body back until
    // the client's delayed ACK (tens of ms), which would time the kernel's timers rather than HTTP.
    httplib::Server bare;
    bare.set_tcp_nodelay(true);
    bare.Post(server::ApiServer::kPath, [&answer](const httplib::Request&, httplib::Response& response) {
        response.set_content(answer, "application/json; charset=utf-8");
    });
    const int barePort = bare.bind_to_any_port("127.0.0.1");
    if (barePort <= 0) fail("cannot start the bare server");
    std::thread bareThread([&] { bare.listen_after_bind(); });
    while (!bare.is_running()) std::this_thread::yield();

    std::printf("protocolMemberDataR: request %zu bytes, answer %zu bytes; %d rounds of %.1f s per target, median\n",
                request.size(), answer.size(), rounds, seconds);
    std::fflush(stdout);
    for (int threads : {1, 2, 4}) {
        std::vector<double> ourRate, bareRate, ourCpu, bareCpu;
        auto run = [&](int port, std::vector<double>& rate, std::vector<double>& cpu) {
            const Figures f = measure(port, request, threads, seconds);
            rate.push_back(f.perSecond);
            cpu.push_back(f.cpuMicrosPerRequest);
        };
        for (int r = 0; r < rounds; ++r) {
            if (r % 2 == 0) {
                run(api.port(), ourRate, ourCpu);
                run(barePort, bareRate, bareCpu);
            } else {
                run(barePort, bareRate, bareCpu);
                run(api.port(), ourRate, ourCpu);
            }
        }
        const double ours = median(ourRate), theirs = median(bareRate);
        std::printf("%d client thread%s: server %.0f req/s, bare %.0f req/s, server / bare = %.2f (goal: at least 0.7);"
                    " CPU per request: server %.0f us, bare %.0f us\n",
                    threads, threads == 1 ? " " : "s", ours, theirs, ours / theirs, median(ourCpu), median(bareCpu));
        std::fflush(stdout);
    }

    bare.stop();
    bareThread.join();
    api.stop();
    store.reset();
    std::filesystem::remove_all(g_folder);
    return 0;
}
