// Behind a balancer every connection comes from the balancer: its PROXY header (v2) names the client, and both
// servers bind, limit and log by that client, but only for connections from the balancers they are told of.
// From anyone else the same header is refused.
#include "RaceServerTest.h"

#include <sys/socket.h>

namespace {

constexpr const char* kBalancer = "127.0.0.3"; // the test's own HTTP client is 127.0.0.1, no balancer
constexpr const char* kStranger = "127.0.0.2";
constexpr const char* kClient = "203.0.113.7"; // the player's address, as the header names it

std::string proxyHeader(const char* client, uint16_t clientPort = 40000, uint16_t serverPort = 8743) {
    std::string h("\x0D\x0A\x0D\x0A\x00\x0D\x0A\x51\x55\x49\x54\x0A", 12);
    h += '\x21'; // version 2, PROXY
    h += '\x11'; // TCP over IPv4
    h += std::string("\x00\x0C", 2);
    in_addr source{}, destination{};
    ::inet_pton(AF_INET, client, &source);
    ::inet_pton(AF_INET, "127.0.0.1", &destination);
    h.append(reinterpret_cast<const char*>(&source), 4);
    h.append(reinterpret_cast<const char*>(&destination), 4);
    for (uint16_t port : {clientPort, serverPort}) {
        h += static_cast<char>(port >> 8);
        h += static_cast<char>(port & 0xFF);
    }
    return h;
}

// A raw connection from `from` to the API port: sends `bytes`, returns all it is answered before the server
// closes the connection (or 3 s pass).
std::string exchange(int port, const char* from, const std::string& bytes) {
    racetest::RaceClient socket; // only its connect and its descriptor
    if (!socket.connect(port, from)) return "<no connection>";
    (void)!::send(socket.fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::string answer;
    char chunk[4096];
    for (;;) {
        pollfd p{socket.fd(), POLLIN, 0};
        if (::poll(&p, 1, 3000) <= 0) break;
        const ssize_t n = ::recv(socket.fd(), chunk, sizeof chunk, 0);
        if (n <= 0) break;
        answer.append(chunk, static_cast<size_t>(n));
        if (answer.find("\r\n\r\n") != std::string::npos && answer.back() == '}') break;
    }
    return answer;
}

std::string loginRequest(const std::string& device) {
    const std::string body =
        "{\"requestProtocol\":\"protocolLogin\",\"accountType\":0,\"accountID\":\"" + device +
        "\",\"platformCode\":1,\"deviceCtn\":0,\"deviceModel\":\"t\",\"osVersion\":\"1\",\"appVersion\":\"0.1.1\","
        "\"deviceID\":\"" +
        device + "\",\"apiVersion\":\"0.0.1\",\"dataVersion\":[]}";
    return "POST /protocolTest.api HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

int64_t memberIn(const std::string& answer) {
    const auto at = answer.find("\"memberUID\":");
    return at == std::string::npos ? -1 : std::atoll(answer.c_str() + at + 12);
}

class Proxy : public RaceServerTest {
protected:
    void SetUp() override {
        std::string error;
        server::ProxySources balancers;
        ASSERT_TRUE(balancers.parse(kBalancer, error)) << error;
        apiOptions.proxyFrom = balancers;
        RaceServerTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        race.reset();
        options.proxyFrom = balancers;
        startRace();
    }
};

} // namespace

TEST(ProxySources, AddressesAndNetworksOfBothFamilies) {
    server::ProxySources s;
    std::string error;
    ASSERT_TRUE(s.parse("10.1.0.0/16, 192.0.2.5,2001:db8::/32", error)) << error;
    struct Case {
        const char* peer;
        bool allowed;
    } cases[] = {{"10.1.2.3", true},        {"10.2.0.1", false},     {"192.0.2.5", true},   {"192.0.2.6", false},
                 {"::ffff:10.1.9.9", true}, {"2001:db8:1::1", true}, {"2001:db9::1", false}};
    for (const Case& c : cases) EXPECT_EQ(s.allows(boost::asio::ip::make_address(c.peer)), c.allowed) << c.peer;
    for (const char* bad : {"10.0.0.0/33", "nobody", "10.0.0.1/", "::1/129"}) EXPECT_FALSE(s.parse(bad, error)) << bad;
    EXPECT_TRUE(s.parse("", error));
    EXPECT_TRUE(s.empty());
}

TEST_F(Proxy, TheApiBindsTheClientTheBalancersHeaderNamesAndRefusesTheHeaderFromAnyoneElse) {
    const std::string answer = exchange(api->port(), kBalancer, proxyHeader(kClient) + loginRequest("proxied"));
    const int64_t uid = memberIn(answer);
    ASSERT_GT(uid, 0) << answer;
    EXPECT_TRUE(peers.cameFrom(uid, kClient, now, 1000)) << "the member's address is the client's";
    EXPECT_FALSE(peers.cameFrom(uid, kBalancer, now, 1000));

    // The same bytes from an address that is no balancer of ours: not HTTP, refused, nobody logged in.
    const std::string refused = exchange(api->port(), kStranger, proxyHeader(kClient) + loginRequest("forged"));
    EXPECT_EQ(memberIn(refused), -1) << refused;
    EXPECT_NE(refused.find("잘못된 요청입니다."), std::string::npos) << refused;
    // And a balancer's connection without its header is closed unanswered.
    EXPECT_EQ(exchange(api->port(), kBalancer, loginRequest("headless")), "");
}

TEST_F(Proxy, TheRaceServerBelievesALoginByTheClientsAddressOnlyThroughABalancer) {
    const int64_t uid = racer("proxied-racer", "프록시");
    peers.saw(uid, kClient, now); // his API request came from his own address, through the balancer

    const std::string header = proxyHeader(kClient);
    const std::vector<uint8_t> headerBytes(header.begin(), header.end());
    auto& through = connect(kBalancer);
    pump();
    EXPECT_FALSE(through.has(2001)) << "greeted only once the header names the client";
    through.sendRaw(headerBytes);
    ASSERT_TRUE(pumpUntil([&] { return through.has(2001); }));
    through.login(uid, 1);
    ASSERT_TRUE(pumpUntil([&] { return through.has(2020) || through.has(4000); }));
    EXPECT_TRUE(through.has(2020)) << "believed: the login comes from the address of his API request";

    // The same header from a stranger is not read as one: the connection is closed, nobody enters.
    auto& forged = connect(kStranger);
    ASSERT_TRUE(pumpUntil([&] { return forged.has(2001); }));
    forged.sendRaw(headerBytes);
    EXPECT_TRUE(pumpUntil([&] { return forged.peerClosed(); }));
    EXPECT_FALSE(forged.has(2020));
}
