// The race server's network side: the listening socket, one session per connection with its frame budget,
// the timed steps of the rooms, and a store thread for entry fees and results.
#include "RaceServer.h"

#include "AddressCrowd.h"
#include "Log.h"
#include "Metrics.h"
#include "RaceProtocol.h"
#include "Rules.h"
#include "Transaction.h"
#include "WaitingLine.h"

#include <boost/asio.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <queue>
#include <random>
#include <thread>
#include <unordered_map>

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server {

namespace asio = boost::asio;

using namespace race;
using asio::ip::tcp;

namespace {

// What a refused race login reads (the game shows it in a popup and goes back to the menu).
namespace say {
constexpr const char* kNotVerified = "로그인 정보를 확인할 수 없습니다.\n게임을 다시 시작해 주세요.";
constexpr const char* kNoArena = "존재하지 않는 경기장입니다.";
constexpr const char* kNotEnoughGold = "경기장 입장에 필요한\n골드가 부족합니다.";
constexpr const char* kBadRoomName = "방 이름을 확인해 주세요.";
constexpr const char* kRoomNameTaken = "이미 사용 중인 방 이름입니다.";
constexpr const char* kNoRoom = "방을 찾을 수 없습니다.";
constexpr const char* kRoomClosed = "이미 경기가 시작되었거나 방이 가득 찼습니다.";
constexpr const char* kTooLate = "경기가 이미 시작되었습니다.\n다시 입장해 주세요.";
constexpr const char* kStorageFailed = "일시적인 오류입니다.\n잠시 후 다시 시도해 주세요.";
constexpr const char* kBusy = "경기 서버가 혼잡합니다.\n잠시 후 다시 시도해 주세요.";
} // namespace say

constexpr size_t kMaxRoomNameBytes = 64;
constexpr int64_t kSweepMs = 1000;
constexpr int64_t kAcceptRetryMs = 100;
constexpr double kAcceptBurstMs = 4;                                     // see accept()
constexpr size_t kWaitingBuffer = 256, kFullBuffer = 2 * kMaxFrameBytes; // a session's input, see Session::in

// Work for the store, in order, on a thread of its own; each job's answer is posted back to the loop.
class StoreWorker {
public:
    StoreWorker() : _thread([this] { run(); }) {}
    ~StoreWorker() { stop(); }
    // After the thread has ended (the server is stopping) a job runs at once on the caller's thread: a fee
    // given back while stopping is still given back.
    void post(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> hold(_lock);
            if (!_ended) {
                _jobs.push_back(std::move(job));
                _wake.notify_one();
                return;
            }
        }
        job();
    }
    // Runs what is queued (results must not be lost), then ends.
    void stop() {
        {
            std::lock_guard<std::mutex> hold(_lock);
            _stopping = true;
        }
        _wake.notify_one();
        if (_thread.joinable()) _thread.join();
    }

private:
    void run() {
        std::unique_lock<std::mutex> hold(_lock);
        for (;;) {
            _wake.wait(hold, [this] { return _stopping || !_jobs.empty(); });
            if (_jobs.empty()) {
                _ended = true;
                return;
            }
            auto job = std::move(_jobs.front());
            _jobs.pop_front();
            hold.unlock();
            job();
            hold.lock();
        }
    }
    std::mutex _lock;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    bool _stopping = false, _ended = false;
    std::thread _thread; // last: starts once the rest is built
};

struct Admission {
    enum Status { ADMITTED, NOT_MEMBER, NOT_ENOUGH_GOLD, NAME_TAKEN, STORAGE_FAILED } status = STORAGE_FAILED;
    bool claimed = false; // the room's name is ours in the registry
    std::string roomName; // ... this one
    Member member;
    std::vector<MemberEquip> equip;
    int64_t trackRecord = 0;
};

// Loads the member and takes the arena's fee, in one transaction.
Admission admit(Store& store, int64_t memberUID, int32_t arenaID, int32_t fee) {
    Admission a;
    const Ran ran = runTransaction(store, Transaction::Kind::WRITE, [&](Transaction&) {
        a = Admission{};
        auto member = store.findMember(memberUID);
        if (!member) {
            a.status = Admission::NOT_MEMBER;
            return false;
        }
        if (member->gold < fee) {
            a.status = Admission::NOT_ENOUGH_GOLD;
            return false;
        }
        member->gold -= fee;
        if (!store.updateMember(*member)) return false;
        a.member = std::move(*member);
        a.equip = store.listEquip(memberUID);
        a.trackRecord = store.bestRecord(arenaID);
        a.status = Admission::ADMITTED;
        return true;
    });
    if (ran != Ran::COMMITTED && a.status == Admission::ADMITTED) a.status = Admission::STORAGE_FAILED;
    if (ran == Ran::FAILED) a.status = Admission::STORAGE_FAILED;
    return a;
}

bool refundFee(Store& store, int64_t memberUID, int32_t fee) {
    const Ran ran = runTransaction(store, Transaction::Kind::WRITE, [&](Transaction&) {
        auto member = store.findMember(memberUID);
        return member && rules::addGold(*member, fee) && store.updateMember(*member);
    });
    if (ran == Ran::COMMITTED) return true;
    logLine(LogLevel::ERROR,
            "could not give member " + std::to_string(memberUID) + " back his fee of " + std::to_string(fee));
    return false;
}

} // namespace

struct RaceServer::Impl : RoomHost {
    struct Session : std::enable_shared_from_this<Session> {
        uint64_t id = 0;
        int fd = -1; // non-blocking, in `poller`
        std::string address;
        uint16_t port = 0;          // the client's, with `address`
        std::string crowd;          // the address it counts under in `waiting`
        bool awaitingProxy = false; // from a balancer: its PROXY header comes before anything else
        // What has arrived and is not yet a whole frame: nothing until something arrives, a little while the
        // connection waits for its login (which is short), two of the largest frames once it needs more. A crowd
        // of sockets that never log in costs little.
        std::vector<uint8_t> in;
        size_t have = 0;
        std::deque<Frame> out;
        bool writing = false; // `unsent` is on its way, or the socket broke (then it is being closed)
        Frame unsent;         // ... and from `unsentAt` on, what the socket has not taken yet
        size_t unsentAt = 0;
        bool watchingWrites = false;    // the socket was full: `poller` tells when it takes more
        std::deque<int64_t> sent;       // when the frames of the last second went out
        std::deque<int64_t> sentLesser; // ... those of them that could have waited
        int64_t wakeAt = INT64_MAX;     // when the frame budget lets the next frame go
        int64_t connectedAt = 0, heardAt = 0;
        // FORWARDING: the room is another race process's; what comes meanwhile waits in `in` for the relay.
        enum Stage { GREETED, LOADING, IN_ROOM, FORWARDING } stage = GREETED;
        Frame forwardedLogin; // FORWARDING: the login, for the room's process
        int64_t memberUID = -1;
        uint64_t room = 0;
        bool closeWhenSent = false;
        bool stalled = false;
        bool open = false; // in `sessions`: from the greeting to close()
    };
    using SessionPtr = std::shared_ptr<Session>;

