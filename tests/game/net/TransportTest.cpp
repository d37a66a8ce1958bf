#include "NetTest.h"

#include "net/ByteBuffer.h"
#include "net/RaceMessages.h"

#include <cstring>

namespace {

// Counts what the socket reports; the test owns the socket.
class Recorder : public TCPSocket::Delegate {
public:
    void onOpen(TCPSocket*) override { ++opens; }
    void onMessage(TCPSocket*, const TCPSocket::Data& data) override {
        messages.emplace_back(data.bytes, data.bytes + data.len);
    }
    void onClose(TCPSocket*) override { ++closes; }
    void onError(TCPSocket*, const TCPSocket::ErrorCode& code) override { errors.push_back(code); }

    int opens = 0;
    int closes = 0;
    std::vector<std::vector<char>> messages;
    std::vector<TCPSocket::ErrorCode> errors;
};

bool pumpSocket(TCPSocket& socket, const std::function<bool()>& done) {
    for (int i = 0; i < 600 && !done(); ++i) {
        socket.getThreadHelper()->waitForUIMessage(std::chrono::milliseconds(10));
        engine::Director::getInstance()->step(1.0f / 60);
    }
    return done();
}

// The socket connected to the peer, with onOpen reported.
void open(TCPSocket& socket, Recorder& recorder, RacePeer& peer) {
    ASSERT_TRUE(socket.init(recorder, "tcp://127.0.0.1:" + std::to_string(peer.getPort())));
    ASSERT_TRUE(peer.accept());
    ASSERT_TRUE(pumpSocket(socket, [&] { return recorder.opens == 1; }));
}

} // namespace

TEST_F(NetTest, UrlsParseIntoHostAndPort) {
    struct Case {
        const char* url;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"tcp://127.0.0.1:8744", "127.0.0.1", 8744},
        {"race.example:99x", "race.example", 99},
        {"tcp://localhost", "localhost", 80},
        {"tcp://host:", "host", 0},
    };
    Recorder recorder;
    for (const Case& c : cases) {
        TCPSocket socket;
        ASSERT_TRUE(socket.init(recorder, c.url));
        EXPECT_EQ(socket.getHost(), c.host);
        EXPECT_EQ(socket.getPort(), c.port);
    }
}

TEST_F(NetTest, FramesArriveInOrderAndAnEmptyPayloadIsAFrame) {
    RacePeer peer;
    Recorder recorder;
    TCPSocket socket;
    ASSERT_NO_FATAL_FAILURE(open(socket, recorder, peer));

    peer.sendRaw(RacePeer::frameBytes(2004, 4, {}));
    peer.sendRaw(RacePeer::frameBytes(2022, 12, Bytes().i64(6)));
    ASSERT_TRUE(pumpSocket(socket, [&] { return recorder.messages.size() == 2; }));
    EXPECT_EQ(recorder.messages[0].size(), 4u);
    EXPECT_EQ(recorder.messages[1].size(), 12u);
    int64_t uid = 0;
    std::memcpy(&uid, recorder.messages[1].data() + 4, 8);
    EXPECT_EQ(uid, 6);

    // The peer hangs up: one onClose.
    peer.closeClient();
    ASSERT_TRUE(pumpSocket(socket, [&] { return recorder.closes == 1; }));
    EXPECT_EQ(socket.getReadyState(), TCPSocket::CLOSED);
    frames(5);
    EXPECT_EQ(recorder.closes, 1);
}

TEST_F(NetTest, CloseActsOnceAndDropsWhatWasStillQueued) {
    RacePeer peer;
    Recorder recorder;
    TCPSocket socket;
    ASSERT_NO_FATAL_FAILURE(open(socket, recorder, peer));
    peer.sendFrame(2004);
    ASSERT_TRUE(socket.getThreadHelper()->waitForUIMessage(std::chrono::seconds(3)));

    socket.close();
    socket.close();
    EXPECT_EQ(recorder.closes, 1);
    EXPECT_EQ(socket.getReadyState(), TCPSocket::CLOSED);
    socket.send(1, "12345678", 8);
    frames(5);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(peer.clientClosed());
}

TEST_F(NetTest, ARefusedConnectionIsOneConnectionFailure) {
    RacePeer peer;
    peer.stopListening();
    Recorder recorder;
    TCPSocket socket;
    ASSERT_TRUE(socket.init(recorder, "tcp://127.0.0.1:" + std::to_string(peer.getPort())));
    ASSERT_TRUE(pumpSocket(socket, [&] { return !recorder.errors.empty(); }));
    EXPECT_EQ(recorder.errors, std::vector<TCPSocket::ErrorCode>{TCPSocket::ErrorCode::CONNECTION_FAILURE});
    EXPECT_EQ(socket.getReadyState(), TCPSocket::CLOSING);
    EXPECT_EQ(recorder.opens + recorder.closes, 0);
}

TEST(RacePayloads, BufferGrowsInStepsAndStringsCarryTheirCount) {
    ByteBuffer buffer;
    buffer << 1u;
    EXPECT_EQ(buffer.getCapacity(), 200);
    for (int i = 0; i < 50; ++i) buffer << 2u;
    EXPECT_EQ(buffer.size(), 204);
    EXPECT_EQ(buffer.getCapacity(), 400);

    WorldPacket packet;
    EXPECT_EQ(packet.getCapacity(), 4096);
    packet.AppendPacketString("");
    packet.AppendPacketString("ab");
    EXPECT_EQ(std::vector<uint8_t>(packet.contents(), packet.contents() + packet.size()),
              Bytes().i32(0).str("ab").get());
    const std::string big(5000, 'x');
    packet.AppendPacketString(big);
    EXPECT_EQ(packet.size(), 4 + 6 + 4 + 5000);
    EXPECT_EQ(packet.getCapacity(), 5200);
}

TEST_F(NetTest, APeerThatStopsInsideAFrameCannotHoldUpTheClose) {
    RacePeer peer;
    Recorder recorder;
    auto* socket = new TCPSocket();
    ASSERT_NO_FATAL_FAILURE(open(*socket, recorder, peer));
    // A header that promises 100 bytes, and 10 of them: the worker waits inside the frame.
    std::vector<uint8_t> partial = RacePeer::frameBytes(2020, 100, std::vector<uint8_t>(10, 1));
    peer.sendRaw(partial);
    frames(10);
    socket->close();
    EXPECT_EQ(recorder.closes, 1);
    delete socket; // joins the worker, which gives up the read
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(peer.clientClosed());
}
