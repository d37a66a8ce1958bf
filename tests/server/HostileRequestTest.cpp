// Requests built to hurt the server: nesting that would exhaust a recursive parser's stack, and compressed
// bodies that the HTTP library would inflate without bound. Each is refused, and the server goes on serving.
#include "ServerTest.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A loopback connection to `port` from `from` (every 127.x.y.z address is this machine's, so tests can come
// from many addresses); -1 when it could not connect.
int connectFrom(int port, const char* from = "127.0.0.1") {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void sendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break; // the server may close before taking everything
        sent += static_cast<size_t>(n);
    }
}

// Whether `answer` holds a whole answer: its head and its Content-Length of body.
bool whole(const std::string& answer) {
    const size_t head = answer.find("\r\n\r\n");
    if (head == std::string::npos) return false;
    const size_t at = answer.find("Content-Length: ");
    const size_t length = at != std::string::npos && at < head ? std::stoul(answer.substr(at + 16)) : 0;
    return answer.size() >= head + 4 + length;
}

// Reads one whole answer; what arrived, possibly nothing, when the server closes or nothing comes for ten
// seconds.
std::string readAnswer(int fd) {
    std::string answer;
    char buffer[4096];
    while (!whole(answer)) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        answer.append(buffer, static_cast<size_t>(n));
    }
    return answer;
}

// Sends `bytes` on a fresh loopback connection and reads one whole answer.
std::string exchange(int port, const std::string& bytes) {
    const int fd = connectFrom(port);
    if (fd < 0) return "";
    sendAll(fd, bytes);
    std::string answer = readAnswer(fd);
    ::close(fd);
    return answer;
}

// Whether the server closed `fd` (an end or a reset) within ten seconds, dropping whatever it sent first.
bool closedByServer(int fd) {
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) return false;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return true;
    }
}

// Whether `holds` came true within ten seconds (the server's threads do what it waits for).
bool within10s(const std::function<bool()>& holds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// The JSON body of an answer; not an object when there is none.
rapidjson::Document bodyOf(const std::string& answer) {
    rapidjson::Document doc;
    const size_t head = answer.find("\r\n\r\n");
    if (head != std::string::npos) doc.Parse(answer.c_str() + head + 4);
    return doc;
}

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

const std::string kTerms = "{\"requestProtocol\":\"protocolTermsR\",\"apiVersion\":\"0.0.1\"}";

// A request for the terms with `headers` (whole lines) before its own.
std::string termsRequest(const std::string& headers = "") {
    return std::string("POST ") + server::ApiServer::kPath + " HTTP/1.1\r\nHost: x\r\n" + headers +
           "Content-Type: application/json\r\nContent-Length: " + std::to_string(kTerms.size()) + "\r\n\r\n" + kTerms;
}

std::string nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

} // namespace

class HostileRequestTest : public ServerTest {};

