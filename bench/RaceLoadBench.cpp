// Load on the race server over loopback: many clients in rooms of 8, each reporting its run 60 times a
// second, against runner-server and then against race_echo_server (the same fan-out without the game: five
// position frames a second to every runner of a room, heartbeats answered, boosters passed on). For each it
// measures, over a window after every room is running, the server process's CPU, the frames the clients
// receive per second and how late the 5 Hz position broadcast (2023) arrives. The broadcast's target time
// is its scheduled moment (whole milliseconds of the system clock) plus 200 ms, so its lateness is the
// receive time minus (target − 200 ms); the receive time is the kernel's, when the frame reached the client's
// socket, and the bench's own delay in reading it is shown beside it. Each server runs pinned to one core
// (--cpu, the last one by default; the bench's own threads keep off it). Goals: 5,000 clients on one core with a p99
// lateness under 5 ms, and the server at least 0.7 of the baseline: the baseline's CPU over the server's for the same
// load, printed last.
//
//   race_load_bench [--clients 5000] [--seconds 20] [--threads 8] [--flush-ms 50] [--poll-ms 1]
//                   [--only server|echo|cluster] [--cpu N (-1: not pinned)]
//
// --only cluster runs the deployment's shape instead: two race processes (--serve race, on the core given and the
// one below it) and one API process on a private PostgreSQL (scripts/postgres, stopped on every way out), behind
// HAProxy in TCP mode with send-proxy-v2 as scripts/cluster sets it up, and --clients for each process, all of
// them through the balancer. Its lateness is measured the same way; its CPU is both processes' together.
//
// A client writes its frames every --flush-ms, as the game's network worker does every 50 ms cycle (three
// reports at a time); 0 writes each report on its own the moment it is made. The client threads look at their
// sockets on a timer (--poll-ms, 1 by default), as the game's worker polls on its own: a thread asleep on its
// sockets would be woken by the server's every write, and on loopback that wake-up (in a VM an interrupt to
// another core) is work done on the server's core, about a fifth of it at 5,000 clients, which over a network
// the server never does. --poll-ms 0 sleeps on the sockets all the same, to see that cost.
//
// Against runner-server every client first logs in over the HTTP API (a new device each, on a temporary
// database), since the race server admits only members whose latest API request came from the same
// address. Exits 0 when it measured (goals met or not), non-zero when it could not run.
#include "SocketCrowd.h"

#include <httplib.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Arena 1: a new member's gold pays its fee.
constexpr int kRoomSize = 8, kArena = 1, kHeader = 4, kMaxFrame = 2048;
constexpr int16_t kHeartBeat = 1, kLogin = 1001, kRunReport = 1004, kBooster = 1028;
constexpr int16_t kGreeting = 2001, kStart = 2004, kPositions = 2023, kGameOver = 2009, kError = 4000;
constexpr int64_t kReportPeriodUs = 1'000'000 / 60, kHeartBeatPeriodUs = 2'000'000, kTargetLeadMs = 200;
// Arena 1's track is (10 + 1) × 960 − 960 = 9,600 points; the runners stay short of it, so nobody finishes.
constexpr int32_t kDistanceLimit = 9'000;
constexpr int kFdsBesideClients = 64;

int64_t systemMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
int64_t steadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
int64_t systemMillis() {
    return systemMicros() / 1000;
}

// Failures of one run; what it says goes to the report.
struct CannotRun {
    std::string why;
};

// ---- Frames ----

template <typename T> void put(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof(T)); // little-endian machine, little-endian wire
}
template <typename T> T get(const char* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// A client frame: opcode, length, the member's number, then `rest` (already encoded).
std::string clientFrame(int16_t opcode, int64_t memberUID, const std::string& rest = "") {
    std::string frame;
    put<int16_t>(frame, opcode);
    put<int16_t>(frame, static_cast<int16_t>(kHeader + 8 + rest.size()));
    put<int64_t>(frame, memberUID);
    return frame + rest;
}

// ---- The server under load, as a child process ----

class Child {
public:
    // Starts `argv` with its standard output on a pipe (on CPU `cpu` alone when it is not negative) and waits
    // until it printed a line holding each of `markers`; the text after each marker up to the next space or
    // comma.
    std::vector<std::string> start(const std::vector<std::string>& argv, const std::vector<std::string>& markers,
                                   int cpu) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) throw CannotRun{"pipe: " + std::string(std::strerror(errno))};
        pid_ = fork();
        if (pid_ < 0) throw CannotRun{"fork: " + std::string(std::strerror(errno))};
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive the bench
            if (cpu >= 0) {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                sched_setaffinity(0, sizeof one, &one); // as `taskset -c cpu` would
            }
            dup2(out[1], STDOUT_FILENO);
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            std::fprintf(stderr, "race_load_bench: cannot start %s: %s\n", args[0], std::strerror(errno));
            _exit(127);
        }
        close(out[1]);
        out_ = out[0];

        std::vector<std::string> found(markers.size());
        std::string text;
        const int64_t deadline = steadyMicros() + 30'000'000;
        while (std::any_of(found.begin(), found.end(), [](const std::string& f) { return f.empty(); })) {
            pollfd p{out_, POLLIN, 0};
            const int wait = static_cast<int>(std::max<int64_t>(0, (deadline - steadyMicros()) / 1000));
            char chunk[4096];
            const ssize_t n = poll(&p, 1, wait) > 0 ? read(out_, chunk, sizeof chunk) : -1;
            if (n <= 0)
                throw CannotRun{argv[0] + (text.empty() ? " exited before it printed its ports"
                                                        : " did not print its ports; it printed: " + text)};
            text.append(chunk, static_cast<size_t>(n));
            for (size_t m = 0; m < markers.size(); ++m) {
                const size_t at = text.find(markers[m]);
                if (at == std::string::npos || !found[m].empty()) continue;
                const size_t from = at + markers[m].size(), to = text.find_first_of(" ,\n", from);
                if (to != std::string::npos) found[m] = text.substr(from, to - from);
            }
        }
        // Whatever it prints from now on is read and dropped, so it never blocks on a full pipe.
        // (Polled, not read blindly: a process the server started may hold the pipe open after it exits.)
        drain_ = std::thread([this] {
            char chunk[4096];
            while (!stopping_.load()) {
                pollfd p{out_, POLLIN, 0};
                if (poll(&p, 1, 100) > 0 && read(out_, chunk, sizeof chunk) <= 0) break;
            }
        });
        return found;
    }

    bool alive() {
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
        return pid_ > 0;
    }

    // Its open files now.
    long openFiles() const {
        std::error_code ec;
        long n = 0;
        for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid_) + "/fd", ec), end; !ec && it != end;
             it.increment(ec))
            ++n;
        return n;
    }

    // Its resident memory now, KiB.
    long residentKiB() const {
        FILE* file = std::fopen(("/proc/" + std::to_string(pid_) + "/status").c_str(), "r");
        if (!file) return 0;
        char line[256];
        long kib = 0;
        while (std::fgets(line, sizeof line, file))
            if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::atol(line + 6);
        std::fclose(file);
        return kib;
    }

    // utime + stime of the process so far, in seconds.
    double cpuSeconds() const {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid_));
        FILE* file = std::fopen(path, "r");
        if (!file) throw CannotRun{std::string("cannot read ") + path};
        char line[2048] = {};
        const size_t n = std::fread(line, 1, sizeof line - 1, file);
        std::fclose(file);
        // The fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
        const char* rest = std::strrchr(line, ')');
        if (!rest || n == 0) throw CannotRun{std::string("unreadable ") + path};
        std::istringstream fields(rest + 1);
        std::string skip;
        for (int field = 3; field < 14; ++field) fields >> skip;
        unsigned long long utime = 0, stime = 0;
        fields >> utime >> stime;
        return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            const int64_t deadline = steadyMicros() + 5'000'000;
            while (waitpid(pid_, &status, WNOHANG) == 0) {
                if (steadyMicros() > deadline) {
                    kill(pid_, SIGKILL);
                    waitpid(pid_, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            pid_ = -1;
        }
        stopping_ = true;
        if (drain_.joinable()) drain_.join();
        if (out_ >= 0) close(out_);
        out_ = -1;
    }

    ~Child() { stop(); }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread drain_;
};

