// The real servers over a database that is damaged, foreign, read-only or on a full disk: refused at start with
// the cause in one line, or, when the damage comes while they run, each request it touches refused with the
// storage message and logged, never a crash. Each case runs in a child process of its own, so a crash is seen as
// one (and so a case can have a disk of its own, or drop its privileges).
#include "Loopback.h"
#include "ServerRuntime.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kStorageFailed = "일시적인 오류입니다.\n잠시 후 다시 시도해 주세요.";

// How a child ended and what it wrote to its pipe (its report) and to its stderr.
struct Ended {
    bool exited = false;
    int status = -1, signal = 0;
    std::string report, stderrText;
};

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

// Runs `body` in a child process; what it returns is the child's report. Its stderr goes to a file, read after.
Ended inChild(const fs::path& folder, const std::function<std::string()>& body) {
    int pipe[2];
    if (::pipe(pipe) != 0) return {};
    const fs::path errors = folder / "stderr.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe[0]);
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) ::dup2(err, STDERR_FILENO);
        const std::string report = body();
        (void)!::write(pipe[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    Ended e;
    e.report = readAll(pipe[0]);
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    e.exited = WIFEXITED(status);
    e.status = e.exited ? WEXITSTATUS(status) : -1;
    e.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    std::ifstream in(errors);
    e.stderrText.assign(std::istreambuf_iterator<char>(in), {});
    return e;
}

// In a child: a tmpfs of `bytes` mounted on `folder`, seen by this process alone (a mount namespace of its own,
// inside a user namespace when it is not privileged). Empty, or why it cannot be had here.
std::string diskOfItsOwn(const fs::path& folder, size_t bytes) {
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("no mount namespace here: ") + std::strerror(errno);
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("cannot make the mounts private: ") + std::strerror(errno);
    const std::string size = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) != 0)
        return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return "";
}

// Writes a file until the disk under `folder` is full.
void fillDisk(const fs::path& folder) {
    const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    const std::string byte(1, 'x');
    while (::write(fd, byte.data(), 1) > 0) {
    }
    ::close(fd);
}

void overwrite(const fs::path& file, size_t at, size_t count) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(at));
    for (size_t i = 0; i < count; ++i) f.put(static_cast<char>(0xA5 ^ (i * 131)));
}

void execute(const fs::path& database, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

int64_t queryInt(const fs::path& database, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    int64_t value = -1;
    sqlite3_open(database.c_str(), &db);
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        value = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return value;
}

class DamagedDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("runner-damaged-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
        fs::permissions(folder, fs::perms::all); // the unprivileged case reads its files
        database = folder / "data" / "runner.db";
        options.apiPort = 0;
        options.racePort = 0;
        options.database = database.string();
        options.tablesDir = RUNNER_TABLES_DIR;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // A database as the server leaves it: a member logged in, the server stopped. Empty, or what went wrong.
    std::string makeGoodDatabase() {
        server::ServerRuntime runtime;
        std::string error;
        if (!runtime.start(options, error)) return "the good database did not start: " + error;
        if (loopback::loggedIn(loopback::login(runtime.apiPort(), "good-device")).uid < 0) return "no login";
        runtime.stop();
        return "";
    }
    // Starts the servers; "refused: <error>", or "started".
    std::string start(server::ServerRuntime& runtime) {
        std::string error;
        return runtime.start(options, error) ? "started" : "refused: " + error;
    }

    fs::path folder, database;
    server::ServerRuntimeOptions options;
};

} // namespace