// Nesting is bounded at 64 levels before the parse, and the parse itself never recurses.
TEST_F(HostileRequestTest, DeepNestingIsRefusedAndTheServerGoesOn) {
    const std::string malformed = server::text::kMalformed;
    const std::string tooLarge = server::text::kTooLarge;
    struct Case {
        const char* name;
        std::string body; // empty: a login with a member `depth` levels deep (the login itself is one more)
        int depth;
        std::string refusal; // empty: served
    };
    const Case cases[] = {
        // 64 KiB of open brackets: just within the size limit, so it reaches the parser.
        {"open brackets to the size limit", std::string(server::ApiService::kMaxRequestBytes, '['), 0, malformed},
        {"balanced, 32,000 deep inside a login", "", 31999, malformed},
        {"100,000 open brackets", std::string(100000, '['), 0, tooLarge},
        {"65 deep inside a login", "", 64, malformed},
        {"64 deep inside a login", "", 63, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document answer;
        if (!c.body.empty()) {
            answer = postRaw(c.body);
        } else {
            answer = loginAs("deep-" + std::to_string(c.depth), ",\"extra\":" + nested(c.depth));
        }
        ASSERT_TRUE(answer.IsObject());
        if (c.refusal.empty()) {
            EXPECT_EQ(code(answer), 1) << message(answer);
        } else {
            EXPECT_NE(code(answer), 1);
            EXPECT_EQ(message(answer), c.refusal);
        }
    }
    EXPECT_EQ(code(loginAs("after-deep")), 1);
}

// The library would inflate a brotli or gzip body (a few kilobytes can make gigabytes) before the handler
// saw it: any encoding but identity is refused before the body is read.
TEST_F(HostileRequestTest, EncodedBodiesAreRefusedBeforeTheyAreRead) {
    const std::string body(12929, '\x1b'); // never read, so its bytes do not matter
    for (const char* encoding : {"br", "gzip", "deflate", "GZIP", "identity, gzip"}) {
        SCOPED_TRACE(encoding);
        const std::string answer =
            exchange(api->port(), std::string("POST ") + server::ApiServer::kPath + " HTTP/1.1\r\nHost: x\r\n" +
                                      "Content-Type: application/json\r\nContent-Encoding: " + encoding +
                                      "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        EXPECT_EQ(answer.rfind("HTTP/1.1 415", 0), 0u) << answer.substr(0, 200);
        EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer.substr(0, 400);
    }
    // Identity is what an unencoded body says, and is served.
    const std::string login = "{\"requestProtocol\":\"protocolTermsR\",\"apiVersion\":\"0.0.1\"}";
    const std::string plain =
        exchange(api->port(), std::string("POST ") + server::ApiServer::kPath + " HTTP/1.1\r\nHost: x\r\n" +
                                  "Content-Type: application/json\r\nContent-Encoding: identity\r\nContent-Length: " +
                                  std::to_string(login.size()) + "\r\n\r\n" + login);
    EXPECT_EQ(plain.rfind("HTTP/1.1 200", 0), 0u) << plain.substr(0, 200);
    EXPECT_EQ(code(loginAs("after-encoded")), 1);
}

// A head is at most 8 KiB in all and 64 fields; past either it is refused as malformed, and nothing of it is kept
// beyond those bytes.
TEST_F(HostileRequestTest, HeadsPastTheirLimitsAreRefused) {
    auto fields = [](int n) {
        std::string lines;
        for (int i = 0; i < n; ++i) lines += "X-Field-" + std::to_string(i) + ": a\r\n";
        return lines;
    };
    struct Case {
        const char* name;
        std::string headers;
        bool served;
    };
    const Case cases[] = {
        {"a line of 8,000 bytes", "X-Long: " + std::string(8000, 'a') + "\r\n", true},
        {"a line of 9,000 bytes", "X-Long: " + std::string(9000, 'a') + "\r\n", false},
        {"60 fields (63 with the request's own)", fields(60), true},
        {"62 fields (65 with the request's own)", fields(62), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string answer = exchange(api->port(), termsRequest(c.headers));
        const rapidjson::Document doc = bodyOf(answer);
        ASSERT_TRUE(doc.IsObject()) << answer.substr(0, 300);
        if (c.served) {
            EXPECT_EQ(code(doc), 1) << answer.substr(0, 300);
        } else {
            EXPECT_EQ(message(doc), server::text::kMalformed);
            EXPECT_NE(answer.find("Connection: close"), std::string::npos);
        }
    }
}

// A client streaming header lines without end is answered once the head passes its limit and closed; the server
// reads what follows only to drop it (so the answer is not lost to a reset), and its memory does not grow with it.
TEST_F(HostileRequestTest, HeaderFloodIsRefusedAndMemoryStaysFlat) {
    const int fd = connectFrom(api->port());
    ASSERT_GE(fd, 0);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const long before = residentKiB();
    // The request line, then header lines from a block sent over and over.
    sendAll(fd, std::string("POST ") + server::ApiServer::kPath + " HTTP/1.1\r\n");
    std::string block;
    while (block.size() < 64 * 1024) block += "X-Flood: " + std::string(1000, 'f') + "\r\n";
    constexpr size_t kFlood = 64 * 1024 * 1024;
    size_t sent = 0, at = 0;
    std::string answer;
    bool open = true;
    while (open && sent < kFlood) {
        pollfd p{fd, POLLIN | POLLOUT, 0};
        if (::poll(&p, 1, 10000) <= 0) break;
        if (p.revents & POLLIN) {
            char buffer[4096];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                open = false;
            else
                answer.append(buffer, static_cast<size_t>(n));
        } else if (p.revents & (POLLERR | POLLHUP)) {
            open = false;
        }
        if (open && (p.revents & POLLOUT)) {
            const ssize_t n = ::send(fd, block.data() + at, block.size() - at, MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) open = false;
            if (n > 0) {
                sent += static_cast<size_t>(n);
                at = (at + static_cast<size_t>(n)) % block.size();
            }
        }
    }
    ::close(fd);
    const long grown = residentKiB() - before;
    EXPECT_FALSE(open) << "the server took " << sent << " bytes of one head";
    EXPECT_LT(sent, kFlood);
    const rapidjson::Document doc = bodyOf(answer);
    ASSERT_TRUE(doc.IsObject()) << answer.substr(0, 300);
    EXPECT_EQ(message(doc), server::text::kMalformed);
    EXPECT_LT(grown, 8 * 1024) << "KiB grown while " << sent << " bytes were sent";
    EXPECT_EQ(code(loginAs("after-flood")), 1);
}

// Deadlines short enough for a test to wait them out.
class HostileConnectionTest : public ServerTest {
protected:
    void SetUp() override {
        apiOptions.headerTimeoutMs = 300;
        apiOptions.bodyTimeoutMs = 300;
        apiOptions.maxConnectionsPerAddress = 4;
        ServerTest::SetUp();
    }
};

// A client that sends too slowly is closed at the deadline of the stage it is in, without an answer.
TEST_F(HostileConnectionTest, SlowHeadsAndBodiesAreClosedAtTheirDeadlines) {
    const std::string start = std::string("POST ") + server::ApiServer::kPath + " HTTP/1.1\r\nHost: x\r\n";
    const std::pair<const char*, std::string> cases[] = {
        {"nothing sent", ""},
        {"half a request line", "POST /proto"},
        {"a head without its end", start},
        {"a body short of its length", start + "Content-Length: 100\r\n\r\n{\"requestProtocol\""},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const int fd = connectFrom(api->port());
        ASSERT_GE(fd, 0);
        const auto began = std::chrono::steady_clock::now();
        sendAll(fd, bytes);
        EXPECT_TRUE(closedByServer(fd));
        EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(250));
        ::close(fd);
    }
    // A keep-alive connection that says nothing after its answer is closed too.
    const int fd = connectFrom(api->port());
    sendAll(fd, termsRequest());
    EXPECT_EQ(code(bodyOf(readAnswer(fd))), 1);
    EXPECT_TRUE(closedByServer(fd));
    ::close(fd);
}

namespace {

// Whether `fd` is still open from the server's side: nothing to read, no end, no reset, right now.
bool stillOpen(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
}

// Waits (yielding, the server works in the background) until `done` holds; false after ten seconds.
template <class F> bool eventually(F done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done())
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        else
            std::this_thread::yield();
    return true;
}

// A connection that has begun its request head and will not finish it.
int slowFrom(int port, const char* from) {
    const int fd = connectFrom(port, from);
    if (fd >= 0) sendAll(fd, std::string("POST ") + server::ApiServer::kPath + " HTTP/1.1\r\nHost: x\r\n");
    return fd;
}

} // namespace

// Limits small enough for a test to fill, with the default deadlines (the slow connections are not closed by them
// while a test runs).
class CrowdedServerTest : public ServerTest {
protected:
    void SetUp() override {
        apiOptions.maxConnections = 32;
        apiOptions.maxConnectionsPerAddress = 4;
        apiOptions.maxBodiesAtOnce = 2;
        ServerTest::SetUp();
    }
    void waitForConnections(size_t n) {
        ASSERT_TRUE(eventually([&] { return api->connectionCount() >= n; })); // accepted in the background
    }
};

// Past the per-address limit, the address's connection that has waited longest for its head is closed at once to
// make room: a player behind the same address (one carrier's NAT) is served, and other addresses as ever.
TEST_F(CrowdedServerTest, PastTheAddressLimitTheAddresssLongestWaitingMakesRoom) {
    std::vector<int> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(slowFrom(api->port(), "127.0.0.7"));
        ASSERT_GE(held.back(), 0);
        waitForConnections(held.size());
    }
    const int newcomer = connectFrom(api->port(), "127.0.0.7");
    ASSERT_GE(newcomer, 0);
    const auto began = std::chrono::steady_clock::now();
    EXPECT_TRUE(closedByServer(held[0])) << "the oldest of the address";
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(1000))
        << "at once, not at a deadline";
    sendAll(newcomer, termsRequest());
    EXPECT_EQ(code(bodyOf(readAnswer(newcomer))), 1);
    for (size_t i = 1; i < held.size(); ++i) EXPECT_TRUE(stillOpen(held[i])) << i;
    EXPECT_EQ(api->connectionCount(), 4u) << "the address still holds its share, no more";
    EXPECT_EQ(code(bodyOf(exchange(api->port(), termsRequest()))), 1);
    ::close(newcomer);
    for (int fd : held) ::close(fd);
}