    // A friend's connection carried on to the race process that holds his room: bytes relayed both ways as they
    // come, each way one read at a time (the next read waits for the write), so a side that reads nothing
    // holds the other back, and the room's process closes a client that lets its frames pile up, as it would
    // the friend's own connection.
    struct Relay {
        explicit Relay(asio::io_context& io) : player(io), owner(io), deadline(io) {}
        uint64_t id = 0;
        int64_t memberUID = -1;
        tcp::socket player, owner;
        tcp::endpoint holder;        // where `owner` goes
        asio::steady_timer deadline; // for the connection to the owner
        std::array<uint8_t, kFullBuffer> up{}, down{};
        size_t downHave = 0;
        bool greeted = false;  // the owner's greeting (the player had ours) is dropped
        bool answered = false; // ... and something after it has gone to the player
        bool closed = false;
    };
    using RelayPtr = std::shared_ptr<Relay>;

    struct Wake {
        int64_t at;
        enum Kind { ROOM, SESSION, SWEEP, ACCEPT } kind;
        uint64_t id;
        bool operator>(const Wake& o) const { return at > o.at; }
    };

    Impl(Store& s, const Tables& t, RecentPeers& p, RaceServerOptions o, Clock c)
        : store(s), tables(t), peers(p), options(std::move(o)), clock(std::move(c)), acceptor(io),
          poller(io, ::epoll_create1(EPOLL_CLOEXEC)), timer(io) {
        random.seed(options.seed ? options.seed : std::random_device{}());
        // Race ids are this name and a room's number: no other run of a race server, here or in another
        // process on the same database, has it.
        instance = store.uniqueRunName(clock());
        if (instance.empty()) instance = std::to_string(clock()) + "." + std::to_string(std::random_device{}());
        options.maxFramesPerSecond = std::max(1, options.maxFramesPerSecond);
        options.room.broadcastMs = std::max<int64_t>(1, options.room.broadcastMs);
        watchSockets();
    }

    Store& store;
    const Tables& tables;
    RecentPeers& peers;
    RaceServerOptions options;
    Clock clock;
    asio::io_context io;
    tcp::acceptor acceptor;
    asio::posix::stream_descriptor poller; // an epoll set of every connection's socket, see watchSockets()
    asio::steady_timer timer;
    bool timersOn = false;
    int64_t timerAt = INT64_MAX;
    std::thread thread;
    // Held from start() to the end of stop(): with the acceptor closed and the timer cancelled the loop would run
    // out of work and return, and the answers the store thread still posts while stopping would never run.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
    std::unique_ptr<StoreWorker> worker = std::make_unique<StoreWorker>();
    std::mt19937 random;
    std::string instance; // names this run of the server in race ids
    uint64_t nextSession = 1, nextRoom = 1;
    std::unordered_map<uint64_t, SessionPtr> sessions;
    std::vector<SessionPtr> closedThisRound; // see watchSockets()
    bool inRound = false;                    // ... while its events are being handled
    std::unordered_map<uint64_t, std::unique_ptr<RaceRoom>> rooms;
    std::unordered_map<uint64_t, int64_t> roomWakeAt;     // the earliest wake queued for each room
    std::unordered_map<int64_t, uint64_t> memberSessions; // member → his one connection
    // Connections that have not logged in, in the order they came (and per address). The rest are players.
    WaitingLine<uint64_t> waiting;
    std::priority_queue<Wake, std::vector<Wake>, std::greater<Wake>> wakes;
    std::atomic<size_t> sessionCount{0}, roomTotal{0};
    Metrics* metrics = nullptr; // set before start()
    bool stopped = false;
    // Friends' rooms in the registry: the address the other race processes reach us at ("host:port"), the
    // rooms whose name is ours there, and those whose claim is on its way (nobody joins them yet).
    std::string reachAt;
    std::unordered_map<uint64_t, std::string> claimedRooms;
    std::unordered_map<uint64_t, std::string> claimingRooms;
    int64_t renewedAt = 0;
    std::unordered_map<uint64_t, RelayPtr> relays, connectingRelays; // by the session they were

    // --- time ---------------------------------------------------------------------------------------------

    void wakeAt(int64_t at, Wake::Kind kind, uint64_t id) {
        if (at == INT64_MAX) return;
        wakes.push({at, kind, id});
        armTimer();
    }

    void armTimer() {
        if (!timersOn || wakes.empty() || wakes.top().at >= timerAt) return;
        timerAt = wakes.top().at;
        // Server time is the system clock's; waiting to the microsecond keeps the positions on their tick.
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        timer.expires_after(
            std::max(std::chrono::microseconds(0),
                     std::chrono::milliseconds(timerAt) - std::chrono::duration_cast<std::chrono::microseconds>(now)));
        timer.async_wait([this](const boost::system::error_code& ec) {
            if (ec) return;
            timerAt = INT64_MAX;
            runDue(clock());
            armTimer();
        });
    }

    void runDue(int64_t now) {
        while (!wakes.empty() && wakes.top().at <= now) {
            const Wake w = wakes.top();
            wakes.pop();
            switch (w.kind) {
            case Wake::ROOM:
                if (auto queued = roomWakeAt.find(w.id); queued != roomWakeAt.end() && queued->second == w.at)
                    queued->second = INT64_MAX;
                advanceRoom(w.id, now);
                break;
            case Wake::SESSION:
                if (auto it = sessions.find(w.id); it != sessions.end() && it->second->wakeAt <= now) {
                    it->second->wakeAt = INT64_MAX;
                    flush(it->second);
                }
                break;
            case Wake::SWEEP:
                sweep(now);
                break;
            case Wake::ACCEPT:
                accept();
                break;
            }
        }
    }

    // Runs what has fallen due since the timer was set. Called after every read as well: under load the
    // reads that are ready all run before the timer's turn comes, and the positions must not wait for them.
    void catchUp() {
        if (wakes.empty()) return;
        const int64_t now = clock();
        if (wakes.top().at <= now) runDue(now);
    }

    void sweep(int64_t now) {
        std::vector<SessionPtr> stale;
        for (auto& [id, s] : sessions)
            if ((s->stage == Session::GREETED && now - s->connectedAt > options.loginTimeoutMs) ||
                now - s->heardAt > options.idleTimeoutMs)
                stale.push_back(s);
        for (auto& s : stale) close(s);
        // Our rows in the registry are believed as long as we renew them: a process that dies leaves rooms
        // nobody can join for at most a lease.
        if (!claimedRooms.empty() && now - renewedAt >= options.roomLeaseMs / 3) {
            renewedAt = now;
            const int64_t until = now + options.roomLeaseMs;
            worker->post([this, until] { renewRooms(store, instance, until); });
        }
        wakeAt(now + kSweepMs, Wake::SWEEP, 0);
    }

