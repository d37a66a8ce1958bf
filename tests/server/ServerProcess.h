#pragma once

// The real runner-server program as a child process of a test, on free ports of its own. Needs the compile
// definitions RUNNER_SERVER_BINARY and RUNNER_TABLES_DIR.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

// A runner-server child with `--port 0 --race-port 0`; the ports are read from the lines it prints once it
// listens (one of them with `--serve api` or `--serve race`):
//   runner-server: API on http://127.0.0.1:PORT/protocolTest.api, database …
//   runner-server: race on tcp://127.0.0.1:PORT
struct ServerProcess {
    // How long the program may take to print its ports (a migration of a new database on a loaded machine
    // under the address checker takes a small part of it).
    static constexpr std::chrono::seconds kStartLimit{30};

    pid_t pid = -1;
    int port = 0; // the API's
    int racePort = 0;

    // False when the program could not be started or ended (or fell silent) before printing both ports; then
    // exitCode() and stderrText() say why. Its stderr goes to `stderrPath` when given, else to the test's.
    bool start(const std::string& database, const std::vector<std::string>& args = {},
               const std::string& stderrPath = "") {
        errors = stderrPath;
        std::vector<std::string> argv = {
            RUNNER_SERVER_BINARY, "--port", "0", "--race-port", "0", "--db", database, "--tables", RUNNER_TABLES_DIR};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);

        int out[2];
        if (pipe(out) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (!errors.empty())
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0644);
        const int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            pid = -1;
            return false;
        }
        // Kept open until the child is reaped: a write to a closed pipe would kill it with SIGPIPE.
        output = out[0];
        pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        // With `--serve api` or `--serve race` only that server's line comes (the other port stays 0).
        std::string serve = "both";
        for (size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == "--serve") serve = args[i + 1];
        if (serve != "race") port = portAfter(readLine("runner-server: API on "));
        if (serve != "api" && (port > 0 || serve == "race")) racePort = portAfter(readLine("runner-server: race on "));
        return (serve == "race" || port > 0) && (serve == "api" || racePort > 0);
    }

    // Sends `number` and waits at most `limit` for the program to end. The exit code, or 128 + the signal
    // that ended it; -1 when it had not ended in time (it is killed then).
    int stop(int number, std::chrono::milliseconds limit) {
        if (pid > 0) ::kill(pid, number);
        return exitCode(limit);
    }

    // The exit code once the program has ended within `limit` (as stop() counts it), -1 if it did not.
    int exitCode(std::chrono::milliseconds limit = kStartLimit) {
        if (pid <= 0) return code;
        pollfd p{pidfd, POLLIN, 0};
        if (pidfd < 0 || poll(&p, 1, static_cast<int>(limit.count())) <= 0) {
            kill();
            return code = -1;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        release();
        return code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // What the program printed to stderr (with a `stderrPath` only).
    std::string stderrText() const {
        std::ifstream in(errors);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void kill() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
        release();
    }
    ~ServerProcess() { kill(); }

private:
    // The next line on stdout that starts with `prefix`, within kStartLimit; empty if none came.
    std::string readLine(const std::string& prefix) {
        const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
        std::string line;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{output, POLLIN, 0};
            char c;
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0 || read(output, &c, 1) != 1)
                return {};
            if (c != '\n') {
                line += c;
                continue;
            }
            if (line.rfind(prefix, 0) == 0) return line;
            line.clear();
        }
    }

    // The number after the host of the first address in `line` ("…://HOST:PORT…"), 0 if none.
    static int portAfter(const std::string& line) {
        const auto scheme = line.find("://");
        const auto colon = scheme == std::string::npos ? scheme : line.find(':', scheme + 3);
        return colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
    }

    void release() {
        if (pidfd >= 0) close(pidfd);
        if (output >= 0) close(output);
        pidfd = output = -1;
    }

    int pidfd = -1;
    int output = -1; // the read end of the program's stdout
    int code = -1;
    std::string errors;
};