// Slow connections from more addresses than the server has room for, each address within its share: the server
// stays full, the connections that came first are the ones closed, and a real login still gets in.
TEST_F(CrowdedServerTest, ACrowdFromManyAddressesCannotKeepALoginOut) {
    std::vector<int> crowd;
    for (int a = 0; a < 16; ++a)
        for (int i = 0; i < 4; ++i) {
            const std::string from = "127.0.3." + std::to_string(10 + a);
            crowd.push_back(slowFrom(api->port(), from.c_str()));
            ASSERT_GE(crowd.back(), 0);
        }
    // Accepted in order, each past the 32nd closing the oldest still waiting: once the 32nd is closed, all are in.
    for (size_t i = 0; i < crowd.size(); ++i) {
        if (i < crowd.size() - apiOptions.maxConnections)
            EXPECT_TRUE(closedByServer(crowd[i])) << i;
        else
            EXPECT_TRUE(stillOpen(crowd[i])) << i;
    }
    EXPECT_EQ(code(loginAs("through-the-crowd")), 1);
    EXPECT_LE(api->connectionCount(), apiOptions.maxConnections);
    for (int fd : crowd) ::close(fd);
}

// Bodies dripping in are few at a time: past the limit the one reading longest is closed for the newcomer, which is
// served once its body is whole.
TEST_F(CrowdedServerTest, SlowBodiesAreFewAtATime) {
    auto begun = [&](const char* from) {
        const int fd = connectFrom(api->port(), from);
        sendAll(fd, std::string("POST ") + server::ApiServer::kPath + " HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                        std::to_string(kTerms.size()) + "\r\n\r\n" + kTerms.substr(0, 10));
        return fd;
    };
    // One after another: each past its head (so reading its body) before the next comes.
    auto pastItsHead = [&](size_t open) {
        return eventually([&] { return api->connectionCount() == open && api->waitingCount() == 0; });
    };
    const int first = begun("127.0.6.1");
    ASSERT_TRUE(pastItsHead(1));
    const int second = begun("127.0.6.2");
    ASSERT_TRUE(pastItsHead(2));
    const int third = begun("127.0.6.3");
    EXPECT_TRUE(closedByServer(first)) << "the one reading longest";
    sendAll(third, kTerms.substr(10));
    EXPECT_EQ(code(bodyOf(readAnswer(third))), 1);
    EXPECT_TRUE(stillOpen(second));
    for (int fd : {first, second, third}) ::close(fd);
}

// The transport around an answer the test holds back: a request whose body is "hold" waits until released.
class ServedConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        server::ApiServerOptions options;
        options.maxConnections = options.maxConnectionsPerAddress = 3;
        api = std::make_unique<server::ApiServer>(
            [this](std::string_view body, std::string_view) {
                if (body == "hold") {
                    std::unique_lock<std::mutex> lock(mutex);
                    ++holding;
                    changed.notify_all();
                    changed.wait(lock, [this] { return released; });
                    --holding;
                }
                return std::string("{\"resultCode\":1}");
            },
            [](const std::string&) { return std::string("{\"resultCode\":0}"); }, options, false);
        ASSERT_TRUE(api->start("127.0.0.1", 0));
    }
    void TearDown() override {
        release();
        api->stop();
    }
    static std::string post(const std::string& body) {
        return std::string("POST ") + server::ApiServer::kPath +
               " HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    // A connection whose request is being answered, held there.
    int heldRequest() {
        const int fd = connectFrom(api->port());
        const int before = holdingNow();
        sendAll(fd, post("hold"));
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return holding > before; });
        return fd;
    }
    int holdingNow() {
        std::lock_guard<std::mutex> lock(mutex);
        return holding;
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    static bool answered(int fd) { return bodyOf(readAnswer(fd)).IsObject(); }

    std::unique_ptr<server::ApiServer> api;
    std::mutex mutex;
    std::condition_variable changed;
    int holding = 0;
    bool released = false;
};

