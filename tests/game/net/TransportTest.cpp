#include "NetTest.h"

#include "net/ByteBuffer.h"
#include "net/RaceMessages.h"

#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

// Counts what the socket reports; the test owns the socket.
class Recorder : public TCPSocket::Delegate {
public:
    void onOpen(TCPSocket*) override { ++opens; }
    void onMessage(TCPSocket*, const TCPSocket::Data& data) override { messages.push_back(data.bytes); }
    void onClose(TCPSocket*) override { ++closes; }
    void onError(TCPSocket*, const TCPSocket::ErrorCode& code) override { errors.push_back(code); }

    int opens = 0;
    int closes = 0;
    std::vector<std::vector<char>> messages;
    std::vector<TCPSocket::ErrorCode> errors;
};

bool pumpSocket(TCPSocket& socket, const std::function<bool()>& done) {
    // At most 600 rounds, each waiting up to 10 ms for the worker and then stepping the director.
    // The condition is evaluated again at the end, so running out of rounds returns false.
    for (int i = 0; i < 600 && !done(); ++i) {
        socket.getThreadHelper()->waitForUIMessage(std::chrono::milliseconds(10));
        engine::Director::getInstance()->step(1.0f / 60);
    }
    return done();
}

// The socket connected to the peer, with onOpen reported.
void open(TCPSocket& socket, Recorder& recorder, RacePeer& peer) {
    // A failed ASSERT leaves only this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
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
    // The scheme may be missing and the port is read up to the first character that is no digit,
    // so "99x" gives 99. Without a colon the port is 80; a colon with nothing behind it gives 0.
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
    // Declared after the recorder, so it is destroyed first and its delegate outlives it.
    TCPSocket socket;
    ASSERT_NO_FATAL_FAILURE(open(socket, recorder, peer));

    peer.sendRaw(RacePeer::frameBytes(2004, 4, {}));
    peer.sendRaw(RacePeer::frameBytes(2022, 12, Bytes().i64(6)));
    ASSERT_TRUE(pumpSocket(socket, [&] { return recorder.messages.size() == 2; }));
    // A message reaches the delegate with its header: 4 bytes for the empty frame, 4 + 8 = 12 for
    // the other, whose uid starts at offset 4.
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
    // Waits until the frame is queued but does not step the director, so close meets a message
    // that is still undelivered.
    ASSERT_TRUE(socket.getThreadHelper()->waitForUIMessage(std::chrono::seconds(3)));

    socket.close();
    socket.close();
    // No frame has run since, so onClose was called from within close itself, and the second call
    // added nothing.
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
    // A failed connection stops at CLOSING and reports its error alone, with neither onOpen nor
    // onClose.
    EXPECT_EQ(socket.getReadyState(), TCPSocket::CLOSING);
    EXPECT_EQ(recorder.opens + recorder.closes, 0);
}

TEST(RacePayloads, BufferGrowsInStepsAndStringsCarryTheirCount) {
    ByteBuffer buffer;
    buffer << 1u;
    EXPECT_EQ(buffer.getCapacity(), 200);
    for (int i = 0; i < 50; ++i) buffer << 2u;
    // 51 values of 4 bytes make 204, just past the first 200, so the capacity goes to 400.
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
    // The packet starts at 4096 bytes. The 5014 now needed lead to 5200, the next multiple of 200.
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

// The worker waits for a slow peer with nothing locked: a frame the game queues meanwhile is taken at once,
// while the worker is still inside that wait.
TEST_F(NetTest, AFrameIsQueuedAtOnceWhileTheWorkerWaitsForASlowPeer) {
    Recorder recorder;
    std::mutex lock;
    std::condition_variable changed;
    bool stalled = false, queued = false, queuedInTime = false, released = false;
    TCPSocket socket;
    // The first write that finds the peer full holds the worker there until the game has queued one more frame.
    socket.onWriteStall = [&] {
        std::unique_lock<std::mutex> hold(lock);
        if (stalled) return;
        stalled = true;
        changed.notify_all();
        queuedInTime = changed.wait_for(hold, std::chrono::seconds(5), [&] { return queued; });
        released = true;
        changed.notify_all();
    };
    // Gone before the socket: its hang-up cuts short the close of a connection still full of frames.
    RacePeer peer;
    peer.shrinkReceiveBuffer();
    ASSERT_NO_FATAL_FAILURE(open(socket, recorder, peer));

    // Frames the peer never reads, until the connection is full.
    const std::vector<char> payload(2000, 'x');
    bool full = false;
    for (int i = 0; i < 2000 && !full; ++i) {
        for (int j = 0; j < 16; ++j) socket.send(1004, payload.data(), 2000);
        frames(1);
        std::unique_lock<std::mutex> hold(lock);
        full = changed.wait_for(hold, std::chrono::milliseconds(5), [&] { return stalled; });
    }
    ASSERT_TRUE(full);

    socket.send(1004, payload.data(), 2000);
    {
        std::lock_guard<std::mutex> hold(lock);
        queued = true;
    }
    changed.notify_all();
    std::unique_lock<std::mutex> hold(lock);
    ASSERT_TRUE(changed.wait_for(hold, std::chrono::seconds(10), [&] { return released; }));
    EXPECT_TRUE(queuedInTime);
}

// The heartbeat is the session's: a connection of someone else's never asks for one in the session's name.
TEST_F(NetTest, OnlyTheSessionsOwnConnectionAsksForItsHeartbeat) {
    RacePeer sessionPeer;
    connectTo(sessionPeer);
    RacePeer otherPeer;
    Recorder recorder;
    TCPSocket socket;
    ASSERT_NO_FATAL_FAILURE(open(socket, recorder, otherPeer));

    // Two and a half seconds of frames for both connections: the session asks once, on its own connection.
    frames(150);
    auto beat = sessionPeer.readFrame(3000, true);
    ASSERT_TRUE(beat);
    EXPECT_EQ(beat->opcode, 1);
    EXPECT_FALSE(sessionPeer.readFrame(300, true));
    EXPECT_FALSE(otherPeer.readFrame(0, true));
}