// ---- API logins ----

std::vector<int64_t> apiLogins(int port, int count) {
    std::vector<int64_t> members(static_cast<size_t>(count), 0);
    std::atomic<int> next{0};
    std::string failure;
    std::mutex failureLock;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            for (int i = next++; i < count; i = next++) {
                const std::string device = "load-bench-" + std::to_string(getpid()) + "-" + std::to_string(i);
                std::string versions;
                for (int n = 1; n <= 6; ++n)
                    versions +=
                        (n > 1 ? "," : "") + std::string("{\"dataNo\":") + std::to_string(n) + ",\"dataVersion\":1}";
                const std::string body = "{\"requestProtocol\":\"protocolLogin\",\"accountType\":0,\"accountID\":\"" +
                                         device +
                                         "\",\"platformCode\":1,\"deviceCtn\":0,\"deviceModel\":\"bench\","
                                         "\"osVersion\":\"1\",\"appVersion\":\"0.1.1\",\"deviceID\":\"" +
                                         device + "\",\"apiVersion\":\"0.0.1\",\"dataVersion\":[" + versions + "]}";
                auto result = client.Post("/protocolTest.api", body, "application/json");
                rapidjson::Document doc;
                if (result && result->status == 200) doc.Parse(result->body.c_str());
                if (result && !doc.HasParseError() && doc.IsObject() && doc.HasMember("memberData") &&
                    doc["memberData"].IsObject() && doc["memberData"].HasMember("memberUID") &&
                    doc["memberData"]["memberUID"].IsInt64()) {
                    members[static_cast<size_t>(i)] = doc["memberData"]["memberUID"].GetInt64();
                    continue;
                }
                std::lock_guard<std::mutex> hold(failureLock);
                failure = "API login refused: " + (result ? result->body.substr(0, 300) : std::string("no answer"));
                next = count;
            }
        });
    for (auto& t : threads) t.join();
    if (!failure.empty()) throw CannotRun{failure};
    return members;
}

// ---- The clients ----

// The measuring window, on both clocks: reports are timed on the steady one, receptions on the system one
// (the broadcast's target times are the system clock's).
struct Window {
    std::atomic<int64_t> systemFrom{INT64_MAX}, systemTo{INT64_MAX}, steadyFrom{INT64_MAX}, steadyTo{INT64_MAX};
    bool holdsSystem(int64_t t) const {
        return t >= systemFrom.load(std::memory_order_relaxed) && t < systemTo.load(std::memory_order_relaxed);
    }
    bool holdsSteady(int64_t t) const {
        return t >= steadyFrom.load(std::memory_order_relaxed) && t < steadyTo.load(std::memory_order_relaxed);
    }
};

struct Client {
    int fd = -1;
    int64_t memberUID = 0;
    bool reporting = false; // sends 1004 from now on
    bool counted = false;   // counted as running (its room started)
    int32_t distance = 0;
    int64_t nextReport = 0, nextBooster = 0;
    int64_t nextHeartBeat = INT64_MAX; // from the login on
    std::string partial;               // an unfinished frame received
    std::string queued;                // frames made since the last flush
    int64_t nextFlush = 0;
    std::string outbox; // bytes the socket did not take yet
};

// What one worker saw inside the window (and the losses over the whole run).
struct Tally {
    long frames = 0, reports = 0, positions = 0, lateReports = 0;
    std::vector<int64_t> latenessUs;  // at the client's socket
    std::vector<int64_t> readDelayUs; // from there to the bench's read
};

struct Shared {
    bool echo = false; // against race_echo_server: reports start at the greeting, a room runs at its first 2023
    int32_t step = 8;  // distance per report
    int64_t flushUs = 0;
    long pollNs = 0; // how often a client thread looks at its sockets; 0: asleep on them in between
    Window window;
    std::atomic<bool> stop{false};
    std::atomic<int> running{0}, lost{0}, gameOvers{0};
    std::mutex errorLock;
    std::string firstError; // the first 4000 message or broken frame seen
};

class Worker {
public:
    Worker(Shared& shared, unsigned seed) : shared_(shared), random_(seed) {
        epoll_ = epoll_create1(EPOLL_CLOEXEC);
        thread_ = std::thread([this] { run(); });
    }

