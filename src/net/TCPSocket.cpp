#include "net/TCPSocket.h"

#include "net/RaceMessages.h"
#include "net/TcpManager.h"
#include "net/TsThreadHelper.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

namespace {

constexpr int kPollSliceMs = 50;
// How long the worker waits for the server to take the connection before it reports a failure.
constexpr auto kConnectTimeout = std::chrono::seconds(10);

} // namespace

TCPSocket::TCPSocket() = default;

TCPSocket::~TCPSocket() {
    // The owner is tearing the connection down: nobody is told about it any more.
    delegate = nullptr;
    close();
    if (threadHelper) threadHelper->release();
    threadHelper = nullptr;
    delete[] frameBuffer;
    delete[] bodyBuffer;
}

bool TCPSocket::init(const Delegate& target, const std::string& url) {
    delegate = const_cast<Delegate*>(&target);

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

    frameBuffer = new char[race::kMaxFrame]();
    bodyBuffer = new char[race::kMaxFrame]();
    threadHelper = new TsThreadHelper(this);
    try {
        threadHelper->createThread(*this);
    } catch (const std::system_error&) {
        return false;
    }
    closeRequested = false;
    return true;
}

void TCPSocket::send(short opcode, const char* payload, short length) {
    if (readyState.load() != OPEN || !threadHelper) return;
    if (TcpManager::getInstance()->getIsOnClose()) return;
    if (length < 0 || length > race::kMaxFrame - race::kHeaderSize) return;

    auto* data = new Data();
    data->len = length + race::kHeaderSize;
    data->bytes = new char[data->len];
    const short total = static_cast<short>(data->len);
    std::memcpy(data->bytes, &opcode, 2);
    std::memcpy(data->bytes + 2, &total, 2);
    if (length > 0) std::memcpy(data->bytes + race::kHeaderSize, payload, static_cast<size_t>(length));
    threadHelper->sendMessageToSubThread(new TsMessage(TsMessage::MSG_SEND, data));
}

void TCPSocket::close() {
    if (closeRequested) return;
    closeRequested = true;
    if (threadHelper) {
        threadHelper->unscheduleUpdate();
        threadHelper->quitSubThread();
    }
    int state = readyState.load();
    do {
        if (state == CLOSING || state == CLOSED) return;
    } while (!readyState.compare_exchange_weak(state, CLOSED));
    if (delegate) delegate->onClose(this); // may delete this socket: nothing after this line
}

// ---- worker ----

bool TCPSocket::connectToHost() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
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
    sockaddr_in address = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
    ::freeaddrinfo(found);
    address.sin_port = htons(static_cast<uint16_t>(port));

    // The connect waits in slices so that a close from the game thread is seen while it waits.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        lastError = errno;
        if (getError()) return false;
        const auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
        for (;;) {
            if (threadHelper->isQuitting() || std::chrono::steady_clock::now() > deadline) return false;
            pollfd entry{fd, POLLOUT, 0};
            const int ready = ::poll(&entry, 1, kPollSliceMs);
            if (ready < 0 && errno != EINTR) return false;
            if (ready > 0) break;
        }
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return false;
    }

    linger lingerOption{1, 500};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &lingerOption, sizeof lingerOption);
    return true;
}

void TCPSocket::onSubThreadStarted() {
    if (connectToHost()) return;
    const int fd = socketDescriptor.exchange(-1);
    if (fd >= 0) ::close(fd);
    int expected = CONNECTING;
    readyState.compare_exchange_strong(expected, CLOSING);
    threadHelper->sendMessageToUIThread(new TsMessage(TsMessage::MSG_ERROR, nullptr));
}

bool TCPSocket::onSubThreadLoop() {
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
    case Reason::Opened: {
        int expected = CONNECTING;
        if (readyState.compare_exchange_strong(expected, OPEN))
            threadHelper->sendMessageToUIThread(new TsMessage(TsMessage::MSG_OPEN, nullptr));
        break;
    }
    case Reason::PollFailed:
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
    const int readable = status();
    if (readable < 0) return Reason::PollFailed;
    if (readable > 0) return Reason::Readable;
    std::lock_guard<std::mutex> lock(threadHelper->sendQueueLock);
    return threadHelper->sendQueue.empty() ? Reason::None : Reason::Writable;
}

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
        if (got == 0) return -1;
        lastError = errno;
        if ((errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) && waitFor(POLLIN)) continue;
        return -1;
    }
    return done;
}

// Writes until `count` bytes are out. When the peer takes nothing for one poll slice the bytes written so far
// are returned, so the send lock is never held for long; a failed write gives a negative value.
int TCPSocket::sendBytes(char* bytes, int count, int flags) {
    int done = 0;
    while (done < count) {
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
        pollfd entry{socketDescriptor.load(), POLLOUT, 0};
        if (::poll(&entry, 1, kPollSliceMs) <= 0) return done;
    }
    return done;
}

void TCPSocket::postClosed() {
    if (readyState.exchange(CLOSED) != CLOSED)
        threadHelper->sendMessageToUIThread(new TsMessage(TsMessage::MSG_CLOSE, nullptr));
}

void TCPSocket::receivePacket() {
    const race::FrameResult result =
        race::receiveFrame([this](char* into, int count) { return receiveBytes(into, count, 0); }, frameBuffer,
                           bodyBuffer, receivedOpcode, receivedLength);
    if (result == race::FrameResult::Close) {
        threadHelper->quitSubThread();
        postClosed();
        return;
    }
    if (result == race::FrameResult::Dropped) return;

    auto* data = new Data();
    data->len = receivedLength;
    data->bytes = new char[data->len];
    std::memcpy(data->bytes, frameBuffer, static_cast<size_t>(data->len));
    threadHelper->sendMessageToUIThread(new TsMessage(TsMessage::MSG_DATA, data));
    std::memset(frameBuffer, 0, race::kHeaderSize);
}

void TCPSocket::flushSendQueue() {
    std::lock_guard<std::mutex> lock(threadHelper->sendQueueLock);
    std::deque<TsMessage*>& queue = threadHelper->sendQueue;
    while (!queue.empty()) {
        TsMessage* message = queue.front();
        if (message->type == TsMessage::MSG_SEND && message->data) {
            Data* data = message->data;
            const int remaining = data->len - data->issued;
            const int piece =
                remaining < static_cast<int>(sizeof sendBuffer) ? remaining : static_cast<int>(sizeof sendBuffer);
            std::memcpy(sendBuffer, data->bytes + data->issued, static_cast<size_t>(piece));
            const int written = sendBytes(sendBuffer, piece, 0);
            if (written < 0) return; // stays at the front; tried again next cycle
            data->issued += written;
            if (data->issued < data->len) return;
        }
        queue.pop_front();
        delete message;
    }
}

// ---- game thread ----

void TCPSocket::onUIThreadReceiveMessage(TsMessage* message) {
    Delegate* target = delegate;
    if (!target) return;
    // The delegate may delete this socket in onClose or onError: nothing of it is touched afterwards.
    switch (message->type) {
    case TsMessage::MSG_OPEN:
        target->onOpen(this);
        break;
    case TsMessage::MSG_DATA:
        if (message->data) target->onMessage(this, *message->data);
        break;
    case TsMessage::MSG_ERROR:
        target->onError(this, ErrorCode::CONNECTION_FAILURE);
        break;
    case TsMessage::MSG_CLOSE:
        threadHelper->joinSubThread();
        target->onClose(this);
        break;
    default:
        break;
    }
}