    // --- connections -------------------------------------------------------------------------------------

    // New connections are taken at a pace, however fast they come: a crowd that reconnects the moment it is
    // closed would otherwise keep the one thread accepting and closing it, and the positions would come late.
    // The rest wait in the kernel's queue, a player among them a moment longer. A few milliseconds' worth may come
    // at once: more in a row would hold up a position broadcast by as much.
    double acceptTokens = 0;
    int64_t acceptTokensAt = 0;

    void accept() {
        const int64_t now = clock();
        const double perMs = static_cast<double>(std::max<size_t>(1, options.maxAcceptsPerSecond)) / 1000.0;
        const int64_t elapsed = std::max<int64_t>(0, now - acceptTokensAt); // a clock set back gives nothing
        acceptTokens =
            std::min(std::max(1.0, perMs * kAcceptBurstMs), acceptTokens + static_cast<double>(elapsed) * perMs);
        acceptTokensAt = now;
        if (acceptTokens < 1) {
            wakeAt(now + std::max<int64_t>(1, static_cast<int64_t>(std::ceil((1 - acceptTokens) / perMs))),
                   Wake::ACCEPT, 0);
            return;
        }
        acceptor.async_accept([this](const boost::system::error_code& ec, tcp::socket peer) {
            if (stopped) return;
            if (ec) { // out of descriptors, say: try again shortly instead of spinning
                if (ec != asio::error::operation_aborted) wakeAt(clock() + kAcceptRetryMs, Wake::ACCEPT, 0);
                return;
            }
            acceptTokens -= 1;
            opened(std::move(peer));
            accept();
        });
    }

    void opened(tcp::socket peer) {
        boost::system::error_code ec;
        const auto remote = peer.remote_endpoint(ec);
        // A balancer's connection is counted by its client's address, which its PROXY header names: until that
        // has come it counts only in the pool's total.
        const bool viaBalancer = !ec && options.proxyFrom.allows(remote.address());
        const std::string crowd = ec || viaBalancer ? std::string() : crowdOf(remote.address());
        if (ec || !makeRoomFor(crowd)) {
            if (!ec) sendNow(peer, frameError(say::kBusy));
            peer.close(ec);
            return;
        }
        peer.set_option(tcp::no_delay(true), ec);
        auto s = std::make_shared<Session>();
        s->id = nextSession++;
        s->fd = peer.release(ec);
        if (ec || ::fcntl(s->fd, F_SETFL, ::fcntl(s->fd, F_GETFL) | O_NONBLOCK) != 0 ||
            !watch(*s, EPOLL_CTL_ADD, EPOLLIN)) {
            if (s->fd >= 0) ::close(s->fd);
            return;
        }
        s->open = true;
        s->address = RecentPeers::normalize(remote.address().to_string());
        s->port = remote.port();
        s->connectedAt = s->heardAt = clock();
        sessions[s->id] = s;
        s->crowd = crowd;
        waiting.add(s->id, crowd);
        countConnections();
        s->awaitingProxy = viaBalancer;
        if (!viaBalancer) send(s->id, frameHello());
    }

    // The balancer's header at the front of the input: the session takes its client's address, and is greeted.
    // False when the connection is closed (a broken header, or the client's address has its share already).
    bool takeProxyHeader(const SessionPtr& s) {
        const ProxyHeader h = ProxyHeader::parse(s->in.data(), s->have);
        if (h.status == ProxyHeader::Status::NEED_MORE) return true;
        if (h.status == ProxyHeader::Status::MALFORMED) {
            close(s);
            return false;
        }
        if (h.status == ProxyHeader::Status::PROXIED) {
            // In the pool's total since its accept: only the client's share may need room, and it waits in line
            // under his address from now on, as the newest.
            const std::string crowd = crowdOf(h.address);
            waiting.remove(s->id);
            if (!makeRoom(crowd, 0, SIZE_MAX)) {
                sendNow(*s, frameError(say::kBusy));
                close(s);
                return false;
            }
            s->address = RecentPeers::normalize(h.address.to_string());
            s->port = h.port;
            s->crowd = crowd;
            waiting.add(s->id, crowd);
        }
        std::memmove(s->in.data(), s->in.data() + h.bytes, s->have - h.bytes);
        s->have -= h.bytes;
        s->awaitingProxy = false;
        send(s->id, frameHello());
        return true;
    }

    size_t players() const { return sessions.size() - waiting.size() + relays.size(); }
    void countConnections() { sessionCount = sessions.size() + relays.size(); }

    // A new connection waits for its login in a pool of its own, apart from the players, so whatever gets into
    // the pool never takes a player's place: it is let in while the players' room is not full. When the pool,
    // or its address's share of the pool, is full, the connection of that address (or of all) that has waited
    // longest for its login is closed to make room: a crowd of sockets that never log in cannot keep a player
    // out, however many addresses it comes from, since the game logs in the moment it is greeted. A balancer's
    // connection (`crowd` empty) counts only in all until its header names the client.
    bool makeRoomFor(const std::string& crowd) {
        if (players() >= options.maxConnections) return false;
        return makeRoom(crowd, waiting.size(), options.maxWaitingConnections);
    }
    bool makeRoom(const std::string& crowd, size_t taken, size_t limit) {
        const auto verdict = waiting.makeRoom(crowd, taken, limit, waiting.from(crowd),
                                              crowd.empty() ? SIZE_MAX : options.maxWaitingPerAddress);
        if (verdict.kind == decltype(waiting)::Verdict::REFUSE) return false;
        if (verdict.kind == decltype(waiting)::Verdict::ADMIT_AFTER_CLOSING)
            if (auto it = sessions.find(verdict.close); it != sessions.end()) giveUpPlace(it->second);
        return true;
    }

    // Closed to make room: told the server is busy when nothing else is on its way to it, then closed at once.
    void giveUpPlace(const SessionPtr& s) {
        if (!s->writing && s->out.empty()) sendNow(*s, frameError(say::kBusy));
        close(s);
    }

    void stopWaiting(Session& s) { waiting.remove(s.id); }