TEST_F(DamagedDatabase, IsRefusedAtStartWithItsCause) {
    struct Case {
        const char* name;
        std::function<std::string()> damage; // in the child, on the good database; empty or why it cannot be
        const char* cause;
    };
    const fs::path data = folder / "data";
    const Case cases[] = {
        {"a damaged header",
         [&] {
             overwrite(database, 0, 100);
             return std::string();
         },
         "it is not a database, or its header is damaged"},
        {"pages overwritten",
         [&] {
             // The quests' page (the tutorial's quests are there), not the schema's: the file still opens.
             const int64_t page = queryInt(database, "SELECT rootpage FROM sqlite_master WHERE name = 'member_quest'");
             overwrite(database, static_cast<size_t>(page - 1) * 4096, 4096);
             return std::string();
         },
         "it is damaged (quick_check: "},
        {"a table dropped",
         [&] {
             execute(database, "DROP TABLE member_equip");
             return std::string();
         },
         "it lacks the table member_equip"},
        {"truncated",
         [&] {
             fs::resize_file(database, fs::file_size(database) / 2);
             return std::string();
         },
         "it is damaged"},
        {"a text file",
         [&] {
             std::ofstream(database, std::ios::trunc) << std::string(4000, 't') << "\n";
             return std::string();
         },
         "it is not a database"},
        {"read-only",
         [&] {
             // A file the server may not write: as root, by becoming somebody else.
             fs::permissions(database, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                 return std::string("cannot become an unprivileged user");
             return std::string();
         },
         "it is read-only"},
        {"a full disk",
         [&] {
             // The good database, moved onto a disk of its own that is then filled.
             const fs::path keep = folder / "kept";
             fs::rename(data, keep);
             fs::create_directories(data);
             if (std::string why = diskOfItsOwn(data, 1 << 20); !why.empty()) return why;
             for (const auto& file : fs::directory_iterator(keep)) fs::copy_file(file, data / file.path().filename());
             fillDisk(data);
             return std::string();
         },
         "the disk is full"},
        {"a newer schema",
         [&] {
             execute(database, "PRAGMA user_version = 99");
             return std::string();
         },
         "it was made by a newer server (schema 99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder / "data");
        fs::remove_all(folder / "kept");
        fs::create_directories(folder / "data");
        fs::permissions(folder / "data", fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                             fs::perms::group_read | fs::perms::others_read);
        const Ended e = inChild(folder, [&] {
            if (std::string bad = makeGoodDatabase(); !bad.empty()) return bad;
            if (std::string why = c.damage(); !why.empty()) return "skip: " + why;
            server::ServerRuntime runtime;
            return start(runtime);
        });
        ASSERT_TRUE(e.exited && e.status == 0) << "ended by signal " << e.signal << "\n" << e.stderrText;
        if (e.report.rfind("skip: ", 0) == 0) {
            std::printf("[  SKIPPED ] %s: %s\n", c.name, e.report.c_str() + 6);
            continue;
        }
        ASSERT_EQ(e.report.rfind("refused: ", 0), 0u) << e.report;
        EXPECT_NE(e.report.find("cannot open the database " + database.string() + ": " + c.cause), std::string::npos)
            << e.report;
        EXPECT_EQ(e.report.find('\n'), std::string::npos) << "one line: " << e.report;
    }
}

// A table dropped while the servers run (by another program, say): every request that touches it is refused with
// the storage message, the rest are served, and the failure is logged once with the operation, then counted.
TEST_F(DamagedDatabase, ATableGoneWhileServingRefusesWhatTouchesItAndIsLogged) {
    const std::string device = "device-7cf3e1";
    const Ended e = inChild(folder, [&] {
        server::ServerRuntime runtime;
        if (start(runtime) != "started") return std::string("did not start");
        const auto member = loopback::loggedIn(loopback::login(runtime.apiPort(), device));
        if (member.uid < 0) return std::string("no first login");
        execute(database, "DROP TABLE member_mail");
        std::string report;
        for (int i = 0; i < 3; ++i) { // a login reads the mails: refused each time
            const auto answer = loopback::login(runtime.apiPort(), device);
            report += answer.IsObject()
                          ? std::to_string(answer["resultCode"].GetInt()) + answer["resultMessage"].GetString()
                          : "none";
            report += "|";
        }
        // Reads go to a connection of their own, which has prepared nothing yet: the mails' statement fails to
        // prepare there (the fault that once crashed the server), the member's does not.
        for (const char* protocol : {"protocolMemberMailListR", "protocolMemberDataR"}) {
            const auto read = loopback::post(runtime.apiPort(), std::string("{\"requestProtocol\":\"") + protocol +
                                                                    "\",\"memberUID\":" + std::to_string(member.uid) +
                                                                    ",\"deviceID\":\"" + device +
                                                                    "\",\"apiVersion\":\"0.0.1\",\"dataVersion\":[]}");
            report += read.IsObject() ? std::to_string(read["resultCode"].GetInt()) : "none";
        }
        runtime.stop();
        return report;
    });
    ASSERT_TRUE(e.exited && e.status == 0) << "ended by signal " << e.signal << "\n" << e.stderrText;
    const std::string refused = "0" + kStorageFailed + "|";
    EXPECT_EQ(e.report, refused + refused + refused + "01") << "three logins and the mails refused, the member served";
    EXPECT_NE(e.stderrText.find("storage failed in listMails: no such table: member_mail"), std::string::npos)
        << e.stderrText;
    size_t lines = 0;
    for (size_t at = 0; (at = e.stderrText.find("storage failed in listMails", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 1u) << "once, then counted:\n" << e.stderrText;
    EXPECT_NE(e.stderrText.find("storage failed 3 more times: listMails: no such table: member_mail (3)"),
              std::string::npos)
        << "the count, as the store closes:\n"
        << e.stderrText;
    EXPECT_EQ(e.stderrText.find(device), std::string::npos) << "never the device id";
}

// The disk fills up while the servers run: writes are refused with the storage message and logged, nothing is
// kept half-way, and once there is room again they are served.
TEST_F(DamagedDatabase, AFullDiskWhileServingRefusesWritesUntilThereIsRoom) {
    const std::string device = "device-full-9a";
    const Ended e = inChild(folder, [&] {
        if (std::string why = diskOfItsOwn(folder / "data", 1 << 20); !why.empty()) return "skip: " + why;
        server::ServerRuntime runtime;
        if (start(runtime) != "started") return std::string("did not start");
        if (loopback::loggedIn(loopback::login(runtime.apiPort(), device)).uid < 0) return std::string("no login");
        fillDisk(folder / "data");
        // Each login writes the member's row; the log of writes grows until a write finds no room.
        std::string refusal;
        for (int i = 0; i < 2000 && refusal.empty(); ++i) {
            const auto answer = loopback::login(runtime.apiPort(), device);
            if (!answer.IsObject()) return std::string("no answer");
            if (answer["resultCode"].GetInt() != 1) refusal = answer["resultMessage"].GetString();
        }
        fs::remove(folder / "data" / "filler");
        const bool servedAgain = loopback::loggedIn(loopback::login(runtime.apiPort(), device)).uid > 0;
        runtime.stop();
        return refusal + "|" + (servedAgain ? "served again" : "still refused");
    });
    ASSERT_TRUE(e.exited && e.status == 0) << "ended by signal " << e.signal << "\n" << e.stderrText;
    if (e.report.rfind("skip: ", 0) == 0) GTEST_SKIP() << e.report;
    EXPECT_EQ(e.report, kStorageFailed + "|served again");
    EXPECT_NE(e.stderrText.find("database or disk is full"), std::string::npos) << e.stderrText;
    EXPECT_EQ(e.stderrText.find(device), std::string::npos) << "never the device id";
}
