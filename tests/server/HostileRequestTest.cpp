// Requests built to hurt the server: nesting that would exhaust a recursive parser's stack, and compressed
// bodies that the HTTP library would inflate without bound. Each is refused, and the server goes on serving.
#include "ServerTest.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <fstream>

namespace {

// Sends `bytes` on a fresh loopback connection and reads one whole answer (head and Content-Length body);
// what arrived, possibly nothing, when the server closes or nothing comes for ten seconds.
std::string exchange(int port, const std::string& bytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return "";
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break; // the server may close before taking everything
            sent += static_cast<size_t>(n);
        }
        char buffer[4096];
        for (;;) {
            const size_t head = answer.find("\r\n\r\n");
            if (head != std::string::npos) {
                const size_t at = answer.find("Content-Length: ");
                const size_t length = at != std::string::npos && at < head ? std::stoul(answer.substr(at + 16)) : 0;
                if (answer.size() >= head + 4 + length) break;
            }
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0) break;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            answer.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return answer;
}

std::string nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

} // namespace

class HostileRequestTest : public ServerTest {};

// Nesting is bounded at 64 levels before the parse, and the parse itself never recurses.
TEST_F(HostileRequestTest, DeepNestingIsRefusedAndTheServerGoesOn) {
    const std::string malformed = server::text::kMalformed;
    const std::string tooLarge = server::text::kTooLarge;
    struct Case {
        const char* name;
        std::string body;    // empty: a login with a member `depth` levels deep (the login itself is one more)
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

// The library (as built by Debian, 0.11.4) refuses a header line over 8,192 bytes once the line has arrived;
// it has no limit on a line still arriving, nor on the number of header lines.
TEST_F(HostileRequestTest, OverlongHeaderLineIsRefused) {
    const std::string terms = "{\"requestProtocol\":\"protocolTermsR\",\"apiVersion\":\"0.0.1\"}";
    for (const size_t length : {size_t{8000}, size_t{9000}}) {
        SCOPED_TRACE(length);
        const std::string answer = exchange(
            api->port(), std::string("POST ") + server::ApiServer::kPath + " HTTP/1.1\r\nHost: x\r\nX-Long: " +
                             std::string(length, 'a') + "\r\nContent-Type: application/json\r\nContent-Length: " +
                             std::to_string(terms.size()) + "\r\n\r\n" + terms);
        const size_t head = answer.find("\r\n\r\n");
        ASSERT_NE(head, std::string::npos) << answer.substr(0, 200);
        rapidjson::Document doc;
        doc.Parse(answer.c_str() + head + 4);
        ASSERT_TRUE(doc.IsObject()) << answer;
        if (length > 8192)
            EXPECT_EQ(message(doc), server::text::kMalformed);
        else
            EXPECT_EQ(code(doc), 1) << answer;
    }
}

// A table file is ours, but is read the same way: too deep is an error, never a crash.
TEST(HostileTableTest, DeepTableFileIsAnError) {
    const auto folder = std::filesystem::temp_directory_path() / ("runner-deep-tables-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(RUNNER_TABLES_DIR))
        if (entry.path().extension() == ".json") std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
    std::ofstream(folder / "configDB.json", std::ios::trunc) << "{\"dataVersion\":1,\"configDB\":" << nested(100000) << "}";
    server::Tables tables;
    std::string error;
    EXPECT_FALSE(tables.load(folder.string(), error));
    EXPECT_NE(error.find("nested deeper than 64"), std::string::npos) << error;
    std::filesystem::remove_all(folder);
}
