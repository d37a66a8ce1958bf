/*
 * Runs one TCP connection on a worker thread and passes its events to a delegate on the game
 * thread. The worker connects, then in each cycle opens the state, reads one frame or writes
 * queued ones, while the game thread queues frames and receives messages. The two sides meet in
 * the thread helper's queues and in readyState, whose moves go through changeState so that just
 * one side wins a closing. init must come before send, and both close and the destructor ask the
 * worker to stop.
 */
#include "net/TCPSocket.h"

#include "net/RaceMessages.h"
#include "net/TsThreadHelper.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

namespace {

// Length of one wait of the worker, in milliseconds. A longer slice makes it notice a close later,
// a shorter one wakes it more often.
constexpr int kPollSliceMs = 50;
// How long the worker waits for the server to take the connection before it reports a failure.
constexpr auto kConnectTimeout = std::chrono::seconds(10);

} // namespace

TCPSocket::TCPSocket() = default;

TCPSocket::~TCPSocket() {
    assert(!dispatching && "a TCPSocket destroyed inside its own delegate call: drop it from the next frame on");
    // The owner is tearing the connection down: nobody is told about it any more.
    delegate = nullptr;
    close();
    // The worker reads this socket's members until its last cycle ends: it is stopped before any goes.
    if (threadHelper) {
        threadHelper->quitSubThread();
        threadHelper->joinSubThread();
    }
    threadHelper.reset();
}

bool TCPSocket::hasWorkerEnded() const {
    return !threadHelper || threadHelper->hasWorkerEnded();
}

// Moves the state only if it is still one of `from`, and tells the caller whether it made the
// move. A failed exchange reloads `state`, so the test runs again on the new value: if the worker
// opens while close() tries CONNECTING, close() sees OPEN and still succeeds; if close() comes
// first, the worker finds CLOSED and gets false.
bool TCPSocket::changeState(std::initializer_list<State> from, State to) {
    int state = readyState.load();
    for (;;) {
        if (std::find(from.begin(), from.end(), static_cast<State>(state)) == from.end()) return false;
        if (readyState.compare_exchange_weak(state, to)) return true;
    }
}

bool TCPSocket::init(Delegate& target, const std::string& url) {
    delegate = &target;

    std::string rest = url.rfind("tcp://", 0) == 0 ? url.substr(6) : url;
    const size_t colon = rest.find(':');
    if (colon == std::string::npos) {
        host = rest;
        port = 80;
    } else {
        host = rest.substr(0, colon);
        port = 0;
        for (size_t i = colon + 1; i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && port < 65536; ++i)
            port = port * 10 + (rest[i] - '0');
    }

    // Host, port and buffers are set before the thread is created, because the worker may use them
    // at once.
    frameBuffer.assign(race::kMaxFrame, 0);
    bodyBuffer.assign(race::kMaxFrame, 0);
    threadHelper = std::make_unique<TsThreadHelper>(*this);
    try {
        threadHelper->createThread();
    } catch (const std::system_error&) {
        return false;
    }
    closeRequested = false;
    return true;
}

void TCPSocket::send(short opcode, const char* payload, short length) {
    if (readyState.load() != OPEN || !threadHelper) return;
    if (delegate && delegate->isSendingHeld()) return;
    // The largest payload is 2044 bytes, so the total with its header stays within kMaxFrame and
    // fits the short.
    if (length < 0 || length > race::kMaxFrame - race::kHeaderSize) return;

    Data frame;
    frame.bytes.resize(static_cast<size_t>(length) + race::kHeaderSize);
    const short total = static_cast<short>(frame.bytes.size());
    std::memcpy(frame.bytes.data(), &opcode, 2);
    std::memcpy(frame.bytes.data() + 2, &total, 2);
    if (length > 0) std::memcpy(frame.bytes.data() + race::kHeaderSize, payload, static_cast<size_t>(length));
    threadHelper->sendMessageToSubThread(TsMessage(TsMessage::MSG_SEND, std::move(frame)));
}

void TCPSocket::close() {
    if (closeRequested) return;
    // Set before the delegate is called, so a close() from inside onClose returns at once.
    closeRequested = true;
    if (threadHelper) {
        threadHelper->unscheduleUpdate();
        threadHelper->quitSubThread();
    }
    // Only the side that moves the state to CLOSED reports it, which keeps the delegate from
    // hearing onClose twice.
    if (!changeState({CONNECTING, OPEN}, CLOSED)) return;
    if (!delegate) return;
    // The delegate may call close() from one of its own callbacks. Restoring the old value instead
    // of false keeps the outer call marked as running, which the destructor's assert relies on.
    const bool nested = dispatching;
    dispatching = true;
    delegate->onClose(this);
    dispatching = nested;
}

// ---- worker ----

