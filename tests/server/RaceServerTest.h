#pragma once

// The race server in the test process beside the API server, on the same clock: the test steps the time and
// drives the race server's loop; raw sockets play the game's side of the race connection.
#include "RaceServer.h"
#include "RecentPeers.h"
#include "ServerTest.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace racetest {

// A payload under construction, little-endian.
struct Bytes {
    std::vector<uint8_t> data;
    template <class T> Bytes& put(T v) {
        const size_t at = data.size();
        data.resize(at + sizeof v);
        std::memcpy(data.data() + at, &v, sizeof v);
        return *this;
    }
    Bytes& i16(int16_t v) { return put(v); }
    Bytes& i32(int32_t v) { return put(v); }
    Bytes& i64(int64_t v) { return put(v); }
    Bytes& f32(float v) { return put(v); }
    Bytes& str(const std::string& s) {
        put(static_cast<int32_t>(s.size()));
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
};

// A received frame's payload, read in order (a read past the end fails the test and gives 0).
struct Payload {
    int16_t opcode = 0;
    std::vector<uint8_t> bytes;
    int64_t at = 0; // the test clock when it arrived
    size_t pos = 0;
    template <class T> T get() {
        T v{};
        EXPECT_LE(pos + sizeof v, bytes.size()) << "payload of " << opcode << " too short";
        if (pos + sizeof v > bytes.size()) return v;
        std::memcpy(&v, bytes.data() + pos, sizeof v);
        pos += sizeof v;
        return v;
    }
    int32_t i32() { return get<int32_t>(); }
    int64_t i64() { return get<int64_t>(); }
    float f32() { return get<float>(); }
    std::string str() {
        const int32_t n = i32();
        if (n <= 0 || pos + n > bytes.size()) return {};
        std::string s(reinterpret_cast<const char*>(bytes.data()) + pos, n);
        pos += n;
        return s;
    }
    bool atEnd() const { return pos == bytes.size(); }
};

struct Player {
    int64_t memberUID = 0;
    std::string nickName;
    int32_t look[7] = {};
    int32_t lineNumber = 0;
    static Player read(Payload& p) {
        Player e;
        e.memberUID = p.i64();
        e.nickName = p.str();
        for (int32_t& id : e.look) id = p.i32();
        e.lineNumber = p.i32();
        return e;
    }
};

struct Position {
    int64_t memberUID;
    int32_t distance;
    float speed;
    int64_t targetTime;
};

struct Result {
    int64_t memberUID;
    int32_t rank;
    int64_t record;
    int32_t isTrackRecord, rewardGold, rewardAddGold;
};

// The game's side of one race connection, on a plain socket.
class RaceClient {
public:
    ~RaceClient() { close(); }