// Room is made from the connections waiting for a head, those that never finished a request first, then those
// idle after an answer, each the longest waiting first; a connection being served is never the one closed. When
// every place is being served, a newcomer is closed as it is accepted.
TEST_F(ServedConnectionTest, AConnectionBeingServedIsNeverTheOneClosed) {
    const int served = heldRequest();
    const int idle = connectFrom(api->port()); // answered, then waiting for its next request
    sendAll(idle, post("{}"));
    ASSERT_TRUE(answered(idle));
    const int fresh = connectFrom(api->port());
    // Until the worker that answered stops watching it for a next request, the idle one is not waiting yet.
    ASSERT_TRUE(eventually([&] { return api->waitingCount() == 2; }));

    const int second = connectFrom(api->port());
    EXPECT_TRUE(closedByServer(fresh)) << "the one that never finished a request, though the idle one is older";
    sendAll(second, post("{}"));
    ASSERT_TRUE(answered(second));
    ASSERT_TRUE(eventually([&] { return api->waitingCount() == 2; }));
    const int third = connectFrom(api->port());
    EXPECT_TRUE(closedByServer(idle)) << "then the one idle the longest";
    EXPECT_TRUE(stillOpen(served));
    EXPECT_TRUE(stillOpen(second));
    EXPECT_TRUE(stillOpen(third));
    ::close(second);
    ::close(third);

    ASSERT_TRUE(eventually([&] { return api->connectionCount() == 1; }));
    const int alsoServed = heldRequest(), lastServed = heldRequest();
    const int turnedAway = connectFrom(api->port());
    EXPECT_TRUE(closedByServer(turnedAway)) << "nobody is waiting: no room";
    release();
    for (int fd : {served, alsoServed, lastServed}) {
        EXPECT_TRUE(answered(fd));
        ::close(fd);
    }
    ::close(fresh);
    ::close(idle);
    ::close(turnedAway);
}