    // A client just connected, taken in on the worker's next turn: it answers its greeting at once, as the game
    // does, while the others are still connecting.
    void adopt(Client c) {
        std::lock_guard<std::mutex> hold(incomingLock_);
        incoming_.push_back(std::move(c));
    }

    // Stops every worker (they share the flag), waits for this one and closes its connections.
    Tally finish() {
        shared_.stop = true;
        if (thread_.joinable()) thread_.join();
        takeIncoming();
        for (Client& c : clients_)
            if (c.fd >= 0) close(c.fd), c.fd = -1;
        if (epoll_ >= 0) close(epoll_), epoll_ = -1;
        return std::move(tally_);
    }
    ~Worker() { finish(); }

private:
    void run() {
        std::vector<epoll_event> events(256);
        buffer_.resize(64 * 1024 + kMaxFrame);
        timespec wake{};
        clock_gettime(CLOCK_MONOTONIC, &wake);
        while (!shared_.stop.load(std::memory_order_relaxed)) {
            takeIncoming();
            // Not asleep in epoll_wait unless asked: see the top of the file.
            const int n =
                epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), shared_.pollNs > 0 ? 0 : 1);
            for (int e = 0; e < n; ++e) {
                Client& c = clients_[events[e].data.u64];
                if (c.fd >= 0 && (events[e].events & EPOLLOUT)) flush(c);
                if (c.fd >= 0 && (events[e].events & (EPOLLIN | EPOLLERR | EPOLLHUP))) receive(c);
            }
            const int64_t now = steadyMicros();
            for (Client& c : clients_)
                if (c.fd >= 0) tick(c, now);
            if (shared_.pollNs == 0 || n == static_cast<int>(events.size())) continue; // more is ready
            wake.tv_nsec += shared_.pollNs;
            if (wake.tv_nsec >= 1'000'000'000) wake.tv_sec += 1, wake.tv_nsec -= 1'000'000'000;
            timespec current{};
            clock_gettime(CLOCK_MONOTONIC, &current);
            if (current.tv_sec > wake.tv_sec || (current.tv_sec == wake.tv_sec && current.tv_nsec >= wake.tv_nsec))
                wake = current; // behind: look again at once, and keep the period from here
            else
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr);
        }
    }

    void takeIncoming() {
        std::vector<Client> arrived;
        {
            std::lock_guard<std::mutex> hold(incomingLock_);
            arrived.swap(incoming_);
        }
        for (Client& c : arrived) {
            if (shared_.flushUs > 0) c.nextFlush = steadyMicros() + static_cast<int64_t>(random_() % shared_.flushUs);
            epoll_event e{EPOLLIN, {.u64 = clients_.size()}};
            epoll_ctl(epoll_, EPOLL_CTL_ADD, c.fd, &e);
            clients_.push_back(std::move(c));
        }
    }

    // Frames are made when due and written together every flush period, as the game's network worker
    // writes what the game queued once per cycle.
    void tick(Client& c, int64_t now) {
        if (now >= c.nextHeartBeat) {
            c.queued += clientFrame(kHeartBeat, c.memberUID);
            c.nextHeartBeat += kHeartBeatPeriodUs;
        }
        if (c.reporting && now >= c.nextReport) {
            // A worker that fell behind skips what it missed rather than sending a burst; those count as late.
            if (now - c.nextReport > 100'000) {
                if (shared_.window.holdsSteady(now)) tally_.lateReports += (now - c.nextReport) / kReportPeriodUs;
                c.nextReport = now;
            }
            c.distance = std::min(c.distance + shared_.step, kDistanceLimit);
            std::string rest;
            put<int32_t>(rest, c.distance);
            put<float>(rest, static_cast<float>(shared_.step));
            put<int64_t>(rest, systemMillis());
            c.queued += clientFrame(kRunReport, c.memberUID, rest);
            c.nextReport += kReportPeriodUs;
            if (shared_.window.holdsSteady(now)) ++tally_.reports;
            if (now >= c.nextBooster) {
                c.queued += clientFrame(kBooster, c.memberUID);
                c.nextBooster = now + 10'000'000 + static_cast<int64_t>(random_() % 10'000'000);
            }
        }
        if (!c.queued.empty() && now >= c.nextFlush) {
            send(c, c.queued);
            c.queued.clear();
            c.nextFlush = std::max(c.nextFlush + shared_.flushUs, now);
        }
    }

    void startReporting(Client& c) {
        if (c.reporting) return;
        c.reporting = true;
        c.nextReport = steadyMicros() + static_cast<int64_t>(random_() % kReportPeriodUs);
        c.nextBooster = c.nextReport + static_cast<int64_t>(random_() % 10'000'000);
    }

    void countRunning(Client& c) {
        if (c.counted) return;
        c.counted = true;
        ++shared_.running;
    }

    void send(Client& c, const std::string& frame) {
        if (!c.outbox.empty()) {
            c.outbox += frame;
            return;
        }
        const ssize_t n = ::send(c.fd, frame.data(), frame.size(), MSG_NOSIGNAL);
        if (n == static_cast<ssize_t>(frame.size())) return;
        if (n < 0 && errno != EAGAIN) return lose(c, nullptr);
        c.outbox = frame.substr(static_cast<size_t>(std::max<ssize_t>(n, 0)));
        watchWrites(c, true);
    }

    void flush(Client& c) {
        const ssize_t n = ::send(c.fd, c.outbox.data(), c.outbox.size(), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN) return lose(c, nullptr);
        if (n > 0) c.outbox.erase(0, static_cast<size_t>(n));
        if (c.outbox.empty()) watchWrites(c, false);
    }

    void watchWrites(Client& c, bool on) {
        epoll_event e{EPOLLIN | (on ? EPOLLOUT : 0u), {.u64 = static_cast<uint64_t>(&c - clients_.data())}};
        epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &e);
    }

    void lose(Client& c, const char* why) {
        if (why) {
            std::lock_guard<std::mutex> hold(shared_.errorLock);
            if (shared_.firstError.empty()) shared_.firstError = why;
        }
        close(c.fd);
        c.fd = -1;
        ++shared_.lost;
    }

    void receive(Client& c) {
        char* data = buffer_.data();
        std::memcpy(data, c.partial.data(), c.partial.size());
        iovec space{data + c.partial.size(), buffer_.size() - c.partial.size()};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        msghdr message{};
        message.msg_iov = &space;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(c.fd, &message, 0);
        if (n < 0 && errno == EAGAIN) return;
        if (n <= 0) return lose(c, nullptr);
        const int64_t readAt = systemMicros();
        // When the last of these bytes reached the socket (the system clock, as the target times). Frames
        // that came earlier in the same read are given that later time: their lateness is overstated, not hidden.
        int64_t at = readAt;
        for (cmsghdr* m = CMSG_FIRSTHDR(&message); m; m = CMSG_NXTHDR(&message, m))
            if (m->cmsg_level == SOL_SOCKET && m->cmsg_type == SCM_TIMESTAMPNS) {
                timespec arrived{};
                std::memcpy(&arrived, CMSG_DATA(m), sizeof arrived);
                at = static_cast<int64_t>(arrived.tv_sec) * 1'000'000 + arrived.tv_nsec / 1000;
            }
        const size_t end = c.partial.size() + static_cast<size_t>(n);
        size_t from = 0;
        while (end - from >= kHeader) {
            const int length = get<int16_t>(data + from + 2);
            if (length < kHeader || length > kMaxFrame) return lose(c, "a frame with a length out of 4…2048");
            if (end - from < static_cast<size_t>(length)) break;
            handle(c, get<int16_t>(data + from), data + from + kHeader, length - kHeader, at, readAt);
            if (c.fd < 0) return;
            from += static_cast<size_t>(length);
        }
        c.partial.assign(data + from, end - from);
    }

    void handle(Client& c, int16_t opcode, const char* payload, int size, int64_t receivedUs, int64_t readUs) {
        const bool inWindow = shared_.window.holdsSystem(receivedUs);
        if (inWindow) ++tally_.frames;
        switch (opcode) {
        case kGreeting: {
            std::string arena;
            put<int32_t>(arena, kArena);
            send(c, clientFrame(kLogin, c.memberUID, arena));
            // Spread over the period, as everything timed here, so the clients do not all send at once.
            c.nextHeartBeat = steadyMicros() + static_cast<int64_t>(random_() % kHeartBeatPeriodUs);
            if (shared_.echo) startReporting(c);
            break;
        }
        case kStart:
            startReporting(c);
            countRunning(c);
            break;
        case kPositions: {
            // int32 n, then n × {int64 memberUID, int32 distance, float speed, int64 target time}
            const int32_t n = size >= 4 ? get<int32_t>(payload) : 0;
            if (n < 1 || n > (size - 4) / 24) break;
            if (shared_.echo) countRunning(c);
            const int64_t target = get<int64_t>(payload + 4 + 16);
            if (inWindow) {
                ++tally_.positions;
                tally_.latenessUs.push_back(receivedUs - (target - kTargetLeadMs) * 1000);
                tally_.readDelayUs.push_back(readUs - receivedUs);
            }
            break;
        }
        case kGameOver:
            ++shared_.gameOvers;
            break;
        case kError: {
            const int32_t n = size >= 4 ? get<int32_t>(payload) : 0;
            const std::string text =
                "the server's error 4000: " + std::string(payload + 4, n > 0 && n <= size - 4 ? n : 0);
            std::lock_guard<std::mutex> hold(shared_.errorLock);
            if (shared_.firstError.empty()) shared_.firstError = text;
            break;
        }
        default:
            break;
        }
    }

    Shared& shared_;
    std::vector<Client> clients_;
    std::minstd_rand random_;
    int epoll_ = -1;
    std::vector<char> buffer_;
    Tally tally_;
    std::mutex incomingLock_;
    std::vector<Client> incoming_;
    std::thread thread_;
};

int connectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw CannotRun{"socket: " + std::string(std::strerror(errno))};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        const std::string why = std::strerror(errno);
        close(fd);
        throw CannotRun{"connect to port " + std::to_string(port) + ": " + why};
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on); // arrival times with every read
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// ---- One run ----

struct Options {
    int clients = 5000;
    double seconds = 20;
    int threads = 8;
    int flushMs = 50;
    int pollMs = 1;
    std::string only;
    int cpu = -1; // the server's core; -1 not pinned
    // Idle sockets (they connect and never log in, reopened as soon as they are closed) held against
    // runner-server while its players enter and run, from this many addresses.
    int crowd = 0, crowdAddresses = 1000;
};

// The crowd's processes, forked before any thread starts (when --crowd asks for one).
bench::SocketCrowd* g_crowd = nullptr;

struct Figures {
    int clients = 0, running = 0, lost = 0, gameOvers = 0;
    double seconds = 0, cores = 0, framesPerSecond = 0, reportsPerSecond = 0, benchCores = 0;
    long positions = 0, lateReports = 0;
    double p50 = NAN, p99 = NAN, max = NAN; // ms
    double readDelayP99 = NAN;              // ms
    std::string note;
    long crowdOpen = -1, crowdHeld = 0, crowdReopened = 0, crowdMemoryKiB = 0; // with a crowd held
    long waitingLimit = 0;                                                     // the server's pool for it
    int processes = 1; // race processes sharing the clients (their CPU is summed)
};

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Connects the clients in order (so each run of 8 is a room), lets them play until every room runs, then
// measures the window.
Figures load(Child& child, int racePort, const std::vector<int64_t>& members, const Options& options, bool echo,
             long waitingLimit = 0, Child* second = nullptr) {
    auto alive = [&] { return child.alive() && (!second || second->alive()); };
    auto serverCpuSeconds = [&] { return child.cpuSeconds() + (second ? second->cpuSeconds() : 0.0); };
    Shared shared;
    shared.echo = echo;
    shared.flushUs = options.flushMs * 1000;
    shared.pollNs = options.pollMs * 1'000'000L;
    // Slow enough that nobody reaches the finish before the run is over.
    const double reportsPerRun = 60 * (options.seconds + 40);
    shared.step = static_cast<int32_t>(std::clamp(kDistanceLimit / reportsPerRun, 1.0, 8.0));

    Figures f;
    long crowdReopenedBefore = 0;
    if (g_crowd && !echo) {
        const long before = child.residentKiB(), filesBefore = child.openFiles();
        f.crowdOpen = g_crowd->hold(racePort, options.crowd, options.crowdAddresses, "", "");
        // The server takes them at its pace: measured once its pool is full (or has stopped growing).
        const long want = std::min<long>(options.crowd, waitingLimit);
        const int64_t giveUp = steadyMicros() + 60'000'000;
        for (long last = -1, now = 0;
             (now = child.openFiles() - filesBefore) < want && now != last && steadyMicros() < giveUp; last = now)
            std::this_thread::sleep_for(std::chrono::seconds(1));
        std::this_thread::sleep_for(std::chrono::seconds(1)); // settled: the crowd reopening what is closed
        f.crowdHeld = child.openFiles() - filesBefore;
        f.crowdMemoryKiB = child.residentKiB() - before;
        crowdReopenedBefore = g_crowd->figures().reopened;
        std::printf("runner-server: %ld idle sockets from %d addresses connected, %ld held by the server (its"
                    " memory %+.0f MiB); the players enter now\n",
                    f.crowdOpen, options.crowdAddresses, f.crowdHeld, f.crowdMemoryKiB / 1024.0);
        std::fflush(stdout);
    }
    std::vector<std::unique_ptr<Worker>> workers;
    for (int w = 0; w < options.threads; ++w)
        workers.push_back(std::make_unique<Worker>(shared, static_cast<unsigned>(w + 1)));
    for (size_t i = 0; i < members.size(); ++i) {
        Client c;
        c.fd = connectTo(racePort); // on failure the workers close those they have
        c.memberUID = members[i];
        workers[i % workers.size()]->adopt(std::move(c));
    }

    f.clients = static_cast<int>(members.size());
    const int64_t giveUp = steadyMicros() + 60'000'000;
    while (shared.running.load() + shared.lost.load() < f.clients && steadyMicros() < giveUp && alive())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    f.running = shared.running.load();
    if (!alive()) throw CannotRun{"the server exited"};
    if (f.running < f.clients) f.note = std::to_string(f.clients - f.running) + " clients never saw their room run";

    if (f.running > 0) {
        const double serverCpu = serverCpuSeconds(), benchCpu = processCpuSeconds();
        const int64_t from = steadyMicros();
        shared.window.systemFrom = systemMicros();
        shared.window.steadyFrom = from;
        std::this_thread::sleep_for(std::chrono::duration<double>(options.seconds));
        shared.window.steadyTo = steadyMicros();
        shared.window.systemTo = systemMicros();
        f.seconds = static_cast<double>(shared.window.steadyTo - from) * 1e-6;
        f.cores = (serverCpuSeconds() - serverCpu) / f.seconds;
        f.benchCores = (processCpuSeconds() - benchCpu) / f.seconds;
    }
    if (g_crowd && !echo) {
        const bench::SocketCrowd::Figures crowd = g_crowd->figures();
        f.crowdReopened = crowd.reopened - crowdReopenedBefore;
        f.crowdOpen = crowd.open;
        g_crowd->release();
    }
    std::vector<int64_t> lateness, readDelay;
    long frames = 0, reports = 0;
    for (auto& w : workers) {
        Tally t = w->finish();
        frames += t.frames;
        reports += t.reports;
        f.positions += t.positions;
        f.lateReports += t.lateReports;
        lateness.insert(lateness.end(), t.latenessUs.begin(), t.latenessUs.end());
        readDelay.insert(readDelay.end(), t.readDelayUs.begin(), t.readDelayUs.end());
    }
    f.lost = shared.lost.load();
    f.gameOvers = shared.gameOvers.load();
    if (!shared.firstError.empty()) f.note += (f.note.empty() ? "" : "; ") + shared.firstError;
    if (f.running == 0) throw CannotRun{"no room ever ran" + (f.note.empty() ? "" : " (" + f.note + ")")};
    f.framesPerSecond = static_cast<double>(frames) / f.seconds;
    f.reportsPerSecond = static_cast<double>(reports) / f.seconds;
    auto at = [](std::vector<int64_t>& values, double q) {
        std::sort(values.begin(), values.end());
        return static_cast<double>(values[static_cast<size_t>(q * static_cast<double>(values.size() - 1))]) / 1000;
    };
    if (!lateness.empty()) {
        f.p50 = at(lateness, 0.50), f.p99 = at(lateness, 0.99), f.max = at(lateness, 1.0);
        f.readDelayP99 = at(readDelay, 0.99);
    }
    return f;
}