bool TCPSocket::connectToHost() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Stored at once, since the failure returns below leave the descriptor open for
    // onSubThreadStarted to close.
    socketDescriptor.store(fd);
    if (keepAlive) {
        int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    }

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    // Copied because the list is freed next. The lookup names no service, so the port is filled in
    // by hand.
    sockaddr_in address = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
    ::freeaddrinfo(found);
    address.sin_port = htons(static_cast<uint16_t>(port));

    // The connect waits in slices so that a close from the game thread is seen while it waits.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        lastError = errno;
        // A non-blocking connect normally reports EINPROGRESS, which getError() does not count as
        // a failure; a refusal, for example, ends the attempt here.
        if (getError()) return false;
        const auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
        for (;;) {
            if (threadHelper->isQuitting() || std::chrono::steady_clock::now() > deadline) return false;
            pollfd entry{fd, POLLOUT, 0};
            const int ready = ::poll(&entry, 1, kPollSliceMs);
            if (ready < 0 && errno != EINTR) return false;
            if (ready > 0) break;
        }
        // poll also reports a connect that failed, so readiness alone proves nothing: SO_ERROR
        // holds the outcome.
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return false;
    }

    linger lingerOption{1, 500};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &lingerOption, sizeof lingerOption);
    return true;
}

void TCPSocket::onSubThreadStarted() {
    // On success the state stays CONNECTING; the first cycle turns it into OPEN and posts
    // MSG_OPEN.
    if (connectToHost()) return;
    // Taking the descriptor out leaves -1 behind, so onSubThreadEnded does not close it a second
    // time.
    const int fd = socketDescriptor.exchange(-1);
    if (fd >= 0) ::close(fd);
    changeState({CONNECTING}, CLOSING);
    threadHelper->sendMessageToUIThread(TsMessage(TsMessage::MSG_ERROR));
}

bool TCPSocket::onSubThreadLoop() {
    // A cycle handles one event and then pauses, so three waiting frames are read over three
    // cycles. CLOSING, set after a failed connect, ends the loop before the missing descriptor is
    // used.
    const int state = readyState.load();
    if (state == CLOSING || state == CLOSED) return false;
    TCPSocket::onSocketCallback();
    threadHelper->pauseWorker(std::chrono::milliseconds(kPollSliceMs));
    return true;
}

void TCPSocket::onSubThreadEnded() {
    const int fd = socketDescriptor.exchange(-1);
    if (fd < 0) return;
    linger lingerOption{1, 500};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &lingerOption, sizeof lingerOption);
    ::close(fd);
}

void TCPSocket::onSocketCallback() {
    if (socketDescriptor.load() < 0) return;
    switch (onSocketReason()) {
    case Reason::Opened:
        // Fails when the game thread closed in the meantime, and then no MSG_OPEN is posted.
        if (changeState({CONNECTING}, OPEN)) threadHelper->sendMessageToUIThread(TsMessage(TsMessage::MSG_OPEN));
        break;
    case Reason::PollFailed:
        // The quit comes before the message, because the game thread joins the worker when it
        // handles MSG_CLOSE.
        threadHelper->quitSubThread();
        postClosed();
        break;
    case Reason::Readable:
        receivePacket();
        break;
    case Reason::Writable:
        flushSendQueue();
        break;
    case Reason::None:
        break;
    }
}

TCPSocket::Reason TCPSocket::onSocketReason() {
    const int state = readyState.load();
    if (state == CONNECTING) return Reason::Opened;
    if (state != OPEN) return Reason::None;
    // Reading goes before writing: the send queue is taken over only in a cycle that finds nothing
    // to read.
    const int readable = status();
    if (readable < 0) return Reason::PollFailed;
    if (readable > 0) return Reason::Readable;
    threadHelper->takeSendQueue(outgoing);
    return outgoing.empty() ? Reason::None : Reason::Writable;
}

// Asks without waiting: 1 means a read is worthwhile, 0 that nothing is there or a signal
// interrupted the poll, -1 that the poll failed or the descriptor is not open.
int TCPSocket::status() {
    pollfd entry{socketDescriptor.load(), POLLIN, 0};
    const int ready = ::poll(&entry, 1, 0);
    if (ready < 0) {
        lastError = errno;
        return errno == EINTR ? 0 : -1;
    }
    if (ready == 0) return 0;
    if (entry.revents & POLLNVAL) return -1;
    // Data, an error or the end of the stream: the read tells which.
    return 1;
}

// Despite the plain name it tells a real failure from an operation that is merely unfinished.
bool TCPSocket::getError() const {
    return lastError != EINPROGRESS && lastError != EAGAIN;
}