// 200 connections dripping their heads (the default deadlines: they are held) take no thread and no room from a
// real player on another address.
TEST_F(HostileRequestTest, ALoginIsAnsweredWhileSlowConnectionsAreHeld) {
    std::vector<int> slow;
    for (int i = 0; i < 200; ++i) {
        const std::string from = "127.0.1." + std::to_string(2 + i / 50); // 50 from each of four addresses
        const int fd = connectFrom(api->port(), from.c_str());
        ASSERT_GE(fd, 0);
        sendAll(fd, std::string("POST ") + server::ApiServer::kPath + " HTTP/1.1\r\nHost: x\r\n");
        slow.push_back(fd);
    }
    ASSERT_TRUE(within10s([&] { return api->connectionCount() >= 200; })) << api->connectionCount() << " held";
    const auto answer = loginAs("while-slow");
    EXPECT_EQ(code(answer), 1);
    EXPECT_GE(api->connectionCount(), 200u) << "the slow ones are still held";
    for (int fd : slow) ::close(fd);
}

// A table file is ours, but is read the same way: too deep is an error, never a crash.
TEST(HostileTableTest, DeepTableFileIsAnError) {
    const auto folder = std::filesystem::temp_directory_path() / ("runner-deep-tables-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(RUNNER_TABLES_DIR))
        if (entry.path().extension() == ".json")
            std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
    std::ofstream(folder / "configDB.json", std::ios::trunc)
        << "{\"dataVersion\":1,\"configDB\":" << nested(100000) << "}";
    server::Tables tables;
    std::string error;
    EXPECT_FALSE(tables.load(folder.string(), error));
    EXPECT_NE(error.find("nested deeper than 64"), std::string::npos) << error;
    std::filesystem::remove_all(folder);
}