// A private folder for the server's database, removed on every way out of the run.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "race-load-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw CannotRun{"mkdtemp: " + std::string(std::strerror(errno))};
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

Figures againstServer(const Options& options) {
    TempFolder folder;
    Child child;
    std::vector<std::string> argv = {RUNNER_SERVER_PATH, "--port", "0", "--race-port", "0", "--db",
                                     (folder.path / "runner.db").string(), "--room-wait-ms", "3000", "--ready-ms",
                                     "1000", "--finish-window-ms", "60000",
                                     // every client comes from loopback
                                     "--max-waiting-per-address", std::to_string(options.clients)};
    long waiting = options.clients;
    if (g_crowd) {
        // The pool as large as the server's open files allow beside its players, its API and its database, so that
        // none of its limits is cut in proportion (it raises its limit to the hard one, which it shares with us).
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        waiting = std::max<long>(options.clients, static_cast<long>(limit.rlim_max) - 1024 - options.clients - 256);
        for (const std::string& a : {std::string("--max-players"), std::to_string(options.clients),
                                     std::string("--max-api-connections"), std::string("256")})
            argv.push_back(a);
    }
    argv.push_back("--max-waiting-connections");
    argv.push_back(std::to_string(waiting));
    const auto ports = child.start(argv, {"http://127.0.0.1:", "race on tcp://127.0.0.1:"}, options.cpu);
    const int64_t started = steadyMicros();
    const auto members = apiLogins(std::atoi(ports[0].c_str()), options.clients);
    std::printf("runner-server: %d API logins in %.2f s\n", options.clients,
                static_cast<double>(steadyMicros() - started) * 1e-6);
    std::fflush(stdout);
    Figures f = load(child, std::atoi(ports[1].c_str()), members, options, false, waiting);
    f.waitingLimit = waiting;
    child.stop();
    return f;
}

