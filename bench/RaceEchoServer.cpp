// The baseline for the race server's load bench: the race server's fan-out without its game. One thread, the
// race server's framing (int16 opcode, int16 whole-frame length, little-endian, 4 to 2048 bytes; anything
// else closes the connection). Each connection is greeted with 2001. Connections form rooms of 8 in the
// order they were accepted; every member gets a position frame (2023) with the room's 8 entries (each the
// latest run report, 1004, its runner sent) five times a second, timed as the race server times its rooms.
// The other frames the race server sends are sent alike: a heartbeat (1) is answered with one, a booster
// (1028) goes to the room's other members (as 2028). Nothing is checked or timed beyond that: no admission, rules,
// ranks or results. As from the race server, the target time of the position entries is the broadcast's
// scheduled moment plus 200 ms, the scheduled moments being whole milliseconds of the system clock, so a
// client can tell how late each broadcast arrived. The sockets are read and written as the race server does
// it: every socket in one edge-triggered epoll set of its own that the loop waits on, one receive per arrival.
//
//   race_echo_server [--port N]   (0 picks a free port; the port is printed either way)
#include <boost/asio.hpp>

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <queue>
#include <string>
#include <vector>

namespace {

namespace asio = boost::asio;

using SystemClock = std::chrono::system_clock;

constexpr int kHeader = 4, kMaxFrame = 2048, kGroupSize = 8;
constexpr int16_t kHeartBeat = 1, kRunReport = 1004, kBooster = 1028, kGreeting = 2001, kPositions = 2023,
                  kBoosterOther = 2028;
constexpr auto kBroadcastPeriod = std::chrono::milliseconds(200);
constexpr int64_t kTargetLeadMs = 200;

template <typename T> void put(std::vector<char>& out, T value) {
    const char* bytes = reinterpret_cast<const char*>(&value); // the machine is little-endian, as the wire
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

template <typename T> T get(const char* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

void putHeader(std::vector<char>& out, int16_t opcode, int payload) {
    put<int16_t>(out, opcode);
    put<int16_t>(out, static_cast<int16_t>(kHeader + payload));
}

// What a group's position frame says about one member: the latest report it sent.
struct Runner {
    int64_t memberUID = 0;
    int32_t distance = 0;
    float speed = 0;
};

class Group;
class Broadcasts;
class Sockets;

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(int fd, std::shared_ptr<Group> group, int slot, Broadcasts& broadcasts, Sockets& sockets)
        : fd_(fd), group_(std::move(group)), slot_(slot), broadcasts_(broadcasts), sockets_(sockets) {}
    ~Connection() {
        if (!closed_) ::close(fd_);
    }

    void start();
    void send(const char* bytes, size_t count);
    void readable();
    void writable();
    bool closed() const { return closed_; }
    Runner runner;

private:
    void consume(size_t received);
    void close();

    int fd_;
    std::shared_ptr<Group> group_;
    int slot_;
    Broadcasts& broadcasts_;
    Sockets& sockets_;
    std::array<char, 2 * kMaxFrame> in_{};
    size_t kept_ = 0;           // bytes of an unfinished frame at the front of in_
    std::vector<char> waiting_; // what the socket did not take yet
    bool watchingWrites_ = false, closed_ = false;
};

// The epoll set of every connection's socket, edge-triggered and registered once; the loop waits on it as on
// any descriptor. A connection closed during a round is kept until the round is over.
class Sockets {
public:
    explicit Sockets(asio::io_context& io, Broadcasts& broadcasts)
        : set_(io, ::epoll_create1(EPOLL_CLOEXEC)), broadcasts_(broadcasts) {}

    bool watch(int fd, Connection* c, int change, uint32_t events) {
        epoll_event e{};
        e.events = events | EPOLLET;
        e.data.ptr = c;
        return ::epoll_ctl(set_.native_handle(), change, fd, &e) == 0;
    }
    void closedThisRound(std::shared_ptr<Connection> c) { closed_.push_back(std::move(c)); }
    void run();

private:
    asio::posix::stream_descriptor set_;
    Broadcasts& broadcasts_;
    std::vector<std::shared_ptr<Connection>> closed_;
};

class Group {
public:
    int nextSlot() const { return static_cast<int>(members_.size()); }
    void add(std::shared_ptr<Connection> member) { members_.push_back(std::move(member)); }
    bool full() const { return members_.size() == kGroupSize; }
    void leave(int slot) { members_[slot].reset(); }
    // A frame to every member but one.
    void toOthers(int slot, const char* bytes, size_t count) {
        for (size_t i = 0; i < members_.size(); ++i)
            if (static_cast<int>(i) != slot && members_[i]) members_[i]->send(bytes, count);
    }

    // The positions of the broadcast scheduled at `at`; false once everybody has left (the group ends).
    bool broadcast(SystemClock::time_point at) {
        const int64_t target =
            std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count() + kTargetLeadMs;
        frame_.clear();
        putHeader(frame_, kPositions, 4 + kGroupSize * 24);
        put<int32_t>(frame_, kGroupSize);
        bool anyone = false;
        for (int slot = 0; slot < kGroupSize; ++slot) {
            Runner r;
            if (slot < static_cast<int>(members_.size()) && members_[slot]) r = members_[slot]->runner, anyone = true;
            put<int64_t>(frame_, r.memberUID);
            put<int32_t>(frame_, r.distance);
            put<float>(frame_, r.speed);
            put<int64_t>(frame_, target);
        }
        for (auto& member : members_)
            if (member) member->send(frame_.data(), frame_.size());
        return anyone || !full();
    }

private:
    std::vector<std::shared_ptr<Connection>> members_;
    std::vector<char> frame_;
};

// Every group's broadcasts on one timer, in time order, as the race server times its rooms: a group's
// first broadcast is put off by its own fraction of the period (the golden ratio spreads any run of
// groups), so groups made together do not all send at once; and what has fallen due runs after every read
// too, since under load the ready reads would otherwise all run before the timer's turn.
class Broadcasts {
public:
    explicit Broadcasts(asio::io_context& io) : timer_(io) {}

    void add(std::shared_ptr<Group> group) {
        const double spread = std::fmod(static_cast<double>(added_++) * 0.6180339887, 1.0);
        const auto phase = std::chrono::milliseconds(static_cast<int64_t>(spread * kBroadcastPeriod.count()));
        due_.push({std::chrono::ceil<std::chrono::milliseconds>(SystemClock::now()) + phase, std::move(group)});
        arm();
    }
    void catchUp() {
        if (!due_.empty() && due_.top().at <= SystemClock::now()) run();
    }

private:
    struct Due {
        SystemClock::time_point at;
        std::shared_ptr<Group> group;
        bool operator>(const Due& other) const { return at > other.at; }
    };

    void run() {
        const auto now = SystemClock::now();
        while (!due_.empty() && due_.top().at <= now) {
            Due d = due_.top();
            due_.pop();
            if (d.group->broadcast(d.at)) due_.push({d.at + kBroadcastPeriod, std::move(d.group)});
        }
        arm();
    }
    void arm() {
        if (due_.empty() || due_.top().at >= armedFor_) return;
        armedFor_ = due_.top().at;
        timer_.expires_at(armedFor_);
        timer_.async_wait([this](const boost::system::error_code& error) {
            if (error) return; // set again for an earlier moment
            armedFor_ = SystemClock::time_point::max();
            run();
        });
    }

    asio::system_timer timer_;
    SystemClock::time_point armedFor_ = SystemClock::time_point::max();
    std::priority_queue<Due, std::vector<Due>, std::greater<Due>> due_;
    uint64_t added_ = 0;
};

void Sockets::run() {
    set_.async_wait(asio::posix::stream_descriptor::wait_read, [this](const boost::system::error_code& error) {
        if (error) return;
        std::array<epoll_event, 256> ready;
        const int n = ::epoll_wait(set_.native_handle(), ready.data(), static_cast<int>(ready.size()), 0);
        for (int i = 0; i < n; ++i) {
            auto* c = static_cast<Connection*>(ready[i].data.ptr);
            if (!c->closed() && (ready[i].events & EPOLLOUT)) c->writable();
            if (!c->closed() && (ready[i].events & (EPOLLIN | EPOLLERR | EPOLLHUP))) c->readable();
            broadcasts_.catchUp();
        }
        closed_.clear();
        run();
    });
}

void Connection::start() {
    if (::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK) != 0 ||
        !sockets_.watch(fd_, this, EPOLL_CTL_ADD, EPOLLIN))
        return close();
    std::vector<char> greeting;
    putHeader(greeting, kGreeting, 0);
    send(greeting.data(), greeting.size());
}

// Reads until the socket is empty (an edge-triggered set tells of it only once).
void Connection::readable() {
    for (;;) {
        const size_t space = in_.size() - kept_;
        const ssize_t received = ::recv(fd_, in_.data() + kept_, space, 0);
        if (received < 0 && errno == EINTR) continue;
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (received <= 0) return close();
        consume(static_cast<size_t>(received));
        if (closed_ || static_cast<size_t>(received) < space) return;
    }
}

// Takes the whole frames of the buffer and keeps the unfinished rest at its front: a run report is kept for
// the next broadcast, a heartbeat answered, a booster passed to the room, anything else dropped.
void Connection::consume(size_t received) {
    const size_t end = kept_ + received;
    size_t at = 0;
    std::vector<char> reply;
    while (end - at >= kHeader) {
        const char* frame = in_.data() + at;
        const int length = get<int16_t>(frame + 2);
        if (length < kHeader || length > kMaxFrame) return close();
        if (end - at < static_cast<size_t>(length)) break;
        const int16_t opcode = get<int16_t>(frame);
        if (length >= kHeader + 8) runner.memberUID = get<int64_t>(frame + kHeader);
        if (opcode == kRunReport && length >= kHeader + 16) {
            runner.distance = get<int32_t>(frame + kHeader + 8);
            runner.speed = get<float>(frame + kHeader + 12);
        } else if (opcode == kHeartBeat) {
            putHeader(reply, kHeartBeat, 8);
            put<int64_t>(
                reply,
                std::chrono::duration_cast<std::chrono::milliseconds>(SystemClock::now().time_since_epoch()).count());
        } else if (opcode == kBooster) {
            std::vector<char> booster;
            putHeader(booster, kBoosterOther, 8);
            put<int64_t>(booster, runner.memberUID);
            group_->toOthers(slot_, booster.data(), booster.size());
        }
        at += length;
    }
    if (!reply.empty()) send(reply.data(), reply.size());
    if (closed_) return;
    kept_ = end - at;
    std::memmove(in_.data(), in_.data() + at, kept_);
}

// Writes at once on the non-blocking socket; what the kernel does not take waits for the socket to drain,
// and everything sent meanwhile queues behind it.
void Connection::send(const char* bytes, size_t count) {
    if (closed_) return;
    if (waiting_.empty()) {
        const ssize_t written = ::send(fd_, bytes, count, MSG_NOSIGNAL);
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return close();
        if (written == static_cast<ssize_t>(count)) return;
        if (written > 0) bytes += written, count -= static_cast<size_t>(written);
    }
    waiting_.insert(waiting_.end(), bytes, bytes + count);
    if (!watchingWrites_) watchingWrites_ = sockets_.watch(fd_, this, EPOLL_CTL_MOD, EPOLLIN | EPOLLOUT);
}

void Connection::writable() {
    while (!waiting_.empty()) {
        const ssize_t written = ::send(fd_, waiting_.data(), waiting_.size(), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (written < 0) return close();
        waiting_.erase(waiting_.begin(), waiting_.begin() + written);
    }
    if (watchingWrites_) watchingWrites_ = !sockets_.watch(fd_, this, EPOLL_CTL_MOD, EPOLLIN);
}

void Connection::close() {
    if (closed_) return;
    closed_ = true;
    ::close(fd_); // which takes it out of the set too
    if (group_) {
        // The group may hold the last reference to this connection: keep it until the round is over.
        if (auto self = weak_from_this().lock()) sockets_.closedThisRound(std::move(self));
        group_->leave(slot_);
    }
}

class Server {
public:
    Server(asio::io_context& io, uint16_t port)
        : acceptor_(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port)), broadcasts_(io),
          sockets_(io, broadcasts_) {
        sockets_.run();
    }

    uint16_t port() const { return acceptor_.local_endpoint().port(); }

    void accept() {
        acceptor_.async_accept([this](const boost::system::error_code& error, asio::ip::tcp::socket socket) {
            if (!error) join(std::move(socket));
            accept();
        });
    }

private:
    void join(asio::ip::tcp::socket socket) {
        boost::system::error_code ignored;
        socket.set_option(asio::ip::tcp::no_delay(true), ignored);
        if (!group_ || group_->full()) {
            group_ = std::make_shared<Group>();
            broadcasts_.add(group_);
        }
        // The connection holds its group and the group its members until they close.
        boost::system::error_code error;
        const int fd = socket.release(error);
        if (error) return;
        auto connection = std::make_shared<Connection>(fd, group_, group_->nextSlot(), broadcasts_, sockets_);
        group_->add(connection);
        connection->start();
    }

    asio::ip::tcp::acceptor acceptor_;
    Broadcasts broadcasts_;
    Sockets sockets_;
    std::shared_ptr<Group> group_;
};

} // namespace

int main(int argc, char** argv) {
    long port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        char* end = nullptr;
        if (flag == "--port" && i + 1 < argc) port = std::strtol(argv[++i], &end, 10);
        if (flag != "--port" || !end || *end || port < 0 || port > 65535) {
            std::fprintf(stderr, "usage: race_echo_server [--port N]   (0 picks a free port)\n");
            return 2;
        }
    }
    try {
        asio::io_context io(1);
        Server server(io, static_cast<uint16_t>(port));
        server.accept();
        std::printf("race_echo_server: tcp://127.0.0.1:%u\n", server.port());
        std::fflush(stdout);
        asio::signal_set signals(io, SIGINT, SIGTERM);
        signals.async_wait([&](const boost::system::error_code&, int) { io.stop(); });
        io.run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "race_echo_server: %s\n", error.what());
        return 1;
    }
    return 0;
}