// Waits in slices until the descriptor is ready for `events`; false once the connection is being closed.
bool TCPSocket::waitFor(short events) {
    for (;;) {
        if (threadHelper->isQuitting() || readyState.load() == CLOSED) return false;
        pollfd entry{socketDescriptor.load(), events, 0};
        const int ready = ::poll(&entry, 1, kPollSliceMs);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

int TCPSocket::receiveBytes(char* bytes, int count, int flags) {
    int done = 0;
    while (done < count) {
        const ssize_t got =
            ::recv(socketDescriptor.load(), bytes + done, static_cast<size_t>(count - done), flags | MSG_DONTWAIT);
        if (got > 0) {
            done += static_cast<int>(got);
            continue;
        }
        // The peer ended the stream. Bytes already read are given up, since part of a header or
        // body makes no frame.
        if (got == 0) return -1;
        lastError = errno;
        if ((errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) && waitFor(POLLIN)) continue;
        return -1;
    }
    return done;
}

// Writes until `count` bytes are out. When the peer takes nothing for one poll slice the bytes written so far
// are returned, so a slow peer holds up only this cycle; a failed write gives a negative value.
int TCPSocket::sendBytes(const char* bytes, int count, int flags) {
    int done = 0;
    while (done < count) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error code; otherwise SIGPIPE
        // could end the process.
        const ssize_t sent = ::send(socketDescriptor.load(), bytes + done, static_cast<size_t>(count - done),
                                    flags | MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            done += static_cast<int>(sent);
            continue;
        }
        if (sent == 0) return -1;
        lastError = errno;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
        if (onWriteStall) onWriteStall();
        pollfd entry{socketDescriptor.load(), POLLOUT, 0};
        // The result can be 0 here, which is no failure: flushSendQueue keeps its offset and goes
        // on in a later cycle.
        if (::poll(&entry, 1, kPollSliceMs) <= 0) return done;
    }
    return done;
}

void TCPSocket::postClosed() {
    // After a close() from the game thread the state is no longer OPEN, so nothing is posted.
    if (changeState({OPEN}, CLOSED)) threadHelper->sendMessageToUIThread(TsMessage(TsMessage::MSG_CLOSE));
}

void TCPSocket::receivePacket() {
    const race::FrameResult result =
        race::receiveFrame([this](char* into, int count) { return receiveBytes(into, count, 0); }, frameBuffer.data(),
                           bodyBuffer.data(), receivedOpcode, receivedLength);
    if (result == race::FrameResult::Close) {
        threadHelper->quitSubThread();
        postClosed();
        return;
    }
    if (result == race::FrameResult::Dropped) return;

    Data frame;
    // receiveFrame answers Frame only for lengths from 4 to 2048, so the range stays inside the
    // buffer. The message gets its own copy, as the next frame overwrites the buffer.
    frame.bytes.assign(frameBuffer.begin(), frameBuffer.begin() + receivedLength);
    threadHelper->sendMessageToUIThread(TsMessage(TsMessage::MSG_DATA, std::move(frame)));
    std::fill(frameBuffer.begin(), frameBuffer.begin() + race::kHeaderSize, 0);
}

// No lock is held here: the frames were taken off the queue in onSocketReason, so the game thread queues its
// next ones while this waits for a slow peer.
void TCPSocket::flushSendQueue() {
    while (!outgoing.empty()) {
        const std::vector<char>& bytes = outgoing.front().bytes;
        // outgoingIssued counts the bytes of the front frame already written. If 1000 bytes of a
        // 1500-byte frame go out before a stall, it becomes 1000 and a later cycle sends the other
        // 500; starting over would break the peer's frame boundaries.
        const int remaining = static_cast<int>(bytes.size()) - outgoingIssued;
        const int piece = std::min(remaining, race::kMaxFrame);
        const int written = sendBytes(bytes.data() + outgoingIssued, piece, 0);
        if (written < 0) return; // stays at the front; tried again next cycle
        outgoingIssued += written;
        if (outgoingIssued < static_cast<int>(bytes.size())) return;
        outgoing.pop_front();
        outgoingIssued = 0;
    }
}

// ---- game thread ----

void TCPSocket::onUIThreadReceiveMessage(const TsMessage& message) {
    Delegate* target = delegate;
    if (!target) return;
    // A connection that has ended has nothing more to hand over: its pump stops before the delegate hears of it.
    if (message.type == TsMessage::MSG_CLOSE || message.type == TsMessage::MSG_ERROR) threadHelper->unscheduleUpdate();
    const bool nested = dispatching;
    dispatching = true;
    switch (message.type) {
    case TsMessage::MSG_OPEN:
        target->onOpen(this);
        break;
    case TsMessage::MSG_DATA:
        target->onMessage(this, message.data);
        break;
    case TsMessage::MSG_ERROR:
        target->onError(this, ErrorCode::CONNECTION_FAILURE);
        break;
    case TsMessage::MSG_CLOSE:
        // Both places that post MSG_CLOSE have asked the worker to quit, so this waits just for
        // its last cycle to end, and the delegate hears of the close with the worker gone.
        threadHelper->joinSubThread();
        target->onClose(this);
        break;
    default:
        break;
    }
    dispatching = nested;
}
