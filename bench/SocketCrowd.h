#pragma once

// A crowd of connections to a loopback server from many addresses (127.10.x.y: every 127.0.0.0/8 address is this
// machine's, and a socket bound to one connects from it), as an attacker's crowd behaves: each connection sends
// what it is given once (a request head begun, say, or nothing), then a line a second if it is given one, never
// finishes, and is reopened as soon as the server closes it. The crowd lives in processes of its own, forked
// before the bench starts any thread: a process may open only so many files, and the servers under test need
// theirs. Only loopback is ever connected to.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

class SocketCrowd {
public:
    struct Figures {
        long open = 0;     // connected now
        long reopened = 0; // closed by the server and opened again, since the hold began
        long failed = 0;   // could not connect (tried again shortly)
    };

    // Forks `processes` holders; call it before any thread starts.
    explicit SocketCrowd(int processes) {
        for (int p = 0; p < processes; ++p) {
            int commands[2], replies[2];
            if (::pipe(commands) != 0 || ::pipe(replies) != 0) std::abort();
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive the bench
                ::close(commands[1]);
                ::close(replies[0]);
                for (const Child& earlier : _children) { // their ends stay with the bench alone
                    ::close(earlier.commands);
                    ::close(earlier.replies);
                }
                Holder(commands[0], replies[1]).run();
                ::_exit(0);
            }
            ::close(commands[0]);
            ::close(replies[1]);
            _children.push_back({pid, commands[1], replies[0]});
        }
    }
    ~SocketCrowd() {
        for (Child& c : _children) {
            ::close(c.commands); // the holder ends on the end of its commands
            ::close(c.replies);
            ::waitpid(c.pid, nullptr, 0);
        }
    }
    SocketCrowd(const SocketCrowd&) = delete;
    SocketCrowd& operator=(const SocketCrowd&) = delete;

    // Opens `count` connections to `port`, spread over `addresses` addresses, and keeps them; returns once each
    // has connected once (or a minute has passed) with how many are open.
    long hold(int port, int count, int addresses, const std::string& first, const std::string& everySecond) {
        const int processes = static_cast<int>(_children.size());
        for (int p = 0; p < processes; ++p) {
            const int from = count * p / processes, to = count * (p + 1) / processes;
            say(_children[static_cast<size_t>(p)], "hold " + std::to_string(port) + " " + std::to_string(from) + " " +
                                                       std::to_string(to) + " " + std::to_string(addresses) + " " +
                                                       hex(first) + " " + hex(everySecond));
        }
        long open = 0;
        for (Child& c : _children) open += std::atol(answer(c).c_str());
        return open;
    }
    Figures figures() {
        Figures f;
        for (Child& c : _children) {
            say(c, "figures");
            long open = 0, reopened = 0, failed = 0;
            std::sscanf(answer(c).c_str(), "%ld %ld %ld", &open, &reopened, &failed);
            f.open += open, f.reopened += reopened, f.failed += failed;
        }
        return f;
    }
    // Closes every connection.
    void release() {
        for (Child& c : _children) say(c, "release");
        for (Child& c : _children) answer(c);
    }

