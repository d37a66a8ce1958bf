#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// The race server as the client tests need it: listens on an ephemeral loopback port, takes one client,
// sends exactly the bytes a test chooses and hands back the frames the client wrote.
class RacePeer {
public:
    struct Frame {
        short opcode = 0;
        std::vector<uint8_t> payload;
    };

    RacePeer() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 4);
        // The port was left 0 for bind, so the kernel picked a free one; getsockname writes it
        // back into the address.
        socklen_t size = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    ~RacePeer() {
        closeClient();
        if (listener >= 0) ::close(listener);
    }
    RacePeer(const RacePeer&) = delete;
    RacePeer& operator=(const RacePeer&) = delete;

    int getPort() const { return port; }
    // A connection that holds a few kilobytes on this side: a client writing to a peer that does not read
    // soon has to wait. Before the client connects.
    void shrinkReceiveBuffer() {
        int size = 4096;
        ::setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    // A port nothing listens on any more.
    void stopListening() {
        ::close(listener);
        listener = -1;
    }

    bool accept(int timeoutMs = 5000) {
        pollfd entry{listener, POLLIN, 0};
        if (::poll(&entry, 1, timeoutMs) <= 0) return false;
        client = ::accept(listener, nullptr, nullptr);
        return client >= 0;
    }
    void closeClient() {
        if (client >= 0) ::close(client);
        client = -1;
    }

    void sendRaw(const std::vector<uint8_t>& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            // One send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write
            // to a closed connection into an error return instead of a SIGPIPE that would end the
            // test program.
            const ssize_t n = ::send(client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }
    void sendFrame(short opcode, const std::vector<uint8_t>& payload = {}) {
        // The length includes the header: an 8-byte payload is announced as 12. The sum has to fit
        // in a short.
        sendRaw(frameBytes(opcode, static_cast<short>(payload.size() + 4), payload));
    }
    // Takes the length field separately from the payload, so a test can announce a length that
    // does not match what follows.
    static std::vector<uint8_t> frameBytes(short opcode, short lengthField, const std::vector<uint8_t>& payload) {
        std::vector<uint8_t> bytes(4);
        std::memcpy(bytes.data(), &opcode, 2);
        std::memcpy(bytes.data() + 2, &lengthField, 2);
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        return bytes;
    }

    // The next whole frame the client sent, waiting at most `timeoutMs`; heartbeats are passed over unless
    // asked for.
    std::optional<Frame> readFrame(int timeoutMs = 3000, bool heartbeats = false) {
        for (;;) {
            // The buffer comes first because one recv can bring several frames; polling again
            // while a frame is already here could wait for nothing.
            if (auto frame = takeBuffered()) {
                if (frame->opcode == 1 && !heartbeats) continue;
                return frame;
            }
            pollfd entry{client, POLLIN, 0};
            if (::poll(&entry, 1, timeoutMs) <= 0) return std::nullopt;
            uint8_t chunk[4096];
            const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
            // Zero is an orderly close and a negative value an error such as a reset; both count
            // as the client being gone.
            if (n <= 0) {
                closedByClient = true;
                return std::nullopt;
            }
            received.insert(received.end(), chunk, chunk + n);
        }
    }
    // A frame already here, without waiting.
    std::optional<Frame> pollFrame(bool heartbeats = false) { return readFrame(0, heartbeats); }

    // True once the client has closed its end (waits at most `timeoutMs`).
    bool clientClosed(int timeoutMs = 3000) {
        // Data still unread comes before the end of the stream, so it is drained and discarded
        // here. Frames a test wants must be read before this call.
        while (!closedByClient) {
            pollfd entry{client, POLLIN, 0};
            if (::poll(&entry, 1, timeoutMs) <= 0) return false;
            uint8_t chunk[4096];
            const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
            if (n <= 0) closedByClient = true;
        }
        return true;
    }

private:
    std::optional<Frame> takeBuffered() {
        if (received.size() < 4) return std::nullopt;
        short opcode, length;
        std::memcpy(&opcode, received.data(), 2);
        std::memcpy(&length, received.data() + 2, 2);
        // A length below 4 could not even cover the header and would put the end of the payload
        // range before its start. With length 12, bytes 4 to 11 become the payload and 12 bytes
        // leave the buffer.
        if (length < 4 || received.size() < static_cast<size_t>(length)) return std::nullopt;
        Frame frame{opcode, std::vector<uint8_t>(received.begin() + 4, received.begin() + length)};
        received.erase(received.begin(), received.begin() + length);
        return frame;
    }

    int listener = -1;
    int client = -1;
    int port = 0;
    bool closedByClient = false;
    std::vector<uint8_t> received;
};

// Little-endian payloads, written field by field.
class Bytes {
public:
    Bytes& i16(int16_t v) { return raw(&v, 2); }
    Bytes& i32(int32_t v) { return raw(&v, 4); }
    Bytes& i64(int64_t v) { return raw(&v, 8); }
    Bytes& f32(float v) { return raw(&v, 4); }
    Bytes& str(const std::string& s) {
        // The count is in bytes, not characters, with no terminator: "ab" takes 4 + 2 = 6 bytes.
        i32(static_cast<int32_t>(s.size()));
        return raw(s.data(), s.size());
    }
    // A player entry of 2020 and 2021.
    Bytes& player(int64_t uid, const std::string& nick, int32_t hair, int32_t head, int32_t deco, int32_t line) {
        // An entry is 44 bytes plus the nickname: 8 for the uid, 4 for the count and eight 32-bit
        // fields. The constants fill fields the tests do not vary; the 5 after the hair comes back
        // as the face ID.
        i64(uid).str(nick).i32(1).i32(2).i32(3).i32(hair).i32(5).i32(head).i32(deco).i32(line);
        return *this;
    }
    // Lets a finished chain be passed directly where a payload vector is expected, as in
    // sendFrame.
    operator std::vector<uint8_t>() const { return bytes; }
    const std::vector<uint8_t>& get() const { return bytes; }

private:
    Bytes& raw(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
        return *this;
    }
    std::vector<uint8_t> bytes;
};
