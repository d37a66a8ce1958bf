#pragma once

// The real `runner` program as a child of a test: headless, driven by a script the test writes, in a data
// folder of its own, with its screenshots under the build tree for review. Needs the compile definitions
// RUNNER_BINARY and RUNNER_PLAY_SHOTS_DIR.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

// A temporary folder, removed with everything in it at the end of the test.
struct TemporaryFolder {
    std::filesystem::path path;
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "runner-play-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path = made;
    }
    ~TemporaryFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

class RunnerProcess {
public:
    // How long a whole run may take before the test gives up on it (a run on a loaded two-core machine
    // under the address checker takes a small part of that).
    static constexpr std::chrono::seconds kRunLimit{240};

    ~RunnerProcess() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (pidfd >= 0) close(pidfd);
        if (output >= 0) close(output);
    }

    // Starts `runner --headless --script SCRIPT --shots SHOTS --data-dir DATA ARGS...` (without --headless
    // through a launcher), the script holding `lines`; stderr goes to a file the test reads back.
    bool start(const std::string& name, const std::filesystem::path& data, const std::string& lines,
               const std::vector<std::string>& args = {}) {
        shots = std::filesystem::path(RUNNER_PLAY_SHOTS_DIR) / name;
        std::filesystem::create_directories(shots);
        script = data.parent_path() / (data.filename().string() + "-" + name + ".script");
        std::ofstream(script) << lines;
        errors = data.parent_path() / (data.filename().string() + "-" + name + ".stderr");

        std::vector<std::string> argv = launcher;
        argv.insert(argv.end(), {RUNNER_BINARY, "--script", script.string(), "--shots", shots.string(), "--data-dir",
                                 data.string()});
        if (launcher.empty()) argv.push_back("--headless");
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int out[2] = {-1, -1};
        if (pipe(out) != 0) return false;
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("ENGINE_AUDIO=", 0) != 0) env.emplace_back(*e);
        env.emplace_back("ENGINE_AUDIO=silent");
        env.insert(env.end(), environment.begin(), environment.end());
        std::vector<char*> rawEnv;
        for (auto& e : env) rawEnv.push_back(e.data());
        rawEnv.push_back(nullptr);
        const int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), rawEnv.data());
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (output >= 0) close(output);
        output = out[0];
        if (rc != 0) {
            pid = -1;
            return false;
        }
        pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        return true;
    }

    // The exit code once the program has ended within `limit`; -1 if it did not (it is killed then).
    int wait(std::chrono::milliseconds limit = kRunLimit) {
        if (pid <= 0) return -1;
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(limit.count())) <= 0) {
                ::kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                pid = -1;
                return -1;
            }
        }
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // The next line the program prints to stdout that starts with `prefix`; empty once the program has
    // closed its output (ended) without one.
    std::string waitForLine(const std::string& prefix) {
        std::string line;
        char c;
        while (output >= 0 && read(output, &c, 1) == 1) {
            if (c != '\n') {
                line += c;
                continue;
            }
            if (line.rfind(prefix, 0) == 0) return line;
            line.clear();
        }
        return {};
    }

    void signal(int number) {
        if (pid > 0) ::kill(pid, number);
    }

    // What the program printed to stderr.
    std::string stderrText() const {
        std::ifstream in(errors);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Runs a script whose last step quits the game: the program must end by itself before the script does.
    bool playToQuit(const std::string& name, const std::filesystem::path& data, const std::string& lines,
                    const std::vector<std::string>& args = {}) {
        if (!start(name, data, lines + "wait 30\nexpect scene (the game should have ended)\n", args)) return false;
        const int code = wait();
        const bool quit = code == 1 && stderrText().find("the run ended before the script did") != std::string::npos;
        if (!quit) ADD_FAILURE() << name << ": runner exited with " << code << "\n" << stderrText();
        return quit;
    }

    // Runs the script to its end; true when the program exited with 0 in time (the test shows stderr if not).
    bool play(const std::string& name, const std::filesystem::path& data, const std::string& lines,
              const std::vector<std::string>& args = {}) {
        if (!start(name, data, lines, args)) return false;
        const int code = wait();
        if (code != 0) ADD_FAILURE() << name << ": runner exited with " << code << "\n" << stderrText();
        return code == 0;
    }

    std::filesystem::path shots;
    // A program the runner is started through, such as xvfb-run for a real window; empty for a headless run.
    std::vector<std::string> launcher;
    // NAME=VALUE entries added to the program's environment.
    std::vector<std::string> environment;

private:
    pid_t pid = -1;
    int pidfd = -1;
    int output = -1; // the read end of the program's stdout
    std::filesystem::path script;
    std::filesystem::path errors;
};