    // A frame written straight away, past the queue (the one refusal of a connection that is not kept).
    static void sendNow(tcp::socket& peer, const Frame& frame) {
        boost::system::error_code ec;
        asio::write(peer, asio::buffer(*frame), ec);
    }
    static void sendNow(const Session& s, const Frame& frame) {
        (void)!::send(s.fd, frame->data(), frame->size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }

    // --- the sockets -------------------------------------------------------------------------------------
    // Every connection's socket is in one edge-triggered epoll set of our own, registered once, and the loop
    // waits on that set as on any descriptor: each arrival costs one receive. (Asio's own reads try an emptied
    // socket once more on every re-arming, half of all receives at 5,000 clients, or re-arm it with a system
    // call of their own.) An event names its session by address; a session closed during a round is kept
    // alive in `closedThisRound` until the round is over. One closed outside a round (a crowd's socket given
    // up for a newcomer, a login that never came) goes at once: no event can name it any more, and with no
    // socket busy for a while, those kept would pile up.

    bool watch(Session& s, int change, uint32_t events) {
        epoll_event e{};
        e.events = events | EPOLLET;
        e.data.ptr = &s;
        return ::epoll_ctl(poller.native_handle(), change, s.fd, &e) == 0;
    }

    void watchSockets() {
        poller.async_wait(asio::posix::stream_descriptor::wait_read, [this](const boost::system::error_code& ec) {
            if (ec || stopped) return;
            std::array<epoll_event, 256> ready;
            const int n = ::epoll_wait(poller.native_handle(), ready.data(), static_cast<int>(ready.size()), 0);
            inRound = true;
            for (int i = 0; i < n; ++i) {
                Session& s = *static_cast<Session*>(ready[i].data.ptr);
                if (!s.open) continue; // closed earlier in this round
                const SessionPtr held = s.shared_from_this();
                if (ready[i].events & EPOLLOUT) writeOut(held);
                if (s.open && (ready[i].events & (EPOLLIN | EPOLLERR | EPOLLHUP))) receive(held);
                catchUp();
            }
            inRound = false;
            closedThisRound.clear();
            watchSockets();
        });
    }

    // Reads what has come and handles every whole frame of it, until the socket is empty (it will not be told
    // of again otherwise).
    void receive(const SessionPtr& s) {
        const int64_t now = clock(); // one reading for the frames of one arrival
        for (;;) {
            if (s->in.size() == s->have) {
                if (s->in.size() >= kFullBuffer) return close(s); // cannot happen: a frame is at most half of it
                s->in.resize(s->in.empty() ? kWaitingBuffer : kFullBuffer);
            }
            const size_t space = s->in.size() - s->have;
            const ssize_t n = ::recv(s->fd, s->in.data() + s->have, space, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (n <= 0) return close(s);
            s->have += static_cast<size_t>(n);
            if (!consume(s, now)) return;
            if (static_cast<size_t>(n) < space) return; // a read that did not fill the buffer took it all
        }
    }

    // Writes what is left of `unsent`; what the socket cannot take yet waits for it to drain.
    void writeOut(const SessionPtr& s) {
        if (!s->unsent) return;
        const auto& bytes = *s->unsent;
        while (s->unsentAt < bytes.size()) {
            const ssize_t n = ::send(s->fd, bytes.data() + s->unsentAt, bytes.size() - s->unsentAt, MSG_NOSIGNAL);
            if (n > 0) {
                s->unsentAt += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!s->watchingWrites && watch(*s, EPOLL_CTL_MOD, EPOLLIN | EPOLLOUT)) s->watchingWrites = true;
                return;
            }
            // Broken. Closed from the loop, not here, since a room may be sending to all its members right now;
            // `writing` stays set, so nothing more is written meanwhile.
            s->unsent.reset();
            asio::post(io, [this, s] { close(s); });
            return;
        }
        s->unsent.reset();
        s->writing = false;
        if (s->watchingWrites && watch(*s, EPOLL_CTL_MOD, EPOLLIN)) s->watchingWrites = false;
        // The last frame of a connection that is to close: from the loop, as above.
        if (s->closeWhenSent && s->out.empty()) return asio::post(io, [this, s] { close(s); });
        flush(s);
    }

    bool isOpen(const SessionPtr& s) const { return s->open; }

    // Takes every whole frame off the front of the input; false once the connection is closed.
    bool consume(const SessionPtr& s, int64_t now) {
        if (s->awaitingProxy && (!takeProxyHeader(s) || s->awaitingProxy)) return isOpen(s);
        size_t at = 0;
        while (s->stage != Session::FORWARDING) {
            const FrameSplit split = splitFrame(s->in.data() + at, s->have - at);
            if (split.status == FrameSplit::NEED_MORE) break;
            ClientMessage m;
            if (split.status == FrameSplit::MALFORMED || !decodeClientFrame(s->in.data() + at, split.bytes, m)) {
                close(s);
                return false;
            }
            at += split.bytes;
            handle(s, m, now);
            if (!isOpen(s)) return false;
        }
        std::memmove(s->in.data(), s->in.data() + at, s->have - at);
        s->have -= at;
        return true;
    }

    void close(SessionPtr s) { // a copy: erasing the session from the map must not free what we hold
        if (!isOpen(s)) return;
        s->open = false;
        if (inRound) closedThisRound.push_back(s);
        sessions.erase(s->id);
        countConnections();
        stopWaiting(*s);
        if (s->memberUID >= 0) {
            auto m = memberSessions.find(s->memberUID);
            if (m != memberSessions.end() && m->second == s->id) memberSessions.erase(m);
        }
        if (s->room) {
            if (auto it = rooms.find(s->room); it != rooms.end()) {
                it->second->leave(s->id, clock());
                afterRoomChange(*it->second);
            }
        }
        ::shutdown(s->fd, SHUT_RDWR);
        ::close(s->fd); // which takes it out of `poller` too
        s->fd = -1;
    }

    // Refuses with a message the game shows, then closes once it has gone out.
    void refuse(const SessionPtr& s, const char* message) {
        send(s->id, frameError(message));
        s->closeWhenSent = true;
        if (!s->writing && s->out.empty()) close(s);
    }

    // --- the frame budget --------------------------------------------------------------------------------

    void send(uint64_t session, const Frame& frame) override {
        auto it = sessions.find(session);
        if (it == sessions.end()) return;
        const SessionPtr& s = it->second;
        const int16_t opcode = opcodeOf(frame);
        // Newer positions (or clock answers) replace ones still waiting: only the latest is worth reading.
        if (opcode == RUN || opcode == HEART_BEAT)
            for (Frame& queued : s->out)
                if (opcodeOf(queued) == opcode) {
                    queued = frame;
                    return;
                }
        // A leave takes back his join while it still waits: the client hears of neither. Someone joining and
        // leaving over and over must not pile frames up in the others' queues until they are closed.
        if (opcode == USER_OUT)
            for (auto q = s->out.end(); q != s->out.begin();) {
                --q;
                const int16_t queued = opcodeOf(*q);
                if ((queued != USER_IN && queued != USER_OUT) || memberOf(*q) != memberOf(frame)) continue;
                if (queued == USER_OUT) break;
                s->out.erase(q);
                return;
            }
        if (s->out.size() >= options.maxQueuedFrames) {
            // A client that reads nothing: its frames would pile up for ever. Closed from the loop, not here,
            // since a room may be sending to all its members right now.
            if (!s->stalled) {
                s->stalled = true;
                asio::post(io, [this, s] { close(s); });
            }
            return;
        }
        s->out.push_back(frame);
        flush(s);
    }

    static int16_t opcodeOf(const Frame& f) { return static_cast<int16_t>((*f)[0] | ((*f)[1] << 8)); }
    // The runner a join (2021) or leave (2022) names: both payloads start with him.
    static int64_t memberOf(const Frame& f) {
        int64_t uid = 0;
        std::memcpy(&uid, f->data() + kHeaderBytes, sizeof uid);
        return uid;
    }
    // Positions and the race's own steps (the greeting, the room, joins and leaves, ready, start, finish,
    // results, errors); the rest (boosters, clock answers) may wait. Joins never fall behind the start: the
    // game sets only the figures it has at the start running.
    static bool isUrgent(const Frame& f) {
        switch (opcodeOf(f)) {
        case BOOSTER_OTHER:
        case HEART_BEAT:
            return false;
        default:
            return true;
        }
    }

    // Drops the send times older than a second; what is left is the budget spent.
    static void age(std::deque<int64_t>& times, int64_t now) {
        while (!times.empty() && now - times.front() >= 1000) times.pop_front();
    }

    // Sends the next frame the budget allows. From the ready moment on, the positions keep five slots a second
    // for themselves: the frames that may wait get the other five, and the urgent ones pass them (a figure
    // that stutters, or a start that comes late, is worse than a booster glow a moment late). Before that,
    // and among frames of one kind, frames go in order.
    void flush(const SessionPtr& s) {
        if (s->writing || s->out.empty()) return;
        const int64_t now = clock();
        age(s->sent, now);
        age(s->sentLesser, now);
        const size_t limit = static_cast<size_t>(options.maxFramesPerSecond);
        const size_t lesserLimit =
            limit - (racing(*s) ? std::min(limit - 1, static_cast<size_t>(1000 / options.room.broadcastMs)) : 0);
        auto allowed = [&](const Frame& f) {
            return s->sent.size() < limit && (isUrgent(f) || s->sentLesser.size() < lesserLimit);
        };
        size_t pick = s->out.size();
        if (allowed(s->out.front()))
            pick = 0;
        else if (s->sent.size() < limit)
            for (size_t i = 1; i < s->out.size(); ++i)
                if (isUrgent(s->out[i])) {
                    pick = i;
                    break;
                }
        if (pick == s->out.size()) {
            // Wait until enough of the last second's frames have aged out for the front frame to go.
            int64_t at = now + 1;
            if (s->sent.size() >= limit) at = std::max(at, s->sent[s->sent.size() - limit] + 1000);
            if (!isUrgent(s->out.front()) && s->sentLesser.size() >= lesserLimit)
                at = std::max(at, s->sentLesser[s->sentLesser.size() - lesserLimit] + 1000);
            if (s->wakeAt != at) {
                s->wakeAt = at;
                wakeAt(at, Wake::SESSION, s->id);
            }
            return;
        }
        s->sent.push_back(now);
        if (!isUrgent(s->out[pick])) s->sentLesser.push_back(now);
        s->unsent = std::move(s->out[pick]);
        s->unsentAt = 0;
        s->out.erase(s->out.begin() + static_cast<std::ptrdiff_t>(pick));
        s->writing = true;
        writeOut(s);
    }

    bool racing(const Session& s) const {
        if (s.stage != Session::IN_ROOM) return false;
        auto it = rooms.find(s.room);
        if (it == rooms.end()) return false;
        const auto state = it->second->state();
        return state == RaceRoom::State::READY || state == RaceRoom::State::RUNNING ||
               state == RaceRoom::State::FINISHING;
    }

    // --- messages ----------------------------------------------------------------------------------------

    void handle(const SessionPtr& s, const ClientMessage& m, int64_t now) {
        s->heardAt = now;
        if (m.opcode == PING) return;
        // After the login every frame speaks for the member who logged in, and for nobody else.
        if (s->memberUID >= 0 && m.memberUID != s->memberUID) return close(s);
        switch (m.opcode) {
        case HEART_BEAT:
            return send(s->id, frameHeartBeat(now));
        case LOGIN:
        case LOGIN_ROOM_CREATE:
        case LOGIN_ROOM_IN:
            return login(s, m, now);
        case USER_RUN:
            if (RaceRoom* room = roomOf(s)) {
                const RaceRoom::State before = room->state();
                room->report(s->id, m.distance, m.speed, now);
                // Sixty reports a second from everyone: only one that finishes a runner (or the race) changes
                // when the room is next due.
                if (room->state() != before) afterRoomChange(*room, now);
            }
            return;
        case BOOSTER:
            if (RaceRoom* room = roomOf(s)) room->booster(s->id, now);
            return;
        default:
            return; // chat and room start: no screen sends them, nothing to do
        }
    }

    RaceRoom* roomOf(const SessionPtr& s) {
        if (s->stage != Session::IN_ROOM) return nullptr;
        auto it = rooms.find(s->room);
        return it == rooms.end() ? nullptr : it->second.get();
    }

    void login(const SessionPtr& s, const ClientMessage& m, int64_t now) {
        if (s->stage != Session::GREETED || s->closeWhenSent) return;
        if (m.memberUID < 0 || !peers.cameFrom(m.memberUID, s->address, now, options.trustWindowMs))
            return refuse(s, say::kNotVerified);

        // One connection per member: a new login replaces an older one (a phone that lost its connection).
        if (auto old = memberSessions.find(m.memberUID); old != memberSessions.end()) {
            const uint64_t previous = old->second;
            if (auto it = sessions.find(previous); it != sessions.end()) close(it->second);
            if (auto it = relays.find(previous); it != relays.end()) closeRelay(it->second);
        }
        // Let in while there was room for players; someone may have taken the last place since.
        if (players() >= options.maxConnections) return refuse(s, say::kBusy);

        RaceRoom* room = nullptr;
        if (m.opcode == LOGIN_ROOM_IN) {
            room = namedRoom(m.roomName);
            if (!room && !m.roomName.empty() && !claiming(m.roomName)) return lookUp(s, m, now);
            if (!room) return refuse(s, say::kNoRoom);
            if (!room->hasFreeLane()) return refuse(s, say::kRoomClosed);
        } else {
            const ArenaRow* arena = tables.arena(m.arenaID);
            if (!arena) return refuse(s, say::kNoArena);
            if (m.opcode == LOGIN_ROOM_CREATE) {
                if (m.roomName.empty() || m.roomName.size() > kMaxRoomNameBytes) return refuse(s, say::kBadRoomName);
                if (namedRoom(m.roomName) || claiming(m.roomName)) return refuse(s, say::kRoomNameTaken);
                room = openRoom(*arena, m.roomName, now);
                claimingRooms[room->id()] = m.roomName;
            } else {
                for (auto& [id, r] : rooms)
                    if (r->name().empty() && r->arenaID() == arena->arenaID && r->hasFreeLane() &&
                        (!room || r->id() < room->id()))
                        room = r.get();
                if (!room) room = openRoom(*arena, "", now);
            }
        }

        s->memberUID = m.memberUID;
        memberSessions[m.memberUID] = s->id;
        s->room = room->id();
        s->stage = Session::LOADING;
        stopWaiting(*s);
        room->reserve(s->id);

        const int64_t uid = m.memberUID;
        const int32_t arenaID = room->arenaID(), fee = room->admissionFee();
        const uint64_t sessionID = s->id, roomID = room->id();
        // A friends' room opens once its name is ours in the registry, before the fee is taken.
        std::optional<RoomClaim> claim;
        if (m.opcode == LOGIN_ROOM_CREATE) claim = RoomClaim{m.roomName, instance, reachAt, now + options.roomLeaseMs};
        worker->post([this, uid, arenaID, fee, sessionID, roomID, claim, now] {
            Admission a;
            const RoomClaimed claimed = claim ? claimRoom(store, *claim, now) : RoomClaimed::CLAIMED;
            if (claimed == RoomClaimed::CLAIMED) a = admit(store, uid, arenaID, fee);
            a.claimed = claim && claimed == RoomClaimed::CLAIMED;
            if (a.claimed) a.roomName = claim->name;
            if (claimed == RoomClaimed::TAKEN) a.status = Admission::NAME_TAKEN;
            asio::post(io, [this, a = std::move(a), uid, fee, sessionID, roomID]() mutable {
                admitted(std::move(a), uid, fee, sessionID, roomID);
            });
        });
    }

    // The room of that name here, open to join: not over, its name ours in the registry.
    RaceRoom* namedRoom(const std::string& name) {
        if (name.empty()) return nullptr;
        for (auto& [id, r] : rooms)
            if (r->name() == name && r->state() != RaceRoom::State::OVER && !claimingRooms.count(id)) return r.get();
        return nullptr;
    }
    // A room of that name here whose claim is on its way.
    bool claiming(const std::string& name) const {
        for (const auto& [id, n] : claimingRooms)
            if (n == name) return true;
        return false;
    }

    // --- friends' rooms of other race processes ----------------------------------------------------------
    // A join by a name we do not hold: the registry says which process holds it, and the connection is carried
    // on to that one. The login was believed here (the player's binding is in the shared store, so the room's
    // process believes it too, and checks it again); what he sends meanwhile waits. The room's process is
    // told who the player is by a PROXY header, which it takes from us since our address is among its
    // balancers (--proxy-from); then it sees the login as though he had reached it himself, and greets him,
    // which we drop (he had our greeting).

    void lookUp(const SessionPtr& s, const ClientMessage& m, int64_t now) {
        s->memberUID = m.memberUID;
        memberSessions[m.memberUID] = s->id;
        s->stage = Session::FORWARDING;
        stopWaiting(*s);
        s->forwardedLogin = FrameWriter(LOGIN_ROOM_IN).i64(m.memberUID).str(m.roomName).finish();
        const uint64_t id = s->id;
        worker->post([this, id, name = m.roomName, now] {
            FoundRoom found = findLiveRoom(store, name, now);
            asio::post(io, [this, id, found = std::move(found)] { forward(id, found); });
        });
    }

    void forward(uint64_t id, const FoundRoom& found) {
        auto it = sessions.find(id);
        if (it == sessions.end() || stopped) return;
        const SessionPtr s = it->second;
        if (found.status == FoundRoom::FAILED) {
            if (metrics) metrics->storeFailed();
            return refuse(s, say::kStorageFailed);
        }
        // Ours (a room over meanwhile), or a row of an earlier run at our own address: nobody to carry him to.
        tcp::endpoint owner;
        if (found.status != FoundRoom::FOUND || found.room.holder == instance || found.room.address == reachAt ||
            !endpointOf(found.room.address, owner))
            return refuse(s, say::kNoRoom);
        auto relay = std::make_shared<Relay>(io);
        relay->id = id;
        relay->memberUID = s->memberUID;
        relay->holder = owner;
        connectingRelays[id] = relay;
        relay->deadline.expires_after(std::chrono::milliseconds(options.forwardConnectTimeoutMs));
        relay->deadline.async_wait([relay](const boost::system::error_code& ec) {
            boost::system::error_code ignored;
            if (!ec) relay->owner.close(ignored); // which ends the connect with an error
        });
        relay->owner.async_connect(owner, [this, relay, owner](const boost::system::error_code& ec) {
            relay->deadline.cancel();
            connected(relay, owner, ec);
        });
    }

    static bool endpointOf(const std::string& hostPort, tcp::endpoint& out) {
        const size_t colon = hostPort.rfind(':');
        if (colon == std::string::npos) return false;
        std::string host = hostPort.substr(0, colon);
        if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
        boost::system::error_code ec;
        const auto address = asio::ip::make_address(host, ec);
        char* end = nullptr;
        const long port = std::strtol(hostPort.c_str() + colon + 1, &end, 10);
        if (ec || !end || *end || port <= 0 || port > 65535) return false;
        out = tcp::endpoint(address, static_cast<unsigned short>(port));
        return true;
    }

    void connected(const RelayPtr& relay, const tcp::endpoint& owner, const boost::system::error_code& ec) {
        connectingRelays.erase(relay->id);
        auto it = sessions.find(relay->id);
        boost::system::error_code ignored;
        if (it == sessions.end() || it->second->stage != Session::FORWARDING || stopped) {
            relay->owner.close(ignored); // he left meanwhile
            return;
        }
        const SessionPtr s = it->second;
        if (ec) {
            logLine(LogLevel::WARN, "could not reach the race process at " + owner.address().to_string() + ":" +
                                        std::to_string(owner.port()) + " for a friends' room: " + ec.message());
            return refuse(s, say::kNoRoom);
        }
        relay->owner.set_option(tcp::no_delay(true), ignored);
        const auto client = asio::ip::make_address(s->address, ignored);
        auto hello = std::make_shared<std::vector<uint8_t>>(
            ProxyHeader::make(ignored ? owner.address() : client, s->port, owner.address(), owner.port()));
        hello->insert(hello->end(), s->forwardedLogin->begin(), s->forwardedLogin->end());
        hello->insert(hello->end(), s->in.begin(), s->in.begin() + static_cast<std::ptrdiff_t>(s->have));
        // The player's socket leaves our loop for the relay's; he stays one of our players.
        const int fd = detach(s);
        relay->player.assign(acceptor.local_endpoint(ignored).protocol(), fd, ignored);
        if (ignored) {
            ::close(fd);
            relay->owner.close(ignored);
            return;
        }
        relays[relay->id] = relay;
        memberSessions[relay->memberUID] = relay->id;
        countConnections();
        asio::async_write(relay->owner, asio::buffer(*hello),
                          [this, relay, hello](const boost::system::error_code& e, size_t) {
                              if (e) return closeRelay(relay);
                              pumpUp(relay);
                              pumpDown(relay);
                          });
    }

    // Takes a session out of the loop without closing its socket, which is returned.
    int detach(const SessionPtr& s) {
        s->open = false;
        if (inRound) closedThisRound.push_back(s);
        sessions.erase(s->id);
        stopWaiting(*s);
        epoll_event unused{};
        ::epoll_ctl(poller.native_handle(), EPOLL_CTL_DEL, s->fd, &unused);
        const int fd = s->fd;
        s->fd = -1;
        return fd;
    }

    void pumpUp(const RelayPtr& r) {
        r->player.async_read_some(asio::buffer(r->up), [this, r](const boost::system::error_code& ec, size_t n) {
            if (ec || r->closed) return closeRelay(r);
            asio::async_write(r->owner, asio::buffer(r->up.data(), n),
                              [this, r](const boost::system::error_code& e, size_t) {
                                  if (e || r->closed) return closeRelay(r);
                                  pumpUp(r);
                              });
        });
    }

    void pumpDown(const RelayPtr& r) {
        r->owner.async_read_some(asio::buffer(r->down.data() + r->downHave, r->down.size() - r->downHave),
                                 [this, r](const boost::system::error_code& ec, size_t n) { fromOwner(r, ec, n); });
    }

    void fromOwner(const RelayPtr& r, const boost::system::error_code& ec, size_t n) {
        if (ec && !r->closed && !r->answered) return turnedAway(r);
        if (ec || r->closed) return closeRelay(r);
        r->downHave += n;
        size_t from = 0;
        if (!r->greeted) {
            static const Frame greeting = frameHello();
            const size_t compared = std::min(r->downHave, greeting->size());
            const bool same = std::memcmp(r->down.data(), greeting->data(), compared) == 0;
            if (same && r->downHave < greeting->size()) return pumpDown(r); // more of it to come
            r->greeted = true;
            if (same) from = greeting->size(); // else a refusal in its place: the player reads it
        }
        const size_t length = r->downHave - from;
        r->downHave = 0;
        if (length == 0) return pumpDown(r);
        r->answered = true;
        asio::async_write(r->player, asio::buffer(r->down.data() + from, length),
                          [this, r](const boost::system::error_code& e, size_t) {
                              if (e || r->closed) return closeRelay(r);
                              pumpDown(r);
                          });
    }

    // The holder closed the connection without a word after its greeting: most likely it does not take our PROXY header
    // (our address is not among its --proxy-from), which the operator must hear of. The player is told the room is not
    // to be had, as when its process does not answer.
    void turnedAway(const RelayPtr& r) {
        logLine(LogLevel::WARN, "the race process at " + r->holder.address().to_string() + ":" +
                                    std::to_string(r->holder.port()) +
                                    " closed a friend's connection carried to it unanswered (is this process's"
                                    " address among its --proxy-from?)");
        static const Frame refusal = frameError(say::kNoRoom);
        r->greeted = r->answered = true;
        asio::async_write(r->player, asio::buffer(*refusal),
                          [this, r](const boost::system::error_code&, size_t) { closeRelay(r); });
    }

    void closeRelay(const RelayPtr& r) {
        if (r->closed) return;
        r->closed = true;
        boost::system::error_code ignored;
        r->player.shutdown(tcp::socket::shutdown_both, ignored);
        r->player.close(ignored);
        r->owner.close(ignored);
        relays.erase(r->id);
        if (auto m = memberSessions.find(r->memberUID); m != memberSessions.end() && m->second == r->id)
            memberSessions.erase(m);
        countConnections();
    }

    // A room whose name was ours in the registry is over or gone: the name is free again, for anyone.
    void forgetClaim(uint64_t roomID) {
        claimingRooms.erase(roomID);
        auto it = claimedRooms.find(roomID);
        if (it == claimedRooms.end()) return;
        worker->post([this, name = it->second] { releaseRoom(store, name, instance); });
        claimedRooms.erase(it);
    }

    RaceRoom* openRoom(const ArenaRow& arena, const std::string& name, int64_t now) {
        const uint64_t id = nextRoom++;
        // Rooms opened together would send their positions together, every 200 ms, in one burst: each room's
        // ready moment is put off by its own fraction of a tick (the golden ratio spreads any run of rooms).
        const double spread = std::fmod(static_cast<double>(id) * 0.6180339887, 1.0);
        const auto phase = static_cast<int64_t>(spread * static_cast<double>(options.room.broadcastMs));
        auto room = std::make_unique<RaceRoom>(id, instance + "-" + std::to_string(id), arena, name, now + phase,
                                               options.room, tables, *this, random());
        RaceRoom* r = room.get();
        rooms[id] = std::move(room);
        roomTotal = rooms.size();
        schedule(*r);
        return r;
    }

    void admitted(Admission a, int64_t uid, int32_t fee, uint64_t sessionID, uint64_t roomID) {
        auto sit = sessions.find(sessionID);
        auto rit = rooms.find(roomID);
        RaceRoom* room = rit == rooms.end() ? nullptr : rit->second.get();
        const bool paid = a.status == Admission::ADMITTED;
        if (metrics && a.status == Admission::STORAGE_FAILED) metrics->storeFailed();
        if (a.claimed) {
            // Released with the room (even when he is refused and leaves it empty), or now when it is gone.
            if (claimingRooms.count(roomID) && room && room->state() != RaceRoom::State::OVER)
                claimedRooms[roomID] = a.roomName;
            else
                worker->post([this, name = a.roomName] { releaseRoom(store, name, instance); });
        }
        claimingRooms.erase(roomID);
        if (sit == sessions.end()) { // gone while his record loaded
            if (paid && fee > 0) refund(uid, fee);
            if (room) {
                room->cancel(sessionID);
                afterRoomChange(*room);
            }
            return;
        }
        const SessionPtr s = sit->second;
        const char* refusal = a.status == Admission::NOT_MEMBER        ? say::kNotVerified
                              : a.status == Admission::NOT_ENOUGH_GOLD ? say::kNotEnoughGold
                              : a.status == Admission::NAME_TAKEN      ? say::kRoomNameTaken
                              : a.status == Admission::STORAGE_FAILED  ? say::kStorageFailed
                                                                       : nullptr;
        RaceRoom::Entrant entrant;
        if (!refusal) {
            entrant.player.memberUID = uid;
            entrant.player.nickName = a.member.nickname;
            const Member& m = a.member;
            const int32_t look[7] = {m.skinID, m.shirtsID, m.pantsID, m.hairID, m.faceID, m.headID, m.decoID};
            std::copy(std::begin(look), std::end(look), entrant.player.look);
            entrant.abilities = abilitiesOf(m, a.equip, tables);
            entrant.feePaid = fee;
            entrant.trackRecord = a.trackRecord;
            if (!room || !room->admit(sessionID, std::move(entrant), clock())) refusal = say::kTooLate;
        }
        if (refusal) {
            if (paid && fee > 0) refund(uid, fee);
            if (room) {
                room->cancel(sessionID);
                afterRoomChange(*room);
            }
            s->room = 0;
            return refuse(s, refusal);
        }
        s->stage = Session::IN_ROOM;
        afterRoomChange(*room);
    }

    // --- rooms -------------------------------------------------------------------------------------------

    void advanceRoom(uint64_t id, int64_t now) {
        auto it = rooms.find(id);
        if (it == rooms.end()) return;
        RaceRoom& room = *it->second;
        if (room.nextWake() <= now) room.advance(now);
        afterRoomChange(room, now);
    }

    // A room that has changed: forget it when it is done or deserted, else see it is woken in time.
    void afterRoomChange(RaceRoom& room) { afterRoomChange(room, clock()); }
    void afterRoomChange(RaceRoom& room, int64_t now) {
        const bool deserted = room.state() == RaceRoom::State::WAITING && room.isEmpty();
        if (deserted || room.isDone(now)) {
            const uint64_t id = room.id();
            for (uint64_t sid : room.sessions())
                if (auto it = sessions.find(sid); it != sessions.end()) {
                    SessionPtr member = it->second;
                    member->room = 0;
                    // What is still queued (the results, with no linger) goes out first.
                    member->closeWhenSent = true;
                    if (!member->writing && member->out.empty()) close(member);
                }
            forgetClaim(id);
            rooms.erase(id);
            roomWakeAt.erase(id);
            roomTotal = rooms.size();
            return;
        }
        if (room.state() == RaceRoom::State::OVER) forgetClaim(room.id());
        schedule(room);
    }

    // After every change of a room: a wake is queued only when it is earlier than the one already queued.
    void schedule(const RaceRoom& room) {
        const int64_t at = room.nextWake();
        int64_t& queued = roomWakeAt.try_emplace(room.id(), INT64_MAX).first->second;
        if (at < queued) {
            queued = at;
            wakeAt(at, Wake::ROOM, room.id());
        }
    }

    void recordRace(uint64_t roomID, FinishedRace race) override {
        const int64_t now = clock();
        worker->post([this, roomID, now, race = std::move(race)] {
            RaceRecording result = recordRaceResult(store, tables, now, race);
            if (result.status == RaceRecording::Status::STORAGE_FAILED) // one more try: a busy disk, say
                result = recordRaceResult(store, tables, now, race);
            if (result.status != RaceRecording::Status::RECORDED &&
                result.status != RaceRecording::Status::ALREADY_RECORDED) {
                logLine(LogLevel::ERROR, "race " + race.raceID + " could not be recorded");
                if (metrics) metrics->storeFailed();
            } else if (metrics && result.status == RaceRecording::Status::RECORDED)
                metrics->raceRecorded();
            asio::post(io, [this, roomID, result = std::move(result)] {
                if (auto it = rooms.find(roomID); it != rooms.end()) {
                    it->second->recorded(result, clock());
                    afterRoomChange(*it->second);
                }
            });
        });
    }

    void refund(int64_t memberUID, int32_t gold) override {
        worker->post([this, memberUID, gold] {
            if (!refundFee(store, memberUID, gold) && metrics) metrics->storeFailed();
        });
    }
};

RaceServer::RaceServer(Store& store, const Tables& tables, RecentPeers& peers, RaceServerOptions options, Clock clock)
    : _impl(std::make_unique<Impl>(store, tables, peers, std::move(options), std::move(clock))) {}

RaceServer::~RaceServer() {
    stop();
}

bool RaceServer::listen(const std::string& host, int port) {
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(host, ec);
    if (ec || port < 0 || port > 65535) return false;
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    auto& acceptor = _impl->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        acceptor.close(ec);
        return false;
    }
    const std::string reachable = _impl->options.reachableHost.empty() ? host : _impl->options.reachableHost;
    _impl->reachAt = (reachable.find(':') == std::string::npos ? reachable : "[" + reachable + "]") + ":" +
                     std::to_string(acceptor.local_endpoint(ec).port());
    _impl->accept();
    _impl->wakeAt(_impl->clock() + kSweepMs, Impl::Wake::SWEEP, 0);
    return true;
}

