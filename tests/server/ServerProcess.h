#pragma once

// The real runner-server program as a child process of a test, on a free port of its own. Needs the
// compile definitions RUNNER_SERVER_BINARY and RUNNER_TABLES_DIR.
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// A runner-server child on a free port; its port is read from the line it prints once it listens.
struct ServerProcess {
    pid_t pid = -1;
    int port = 0;

    bool start(const std::string& database) {
        int out[2];
        if (pipe(out) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string binary = RUNNER_SERVER_BINARY, tables = RUNNER_TABLES_DIR;
        const char* argv[] = {binary.c_str(), "--port", "0", "--db", database.c_str(), "--tables", tables.c_str(), nullptr};
        const int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            return false;
        }
        // "runner-server: API on http://127.0.0.1:PORT/protocolTest.api, database …"
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        const auto at = line.find("127.0.0.1:");
        if (at == std::string::npos) return false;
        port = std::atoi(line.c_str() + at + 10);
        return port > 0;
    }
    void kill() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    ~ServerProcess() { kill(); }
};