// A private PostgreSQL through scripts/postgres in a folder of its own, stopped and removed on every way out.
struct PrivatePostgres {
    TempFolder folder;
    std::string url;
    PrivatePostgres() {
        chmod(folder.path.c_str(), 0711); // the server runs as its own user when the bench runs as root
        const std::string start = std::string("POSTGRES_DURABLE=1 " RUNNER_SOURCE_DIR "/scripts/postgres start '") +
                                  (folder.path / "pg").string() + "'";
        FILE* out = popen(start.c_str(), "r");
        char line[512] = "";
        const bool printed = out && std::fgets(line, sizeof line, out);
        const bool started = out && pclose(out) == 0;
        if (!printed || !started) {
            stop();
            throw CannotRun{"scripts/postgres could not start a database"};
        }
        url = line;
        while (!url.empty() && (url.back() == '\n' || url.back() == '\r')) url.pop_back();
        setenv("PGPASSFILE", (folder.path / "pg" / "pgpass").c_str(), 1);
    }
    ~PrivatePostgres() { stop(); }
    void stop() {
        const std::string command = std::string(RUNNER_SOURCE_DIR "/scripts/postgres stop '") +
                                    (folder.path / "pg").string() + "' > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "race_load_bench: could not stop PostgreSQL\n");
    }
};