private:
    struct Child {
        pid_t pid;
        int commands, replies;
    };

    static std::string hex(const std::string& bytes) {
        static const char* digits = "0123456789abcdef";
        std::string out = "x"; // never empty
        for (unsigned char b : bytes) out += {digits[b >> 4], digits[b & 15]};
        return out;
    }
    static std::string unhex(const std::string& text) {
        std::string out;
        for (size_t i = 1; i + 1 < text.size(); i += 2)
            out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
        return out;
    }
    static void say(Child& c, const std::string& line) {
        const std::string text = line + "\n";
        if (::write(c.commands, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
    }
    static std::string answer(Child& c) {
        std::string line;
        char ch = 0;
        while (::read(c.replies, &ch, 1) == 1 && ch != '\n') line += ch;
        return line;
    }

    // The child's side: one thread, one epoll set of its connections and its command pipe.
    class Holder {
    public:
        Holder(int commands, int replies) : _commands(commands), _replies(replies) {
            rlimit files{};
            if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
                files.rlim_cur = files.rlim_max;
                ::setrlimit(RLIMIT_NOFILE, &files);
            }
            std::signal(SIGPIPE, SIG_IGN);
            _epoll = ::epoll_create1(EPOLL_CLOEXEC);
            epoll_event e{EPOLLIN, {.u64 = kCommands}};
            ::epoll_ctl(_epoll, EPOLL_CTL_ADD, _commands, &e);
        }

        void run() {
            std::vector<epoll_event> events(1024);
            for (;;) {
                const int n = ::epoll_wait(_epoll, events.data(), static_cast<int>(events.size()), 50);
                for (int i = 0; i < n; ++i) {
                    const uint64_t which = events[static_cast<size_t>(i)].data.u64;
                    if (which == kCommands) {
                        if (!command()) return;
                        continue;
                    }
                    if (which < _slots.size()) ready(_slots[which], events[static_cast<size_t>(i)].events);
                }
                tick();
            }
        }

    private:
        static constexpr uint64_t kCommands = ~uint64_t{0};
        struct Slot {
            uint32_t address = 0; // network order
            int fd = -1;
            bool connected = false, everConnected = false;
            int64_t nextLineUs = 0, retryUs = 0;
        };

        static int64_t nowUs() {
            return std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        }

        bool command() {
            std::string line;
            char ch = 0;
            for (;;) {
                const ssize_t n = ::read(_commands, &ch, 1);
                if (n <= 0) return false;
                if (ch == '\n') break;
                line += ch;
            }
            char what[16] = {};
            std::sscanf(line.c_str(), "%15s", what);
            if (std::strcmp(what, "hold") == 0) {
                int port = 0, from = 0, to = 0, addresses = 1;
                char first[8192] = {}, every[8192] = {};
                std::sscanf(line.c_str(), "hold %d %d %d %d %8191s %8191s", &port, &from, &to, &addresses, first,
                            every);
                hold(port, from, to, std::max(1, addresses), unhex(first), unhex(every));
            } else if (std::strcmp(what, "figures") == 0) {
                long open = 0;
                for (const Slot& s : _slots) open += s.connected;
                reply(std::to_string(open) + " " + std::to_string(_reopened) + " " + std::to_string(_failed));
            } else if (std::strcmp(what, "release") == 0) {
                for (Slot& s : _slots)
                    if (s.fd >= 0) ::close(s.fd);
                _slots.clear();
                reply("0");
            }
            return true;
        }
        void reply(const std::string& text) {
            const std::string line = text + "\n";
            (void)!::write(_replies, line.data(), line.size());
        }

        void hold(int port, int from, int to, int addresses, std::string first, std::string every) {
            _port = port;
            _first = std::move(first);
            _every = std::move(every);
            _reopened = _failed = 0;
            _slots.assign(static_cast<size_t>(std::max(0, to - from)), Slot{});
            for (size_t i = 0; i < _slots.size(); ++i) {
                const int a = (from + static_cast<int>(i)) % addresses;
                _slots[i].address = htonl((127u << 24) | (10u << 16) | (static_cast<uint32_t>(a / 250) << 8) |
                                          static_cast<uint32_t>(a % 250 + 1));
                open(i);
            }
            // Answered once each has connected once, so the bench measures with the crowd in place.
            const int64_t giveUp = nowUs() + 60'000'000;
            std::vector<epoll_event> events(1024);
            for (;;) {
                size_t connected = 0;
                for (const Slot& s : _slots) connected += s.everConnected;
                if (connected == _slots.size() || nowUs() > giveUp) break;
                const int n = ::epoll_wait(_epoll, events.data(), static_cast<int>(events.size()), 50);
                for (int i = 0; i < n; ++i) {
                    const uint64_t which = events[static_cast<size_t>(i)].data.u64;
                    if (which < _slots.size()) ready(_slots[which], events[static_cast<size_t>(i)].events);
                }
                tick();
            }
            long open = 0;
            for (const Slot& s : _slots) open += s.connected;
            reply(std::to_string(open));
        }

        void open(size_t index) {
            Slot& s = _slots[index];
            s.connected = false;
            s.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (s.fd < 0) return later(s);
            sockaddr_in local{}, remote{};
            local.sin_family = remote.sin_family = AF_INET;
            local.sin_addr.s_addr = s.address;
            remote.sin_port = htons(static_cast<uint16_t>(_port));
            remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(s.fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
                (::connect(s.fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 && errno != EINPROGRESS)) {
                ::close(s.fd);
                s.fd = -1;
                return later(s);
            }
            epoll_event e{EPOLLOUT | EPOLLIN | EPOLLRDHUP, {.u64 = index}};
            ::epoll_ctl(_epoll, EPOLL_CTL_ADD, s.fd, &e);
        }
        void later(Slot& s) {
            ++_failed;
            s.retryUs = nowUs() + 100'000;
        }

        void ready(Slot& s, uint32_t events) {
            if (s.fd < 0) return;
            const size_t index = static_cast<size_t>(&s - _slots.data());
            if (!s.connected && (events & EPOLLOUT)) {
                int error = 0;
                socklen_t size = sizeof error;
                ::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &error, &size);
                if (error != 0) return drop(index, false);
                s.connected = s.everConnected = true;
                epoll_event e{EPOLLIN | EPOLLRDHUP, {.u64 = index}};
                ::epoll_ctl(_epoll, EPOLL_CTL_MOD, s.fd, &e);
                if (!_first.empty()) (void)!::send(s.fd, _first.data(), _first.size(), MSG_NOSIGNAL);
                s.nextLineUs = nowUs() + 1'000'000;
            }
            if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
                char buffer[4096];
                for (;;) {
                    const ssize_t n = ::recv(s.fd, buffer, sizeof buffer, 0);
                    if (n > 0) continue; // whatever the server says is dropped
                    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
                    return drop(index, s.connected); // closed or reset by the server
                }
            }
        }

        // Closed by the server: opened again at once, as a crowd does. One that could not connect tries again
        // shortly.
        void drop(size_t index, bool wasOpen) {
            Slot& s = _slots[index];
            ::close(s.fd);
            s.fd = -1;
            s.connected = false;
            if (!wasOpen) return later(s);
            ++_reopened;
            open(index);
        }

        // Every 10 ms at most: the lines due, and the retries.
        void tick() {
            const int64_t now = nowUs();
            if (now < _nextTickUs) return;
            _nextTickUs = now + 10'000;
            for (size_t i = 0; i < _slots.size(); ++i) {
                Slot& s = _slots[i];
                if (s.fd < 0 && now >= s.retryUs) open(i);
                if (s.connected && !_every.empty() && now >= s.nextLineUs) {
                    (void)!::send(s.fd, _every.data(), _every.size(), MSG_NOSIGNAL);
                    s.nextLineUs = now + 1'000'000;
                }
            }
        }

        int _commands, _replies, _epoll = -1;
        int _port = 0;
        std::string _first, _every;
        std::vector<Slot> _slots;
        long _reopened = 0, _failed = 0;
        int64_t _nextTickUs = 0;
    };

    std::vector<Child> _children;
};

} // namespace bench
