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
#include <fstream>
#include <functional>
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

// Past the per-address limit a connection is closed as it is accepted; other addresses are served as ever, and
// the address gets its room back as its connections close.
TEST_F(HostileConnectionTest, ConnectionsPastTheAddressLimitAreClosedAtOnce) {
    std::vector<int> held;
    for (int i = 0; i < 4; ++i) held.push_back(connectFrom(api->port(), "127.0.0.7"));
    for (int fd : held) ASSERT_GE(fd, 0);
    ASSERT_TRUE(within10s([&] { return api->connectionCount() >= 4; })) << "accepted in the background";
    const int over = connectFrom(api->port(), "127.0.0.7");
    ASSERT_GE(over, 0); // the kernel completes the handshake; the server then closes it
    const auto began = std::chrono::steady_clock::now();
    EXPECT_TRUE(closedByServer(over));
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(250))
        << "closed at once, not at a deadline";
    ::close(over);
    EXPECT_EQ(code(bodyOf(exchange(api->port(), termsRequest()))), 1);
    ::close(held.back());
    held.pop_back();
    ASSERT_TRUE(within10s([&] { return api->connectionCount() <= 3; })) << "the closed one let go";
    const int again = connectFrom(api->port(), "127.0.0.7");
    sendAll(again, termsRequest());
    EXPECT_EQ(code(bodyOf(readAnswer(again))), 1);
    ::close(again);
    for (int fd : held) ::close(fd);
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