// Two race processes (each pinned to a core of its own) on one PostgreSQL, behind HAProxy as scripts/cluster
// sets it up: plain TCP, each connection kept on the process it reached (least connections first), with
// send-proxy-v2 so each process binds the login to the client's address (two HAProxy processes on the one
// address, should one not have the descriptors for every connection); and one API process for the logins.
// Twice the clients of the other columns, all through the balancer.
Figures againstCluster(const Options& options) {
    PrivatePostgres database;
    const int clients = options.clients;
    // Each process records its entries' fees one after another on the database, each with its sync: the rooms
    // gather long enough for all of them to be in before their ready moment.
    const std::vector<std::string> common = {"--host",
                                             "127.0.0.1",
                                             "--port",
                                             "0",
                                             "--race-port",
                                             "0",
                                             "--db",
                                             database.url,
                                             "--room-wait-ms",
                                             "15000",
                                             "--ready-ms",
                                             "1000",
                                             "--finish-window-ms",
                                             "60000",
                                             "--max-waiting-per-address",
                                             std::to_string(clients),
                                             "--max-waiting-connections",
                                             std::to_string(clients)};
    auto with = [&](std::vector<std::string> args) {
        args.insert(args.begin(), RUNNER_SERVER_PATH);
        args.insert(args.end(), common.begin(), common.end());
        return args;
    };
    Child api, first, second, balancers[2];
    const auto apiPorts = api.start(with({"--serve", "api"}), {"http://127.0.0.1:"}, -1);
    // The second process on the core below the first's, which the bench's own threads then keep off too.
    const int secondCpu = options.cpu > 0 ? options.cpu - 1 : -1;
    if (secondCpu >= 0) {
        cpu_set_t mine;
        CPU_ZERO(&mine);
        sched_getaffinity(0, sizeof mine, &mine);
        CPU_CLR(secondCpu, &mine);
        if (CPU_COUNT(&mine) > 0) sched_setaffinity(0, sizeof mine, &mine);
    }
    // Only the race processes are behind the balancer; the logins go to the API process directly.
    const auto firstPorts =
        first.start(with({"--serve", "race", "--proxy-from", "127.0.0.1"}), {"race on tcp://127.0.0.1:"}, options.cpu);
    const auto secondPorts =
        second.start(with({"--serve", "race", "--proxy-from", "127.0.0.1"}), {"race on tcp://127.0.0.1:"}, secondCpu);

    TempFolder config;
    const int port = [] {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
        close(fd);
        if (!ok) throw CannotRun{"no free port for the balancer"};
        return static_cast<int>(ntohs(address.sin_port));
    }();
    const std::string cfg = (config.path / "haproxy.cfg").string();
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const long maxconn = std::min<long>(clients + 1000, (static_cast<long>(limit.rlim_max) - 200) / 2);
    {
        FILE* file = std::fopen(cfg.c_str(), "w");
        if (!file) throw CannotRun{"cannot write " + cfg};
        std::fprintf(file,
                     "global\n    maxconn %ld\n\ndefaults\n    mode tcp\n    timeout connect 5s\n"
                     "    timeout client 60s\n    timeout server 60s\n\nfrontend race\n    bind 127.0.0.1:%d\n"
                     "    default_backend race\n\nbackend race\n    balance leastconn\n"
                     "    default-server send-proxy-v2\n    server race1 127.0.0.1:%s\n    server race2 127.0.0.1:%s\n",
                     maxconn, port, firstPorts[0].c_str(), secondPorts[0].c_str());
        std::fclose(file);
    }
    // HAProxy takes two descriptors per connection, and a process may open only so many: two balancer
    // processes share the address (HAProxy listens with SO_REUSEPORT, the kernel spreads the connections),
    // each with the same two servers behind it.
    for (Child& balancer : balancers) balancer.start({"/usr/sbin/haproxy", "-db", "-f", cfg}, {}, -1);
    for (int tries = 0;; ++tries) {
        try {
            close(connectTo(port));
            break;
        } catch (const CannotRun&) {
            if (tries > 100 || !balancers[0].alive() || !balancers[1].alive())
                throw CannotRun{"HAProxy did not start (is it installed?)"};
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    const int64_t started = steadyMicros();
    const auto members = apiLogins(std::atoi(apiPorts[0].c_str()), clients);
    std::printf("two runner-servers behind HAProxy: %d API logins in %.2f s\n", clients,
                static_cast<double>(steadyMicros() - started) * 1e-6);
    std::fflush(stdout);
    Figures f = load(first, port, members, options, false, clients, &second);
    f.waitingLimit = clients;
    f.processes = 2;
    for (Child& balancer : balancers) balancer.stop();
    first.stop();
    second.stop();
    api.stop();
    return f;
}

Figures againstEcho(const Options& options) {
    Child child;
    const auto ports = child.start({RACE_ECHO_SERVER_PATH, "--port", "0"}, {"tcp://127.0.0.1:"}, options.cpu);
    std::vector<int64_t> members;
    for (int i = 0; i < options.clients; ++i) members.push_back(1'000'000 + i);
    Figures f = load(child, std::atoi(ports[0].c_str()), members, options, true);
    child.stop();
    return f;
}

// ---- Report ----

struct Column {
    const char* name;
    std::optional<Figures> figures;
    std::string failure;
};

void report(const std::vector<Column>& columns, const Options& options) {
    if (std::none_of(columns.begin(), columns.end(), [](const Column& c) { return c.figures.has_value(); })) {
        for (const Column& c : columns) std::printf("%s: could not run: %s\n", c.name, c.failure.c_str());
        return;
    }
    auto row = [&](const char* label, auto cell, const char* goal) {
        std::printf("  %-30s", label);
        for (const Column& c : columns) std::printf(" %18s", c.figures ? cell(*c.figures).c_str() : "-");
        std::printf("   %s\n", goal);
    };
    auto number = [](double v, const char* format) {
        char text[64];
        if (std::isnan(v)) return std::string("-");
        std::snprintf(text, sizeof text, format, v);
        return std::string(text);
    };
    std::printf("\n  %-30s", "");
    for (const Column& c : columns) std::printf(" %18s", c.name);
    std::printf("   goal\n");
    row(
        "clients running", [](const Figures& f) { return std::to_string(f.running) + "/" + std::to_string(f.clients); },
        "");
    row(
        "window (s)", [&](const Figures& f) { return number(f.seconds, "%.1f"); }, "");
    row(
        "server CPU (cores)", [&](const Figures& f) { return number(f.cores, "%.3f"); }, "");
    row(
        "server CPU per client (us/s)", [&](const Figures& f) { return number(f.cores * 1e6 / f.clients, "%.1f"); },
        "");
    row(
        "cores for 5,000 clients", [&](const Figures& f) { return number(f.cores * 5000 / f.clients, "%.3f"); },
        "at most 1");
    row(
        "frames received per second", [&](const Figures& f) { return number(f.framesPerSecond, "%.0f"); }, "");
    row(
        "reports sent per second", [&](const Figures& f) { return number(f.reportsPerSecond, "%.0f"); }, "");
    row(
        "broadcasts (2023) measured", [](const Figures& f) { return std::to_string(f.positions); }, "");
    row(
        "lateness p50 (ms)", [&](const Figures& f) { return number(f.p50, "%.3f"); }, "");
    row(
        "lateness p99 (ms)", [&](const Figures& f) { return number(f.p99, "%.3f"); }, "under 5");
    row(
        "lateness max (ms)", [&](const Figures& f) { return number(f.max, "%.3f"); }, "");
    row(
        "bench's read after it, p99 (ms)", [&](const Figures& f) { return number(f.readDelayP99, "%.3f"); }, "");
    row(
        "connections lost", [](const Figures& f) { return std::to_string(f.lost); }, "");
    row(
        "reports skipped (bench late)", [](const Figures& f) { return std::to_string(f.lateReports); }, "0");
    row(
        "bench CPU (cores)", [&](const Figures& f) { return number(f.benchCores, "%.3f"); }, "");
    if (std::any_of(columns.begin(), columns.end(),
                    [](const Column& c) { return c.figures && c.figures->crowdOpen >= 0; })) {
        auto crowd = [](auto cell) {
            return [cell](const Figures& f) { return f.crowdOpen >= 0 ? cell(f) : std::string("-"); };
        };
        row("idle sockets connected at the end", crowd([](const Figures& f) { return std::to_string(f.crowdOpen); }),
            "");
        row("the server's pool for them", crowd([](const Figures& f) { return std::to_string(f.waitingLimit); }), "");
        row("... held before the players came", crowd([](const Figures& f) { return std::to_string(f.crowdHeld); }),
            "");
        row("... closed and reopened in the run",
            crowd([](const Figures& f) { return std::to_string(f.crowdReopened); }), "");
        row("server memory for them (MiB)",
            crowd([&](const Figures& f) { return number(f.crowdMemoryKiB / 1024.0, "%.0f"); }), "under 1,024");
    }
    std::printf("\n");
    for (const Column& c : columns) {
        if (!c.figures) {
            std::printf("  %s: could not run: %s\n", c.name, c.failure.c_str());
            continue;
        }
        const Figures& f = *c.figures;
        // A process at a whole core may need more than it got: that is not met either.
        const double perProcess = f.cores / f.processes;
        const bool saturated = perProcess >= 0.95;
        const bool oneCore = f.running == f.clients && perProcess * 5000 * f.processes / f.clients <= 1.0 && !saturated;
        const bool onTime = f.positions > 0 && f.p99 < 5.0;
        std::printf("  %s: 5,000 clients on one core: %s; p99 lateness under 5 ms: %s\n", c.name,
                    oneCore     ? "met"
                    : saturated ? "NOT met (saturated)"
                                : "NOT met",
                    onTime ? "met" : "NOT met");
        if (saturated)
            std::printf("    the server used %.0f %% of a core: a one-thread server is at its limit, and its lateness "
                        "is queueing\n",
                        perProcess * 100);
        if (f.processes > 1)
            std::printf("    (%d clients over %d processes; the core figure is each process's for 5,000)\n", f.clients,
                        f.processes);
        else if (f.clients != 5000)
            std::printf("    (measured with %d clients; the core figure is scaled to 5,000)\n", f.clients);
        if (f.crowdOpen >= 0) {
            const bool everyEntry = f.running == f.clients && f.lost == 0;
            const double perSocket = f.crowdHeld > 0 ? static_cast<double>(f.crowdMemoryKiB) / f.crowdHeld : 0;
            std::printf("    with %d idle sockets from %d addresses held: every race entry admitted (%d of %d): %s;"
                        " the server's memory for the %ld it held %.0f MiB (%.1f KiB each, %.0f MiB for 20,000;"
                        " goal: under 1 GiB): %s\n",
                        options.crowd, options.crowdAddresses, f.running, f.clients, everyEntry ? "met" : "NOT met",
                        f.crowdHeld, f.crowdMemoryKiB / 1024.0, perSocket, perSocket * 20000 / 1024,
                        f.crowdHeld > 0 && perSocket * 20000 < 1024 * 1024 ? "met" : "NOT met");
        }
        if (f.gameOvers)
            std::printf("    %d race results arrived during the run: some room ended early\n", f.gameOvers);
        if (!f.note.empty()) std::printf("    note: %s\n", f.note.c_str());
    }
    // Last: the server's share of the baseline, as the CPU each needs for the same clients.
    if (columns.size() == 2 && columns[0].figures && columns[1].figures) {
        const Figures &server = *columns[0].figures, &baseline = *columns[1].figures;
        const double ratio = baseline.cores / server.cores;
        std::printf("  runner-server / race_echo_server = %.2f (the baseline's CPU over the server's for %d clients;"
                    " goal: at least 0.7): %s\n",
                    ratio, server.clients, ratio >= 0.7 ? "met" : "NOT met");
    }
}

int usage(const char* error) {
    std::fprintf(stderr,
                 "race_load_bench: %s\nusage: race_load_bench [--clients N] [--seconds S] [--threads N] [--flush-ms N] "
                 "[--poll-ms N] "
                 "[--only server|echo] [--cpu N] [--crowd N] [--crowd-addresses N]\n",
                 error);
    return 2;
}

// Lets as many sockets open as the hard limit allows; the clients that fit, in whole rooms.
int fitClients(int wanted) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
    const long room = static_cast<long>(limit.rlim_cur) - kFdsBesideClients;
    std::printf("race_load_bench: open files limit raised to %llu\n", static_cast<unsigned long long>(limit.rlim_cur));
    if (room >= wanted) return wanted;
    const int fit = static_cast<int>(std::max(0L, room / kRoomSize * kRoomSize));
    std::printf("race_load_bench: %d clients do not fit under that limit; running %d\n", wanted, fit);
    return fit;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    bool cpuGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) return usage(("missing value after " + flag).c_str());
        const char* value = argv[++i];
        if (flag == "--clients")
            options.clients = std::atoi(value);
        else if (flag == "--seconds")
            options.seconds = std::atof(value);
        else if (flag == "--threads")
            options.threads = std::atoi(value);
        else if (flag == "--flush-ms")
            options.flushMs = std::atoi(value);
        else if (flag == "--poll-ms")
            options.pollMs = std::atoi(value);
        else if (flag == "--only")
            options.only = value;
        else if (flag == "--crowd")
            options.crowd = std::atoi(value);
        else if (flag == "--crowd-addresses")
            options.crowdAddresses = std::atoi(value);
        else if (flag == "--cpu") {
            options.cpu = std::atoi(value);
            cpuGiven = true;
        } else
            return usage(("unknown flag " + flag).c_str());
    }
    if (options.clients < 1 || options.clients > 30000) return usage("--clients takes 1 to 30000");
    if (!(options.seconds >= 1 && options.seconds <= 3600)) return usage("--seconds takes 1 to 3600");
    if (options.threads < 1 || options.threads > 64) return usage("--threads takes 1 to 64");
    if (options.flushMs < 0 || options.flushMs > 1000) return usage("--flush-ms takes 0 to 1000");
    if (options.pollMs < 0 || options.pollMs > 50) return usage("--poll-ms takes 0 to 50");
    if (options.crowd < 0 || options.crowd > 100000) return usage("--crowd takes 0 to 100000");
    if (options.crowdAddresses < 1 || options.crowdAddresses > 60000)
        return usage("--crowd-addresses takes 1 to 60000");
    if (!options.only.empty() && options.only != "server" && options.only != "echo" && options.only != "cluster")
        return usage("--only takes server, echo or cluster");
    std::signal(SIGPIPE, SIG_IGN);

    // The server alone on its core (the last this process may use, unless told), the bench on the others.
    cpu_set_t mine;
    CPU_ZERO(&mine);
    sched_getaffinity(0, sizeof mine, &mine);
    if (!cpuGiven)
        for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && options.cpu < 0; --cpu)
            if (CPU_ISSET(cpu, &mine)) options.cpu = cpu;
    if (options.cpu >= CPU_SETSIZE || (options.cpu >= 0 && !CPU_ISSET(options.cpu, &mine)))
        return usage("--cpu names a CPU this process may not use");
    if (options.cpu >= 0) {
        cpu_set_t others = mine;
        CPU_CLR(options.cpu, &others);
        if (CPU_COUNT(&others) > 0) sched_setaffinity(0, sizeof others, &others);
    }

    options.clients = fitClients(options.clients);
    if (options.clients < 1) return 1;
    // Two processes hold the crowd (each may open only so many files), forked before any thread starts.
    std::optional<bench::SocketCrowd> crowd;
    if (options.crowd > 0) {
        crowd.emplace(2);
        g_crowd = &*crowd;
    }
    std::printf("race_load_bench: %d clients (rooms of %d), arena %d, 60 reports a second each written every %d ms,"
                " %.0f s window, %d client threads looking at their sockets %s, server %s\n",
                options.clients, kRoomSize, kArena, options.flushMs, options.seconds, options.threads,
                options.pollMs > 0 ? ("every " + std::to_string(options.pollMs) + " ms").c_str() : "as they wake",
                options.cpu >= 0 ? ("on CPU " + std::to_string(options.cpu) + " alone").c_str() : "not pinned");
    std::fflush(stdout);

    std::vector<Column> columns;
    auto run = [&](const char* name, Figures (*measure)(const Options&)) {
        Column column{name, std::nullopt, ""};
        try {
            column.figures = measure(options);
        } catch (const CannotRun& failure) {
            column.failure = failure.why;
            std::fprintf(stderr, "race_load_bench: %s: %s\n", name, failure.why.c_str());
        }
        columns.push_back(std::move(column));
    };
    if (options.only == "cluster") {
        // Both processes' clients, through the one balancer.
        options.clients = fitClients(2 * options.clients);
        options.threads = std::min(64, 2 * options.threads); // and twice the threads to run them
        run("2 behind HAProxy", againstCluster);
    }
    if (options.only.empty() || options.only == "server") run("runner-server", againstServer);
    if (options.only.empty() || options.only == "echo") run("race_echo_server", againstEcho);
    report(columns, options);
    const bool allRan =
        std::all_of(columns.begin(), columns.end(), [](const Column& c) { return c.figures.has_value(); });
    return allRan ? 0 : 1;
}