    // Connects from `from` (any 127.x.y.z address is this machine), false when it cannot.
    bool connect(int port, const char* from = "127.0.0.1") {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (_fd < 0) return false;
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        if (::bind(_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return false;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        if (::connect(_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return false;
        int one = 1;
        ::setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return true;
    }
    void close() {
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
    }
    int fd() const { return _fd; }

    void sendRaw(const std::vector<uint8_t>& bytes) {
        if (_fd >= 0) (void)!::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    void send(int16_t opcode, const Bytes& payload) {
        Bytes frame;
        frame.i16(opcode).i16(static_cast<int16_t>(payload.data.size() + 4));
        frame.data.insert(frame.data.end(), payload.data.begin(), payload.data.end());
        sendRaw(frame.data);
    }
    void heartBeat(int64_t uid) { send(1, Bytes().i64(uid)); }
    void login(int64_t uid, int32_t arena) { send(1001, Bytes().i64(uid).i32(arena)); }
    void createRoom(int64_t uid, int32_t arena, const std::string& name) {
        send(1002, Bytes().i64(uid).i32(arena).str(name));
    }
    void joinRoom(int64_t uid, const std::string& name) { send(1003, Bytes().i64(uid).str(name)); }
    void run(int64_t uid, int32_t distance, float speed, int64_t time) {
        send(1004, Bytes().i64(uid).i32(distance).f32(speed).i64(time));
    }
    void booster(int64_t uid) { send(1028, Bytes().i64(uid)); }

    // Takes in what has arrived, without waiting.
    void drain(int64_t now) {
        if (_fd < 0) return;
        uint8_t chunk[4096];
        for (;;) {
            const ssize_t n = ::recv(_fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n == 0) {
                _peerClosed = true;
                close();
                break;
            }
            if (n < 0) break;
            _pending.insert(_pending.end(), chunk, chunk + n);
        }
        while (_pending.size() >= 4) {
            int16_t opcode, length;
            std::memcpy(&opcode, _pending.data(), 2);
            std::memcpy(&length, _pending.data() + 2, 2);
            ASSERT_GE(length, 4);
            if (_pending.size() < static_cast<size_t>(length)) break;
            Payload p;
            p.opcode = opcode;
            p.bytes.assign(_pending.begin() + 4, _pending.begin() + length);
            p.at = now;
            _pending.erase(_pending.begin(), _pending.begin() + length);
            arrivals.push_back(now);
            frames.push_back(std::move(p));
        }
    }
    bool peerClosed() const { return _peerClosed; }

    bool has(int16_t opcode) const {
        for (const auto& f : frames)
            if (f.opcode == opcode) return true;
        return false;
    }
    size_t count(int16_t opcode) const {
        size_t n = 0;
        for (const auto& f : frames) n += f.opcode == opcode;
        return n;
    }
    // The first waiting frame of that opcode, taken out (the others stay).
    std::optional<Payload> take(int16_t opcode) {
        for (auto it = frames.begin(); it != frames.end(); ++it)
            if (it->opcode == opcode) {
                Payload p = std::move(*it);
                frames.erase(it);
                return p;
            }
        return std::nullopt;
    }
    // The latest frame of that opcode; every one of them is taken out.
    std::optional<Payload> takeLatest(int16_t opcode) {
        std::optional<Payload> latest;
        while (auto p = take(opcode)) latest = std::move(p);
        return latest;
    }
    void forget() { frames.clear(); }

    // The most frames that arrived within any one second of the test clock.
    size_t busiestSecond() const {
        size_t most = 0;
        for (size_t i = 0, j = 0; i < arrivals.size(); ++i) {
            while (arrivals[i] - arrivals[j] >= 1000) ++j;
            most = std::max(most, i - j + 1);
        }
        return most;
    }

    std::deque<Payload> frames;
    std::vector<int64_t> arrivals;

private:
    int _fd = -1;
    std::vector<uint8_t> _pending;
    bool _peerClosed = false;
};

std::vector<Position> readRuns(Payload& p);
std::vector<Result> readResults(Payload& p, int32_t& questID);

} // namespace racetest

class RaceServerTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // A store this run does not have (PostgreSQL) skips the test; nothing of it is set up then.
        if (HasFatalFailure() || IsSkipped()) return;
        service->setRecentPeers(&peers);
        options.room.roomWaitMs = 2000;
        options.room.readyMs = 1000;
        options.room.finishWindowMs = 3000;
        options.room.resultsLingerMs = 2000;
        options.seed = 7;
        startRace();
    }
    void TearDown() override {
        clients.clear();
        race.reset();
        ServerTest::TearDown();
    }
    void startRace() {
        race = std::make_unique<server::RaceServer>(*store, tables, peers, options, [this] { return now.load(); });
        ASSERT_TRUE(race->listen("127.0.0.1", 0));
    }

    racetest::RaceClient& connect(const char* from = "127.0.0.1") {
        clients.push_back(std::make_unique<racetest::RaceClient>());
        EXPECT_TRUE(clients.back()->connect(race->port(), from));
        return *clients.back();
    }

    // Runs the server and reads every client until `done` holds (false when it never does, within a few seconds
    // of waiting for the sockets; the test clock does not move).
    bool pumpUntil(const std::function<bool()>& done) {
        for (int round = 0; round < 4000; ++round) {
            race->poll();
            for (auto& c : clients) c->drain(now);
            if (done()) return true;
            settle(1);
        }
        return false;
    }
    // Runs the server until nothing more arrives for a moment.
    void pump() {
        for (int quiet = 0; quiet < 3;) {
            race->poll();
            const size_t before = received();
            for (auto& c : clients) c->drain(now);
            quiet = received() == before ? quiet + 1 : 0;
            if (quiet) settle(1);
        }
    }
    // Moves the clock in steps, pumping at each, calling `each` (the players' frame) before every pump.
    void advance(int64_t ms, int64_t step = 50, const std::function<void()>& each = {}) {
        for (int64_t done = 0; done < ms; done += step) {
            now += std::min(step, ms - done);
            if (each) each();
            pump();
        }
    }

    // Moves the clock like advance until `done` holds; false when it has not within `ms`.
    bool advanceUntil(const std::function<bool()>& done, int64_t ms, int64_t step = 50,
                      const std::function<void()>& each = {}) {
        for (int64_t waited = 0; waited < ms; waited += step) {
            if (done()) return true;
            advance(step, step, each);
        }
        return done();
    }

    // A member ready to race: logged in through the API (which vouches for his address) and registered.
    int64_t racer(const std::string& device, const std::string& nickname) { return registeredMember(device, nickname); }

    // Connects, logs in to the arena by random matching and waits for the room.
    racetest::RaceClient& enter(int64_t uid, int32_t arena) {
        auto& c = connect();
        EXPECT_TRUE(pumpUntil([&] { return c.has(2001); }));
        c.login(uid, arena);
        EXPECT_TRUE(pumpUntil([&] { return c.has(2020) || c.has(4000); }));
        return c;
    }

    size_t received() const {
        size_t n = 0;
        for (auto& c : clients) n += c->arrivals.size();
        return n;
    }
    void settle(int ms) {
        std::vector<pollfd> fds;
        for (auto& c : clients)
            if (c->fd() >= 0) fds.push_back({c->fd(), POLLIN, 0});
        ::poll(fds.data(), fds.size(), ms); // waits for the sockets, not for the clock
    }

    server::RecentPeers peers;
    server::RaceServerOptions options;
    std::unique_ptr<server::RaceServer> race;
    std::vector<std::unique_ptr<racetest::RaceClient>> clients;
};
