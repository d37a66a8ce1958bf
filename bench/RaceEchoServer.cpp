// The baseline for the race server's load bench: the race server's fan-out without its game. One thread, the
// race server's framing (int16 opcode, int16 whole-frame length, little-endian, 4 to 2048 bytes; anything
// else closes the connection). Each connection is greeted with 2001. Connections form rooms of 8 in the
// order they were accepted; every member gets a position frame (2023) with the room's 8 entries (each the
// latest run report, 1004, its runner sent) five times a second, timed as the race server times its rooms.
// The other frames the race server sends are sent alike: a heartbeat (1) is answered with one, a booster
// (1028) goes to the room's other members (as 2028). Nothing is checked or timed beyond that: no admission, rules,
// ranks or results. As from the race server, the target time of the position entries is the broadcast's
// scheduled moment plus 200 ms, the scheduled moments being whole milliseconds of the system clock, so a
// client can tell how late each broadcast arrived.
//
//   race_echo_server [--port N]   (0 picks a free port; the port is printed either way)
#include <boost/asio.hpp>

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

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(asio::ip::tcp::socket socket, std::shared_ptr<Group> group, int slot, Broadcasts& broadcasts)
        : socket_(std::move(socket)), group_(std::move(group)), slot_(slot), broadcasts_(broadcasts) {}

    void start();
    void send(const char* bytes, size_t count);
    Runner runner;

private:
    void read();
    void consume(size_t received);
    void write();
    void close();

    asio::ip::tcp::socket socket_;
    std::shared_ptr<Group> group_;
    int slot_;
    Broadcasts& broadcasts_;
    std::array<char, 2 * kMaxFrame> in_{};
    size_t kept_ = 0;                     // bytes of an unfinished frame at the front of in_
    std::vector<char> writing_, waiting_; // the bytes on their way, and those queued behind them
    bool closed_ = false;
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

void Connection::start() {
    boost::system::error_code ignored;
    socket_.non_blocking(true, ignored);
    std::vector<char> greeting;
    putHeader(greeting, kGreeting, 0);
    send(greeting.data(), greeting.size());
    read();
}

void Connection::read() {
    socket_.async_read_some(asio::buffer(in_.data() + kept_, in_.size() - kept_),
                            [self = shared_from_this()](const boost::system::error_code& error, size_t received) {
                                if (error) return self->close();
                                self->consume(received);
                                self->broadcasts_.catchUp();
                                if (!self->closed_) self->read();
                            });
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
            put<int64_t>(reply, std::chrono::duration_cast<std::chrono::milliseconds>(SystemClock::now().time_since_epoch())
                                    .count());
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

// Writes at once on the non-blocking socket; what the kernel does not take waits for an asynchronous write,
// and everything sent meanwhile queues behind it.
void Connection::send(const char* bytes, size_t count) {
    if (closed_) return;
    if (writing_.empty()) {
        boost::system::error_code error;
        const size_t written = socket_.write_some(asio::buffer(bytes, count), error);
        if (error && error != asio::error::would_block) return close();
        if (written == count) return;
        bytes += written, count -= written;
    }
    waiting_.insert(waiting_.end(), bytes, bytes + count);
    if (writing_.empty()) write();
}

void Connection::write() {
    writing_.swap(waiting_);
    asio::async_write(socket_, asio::buffer(writing_),
                      [self = shared_from_this()](const boost::system::error_code& error, size_t) {
                          self->writing_.clear();
                          if (error) return self->close();
                          if (!self->waiting_.empty()) self->write();
                      });
}

void Connection::close() {
    if (closed_) return;
    closed_ = true;
    boost::system::error_code ignored;
    socket_.close(ignored);
    group_->leave(slot_);
}

class Server {
public:
    Server(asio::io_context& io, uint16_t port)
        : acceptor_(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port)), broadcasts_(io) {}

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
        auto connection = std::make_shared<Connection>(std::move(socket), group_, group_->nextSlot(), broadcasts_);
        group_->add(connection);
        connection->start();
    }

    asio::ip::tcp::acceptor acceptor_;
    Broadcasts broadcasts_;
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