int RaceServer::port() const {
    boost::system::error_code ec;
    const auto endpoint = _impl->acceptor.local_endpoint(ec);
    return ec ? -1 : endpoint.port();
}

void RaceServer::start() {
    Impl& impl = *_impl;
    impl.timersOn = true;
    impl.keepRunning.emplace(impl.io.get_executor());
    impl.thread = std::thread([&impl] {
        impl.armTimer();
        impl.io.run();
    });
}

void RaceServer::poll() {
    Impl& impl = *_impl;
    impl.io.poll();
    impl.io.restart();
    impl.runDue(impl.clock());
    impl.io.poll();
    impl.io.restart();
}

void RaceServer::stop() {
    Impl& impl = *_impl;
    if (impl.stopped) return;
    auto closeAll = [&impl] {
        impl.stopped = true;
        boost::system::error_code ec;
        impl.acceptor.close(ec);
        impl.timer.cancel();
        impl.poller.cancel(ec);
        std::vector<Impl::SessionPtr> all;
        for (auto& [id, s] : impl.sessions) all.push_back(s);
        for (auto& s : all) impl.close(s);
        std::vector<Impl::RelayPtr> carried;
        for (auto& [id, r] : impl.relays) carried.push_back(r);
        for (auto& [id, r] : impl.connectingRelays) carried.push_back(r);
        for (auto& r : carried) impl.closeRelay(r);
        impl.connectingRelays.clear();
        // Our names in the registry go with us (the store thread runs what is queued before it ends).
        std::vector<uint64_t> claimed;
        for (auto& [id, name] : impl.claimedRooms) claimed.push_back(id);
        for (uint64_t id : claimed) impl.forgetClaim(id);
    };
    if (impl.thread.joinable()) {
        std::promise<void> closed;
        asio::post(impl.io, [&] {
            closeAll();
            closed.set_value();
        });
        closed.get_future().wait();
        impl.worker->stop(); // races that have ended are recorded first
        // ... and the answers it posted run (a fee for an entry that was loading goes back), then the loop ends.
        std::promise<void> answered;
        asio::post(impl.io, [&] { answered.set_value(); });
        answered.get_future().wait();
        impl.keepRunning.reset();
        impl.io.stop();
        impl.thread.join();
    } else {
        closeAll();
        impl.worker->stop();
        impl.io.poll();
    }
    impl.stopped = true;
}

void RaceServer::setMetrics(Metrics* metrics) {
    _impl->metrics = metrics;
}

size_t RaceServer::connectionCount() const {
    return _impl->sessionCount;
}
size_t RaceServer::roomCount() const {
    return _impl->roomTotal;
}

} // namespace server
