// Writes that queue for the store while another holds it share one sync to the disk; a refused one among
// them drops its own changes and nobody else's.
#include "Store.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

int64_t addMember(server::Store& store, const std::string& account, const std::string& nickname) {
    server::Member m;
    m.accountID = account;
    m.nickname = nickname;
    m.gold = 1000;
    store.begin();
    EXPECT_TRUE(store.insertMember(m));
    EXPECT_TRUE(store.commit());
    return m.memberUID;
}

int64_t goldOf(server::Store& store, int64_t uid) {
    store.beginRead();
    auto m = store.findMember(uid);
    store.commit();
    return m ? m->gold : -1;
}

} // namespace

TEST(GroupCommit, WritersWaitingTogetherShareOneSyncAndARefusedOneTakesOnlyItselfDown) {
    const auto folder = std::filesystem::temp_directory_path() / ("runner-group-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string error;
    auto store = server::openSqliteStore((folder / "runner.db").string(), error); // full syncs, as served
    ASSERT_TRUE(store) << error;

    constexpr int kWriters = 6, kRefused = 3;
    std::vector<int64_t> uids;
    for (int i = 0; i <= kWriters; ++i)
        uids.push_back(addMember(*store, "group-" + std::to_string(i), "묶음" + std::to_string(i)));
    const server::CommitStats before = store->commitStats();

    // The test holds the writing connection, so every writer queues behind it.
    store->begin();
    auto first = store->findMember(uids[0]);
    ASSERT_TRUE(first);
    first->gold += 1;
    ASSERT_TRUE(store->updateMember(*first));

    std::array<int, kWriters> outcome{};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            store->begin();
            auto m = store->findMember(uids[w + 1]);
            bool ok = m.has_value();
            if (ok) {
                m->gold += 100;
                ok = store->updateMember(*m);
            }
            if (w == kRefused) {
                // After its own good write, a second member under a nickname that is taken: the statement
                // fails and the whole request is refused.
                server::Member copy;
                copy.accountID = "group-copy";
                copy.nickname = "묶음0";
                outcome[w] = store->insertMember(copy) ? 2 : -1;
                store->rollback();
                return;
            }
            outcome[w] = ok && store->commit() ? 1 : 0;
        });
    while (store->commitStats().waiting < kWriters) std::this_thread::yield();
    EXPECT_TRUE(store->commit()); // returns once the last writer has committed the group
    for (auto& t : writers) t.join();

    const server::CommitStats after = store->commitStats();
    EXPECT_EQ(after.groups - before.groups, 1);
    EXPECT_EQ(after.requests - before.requests, kWriters); // the test's own and five writers'
    EXPECT_EQ(goldOf(*store, uids[0]), 1001);
    for (int w = 0; w < kWriters; ++w) {
        EXPECT_EQ(outcome[w], w == kRefused ? -1 : 1) << "writer " << w;
        EXPECT_EQ(goldOf(*store, uids[w + 1]), w == kRefused ? 1000 : 1100) << "writer " << w;
    }
    store->beginRead();
    EXPECT_FALSE(store->findMemberByAccount(0, "group-copy"));
    store->commit();

    // And all of it is in the file, not only in this connection: a second store on it sees the same.
    store.reset();
    auto reopened = server::openSqliteStore((folder / "runner.db").string(), error);
    ASSERT_TRUE(reopened) << error;
    for (int w = 0; w < kWriters; ++w) EXPECT_EQ(goldOf(*reopened, uids[w + 1]), w == kRefused ? 1000 : 1100);
    reopened.reset();
    std::filesystem::remove_all(folder);
}

// A group's sync is made after the writing connection is handed on: the next group runs, commits and is
// answered while the disk still works on the one before, and a sync that fails refuses its own group's
// requests and nobody else's.
TEST(GroupCommit, TheNextGroupRunsWhileOneSyncsAndAFailedSyncRefusesOnlyItsOwnGroup) {
    const auto folder = std::filesystem::temp_directory_path() / ("runner-group-sync-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::mutex lock;
    std::condition_variable changed;
    int syncs = 0;
    bool release = false;
    // The first sync after the members are made hangs until released, then fails; every other one succeeds.
    int failing = -1;
    std::string error;
    auto store = server::openSqliteStore((folder / "runner.db").string(), error, true, [&](int fd) {
        std::unique_lock<std::mutex> hold(lock);
        const int call = ++syncs;
        changed.notify_all();
        if (call != failing) return ::fdatasync(fd) == 0;
        changed.wait(hold, [&] { return release; });
        return false;
    });
    ASSERT_TRUE(store) << error;
    const int64_t first = addMember(*store, "sync-1", "동기1"), second = addMember(*store, "sync-2", "동기2");
    {
        std::lock_guard<std::mutex> hold(lock);
        failing = syncs + 1;
    }
    const server::CommitStats before = store->commitStats();

    auto spend = [&](int64_t uid) {
        store->begin();
        auto m = store->findMember(uid);
        if (!m) {
            store->rollback();
            return false;
        }
        m->gold -= 10;
        return store->updateMember(*m) && store->commit();
    };
    std::promise<bool> firstAnswer;
    std::future<bool> firstDone = firstAnswer.get_future();
    std::thread failingWriter([&] { firstAnswer.set_value(spend(first)); });
    {
        std::unique_lock<std::mutex> hold(lock);
        ASSERT_TRUE(changed.wait_for(hold, std::chrono::seconds(10), [&] { return syncs >= failing; }));
    }
    // The first group is in its sync; the second runs and is answered meanwhile.
    std::future<bool> secondDone = std::async(std::launch::async, [&] { return spend(second); });
    ASSERT_EQ(secondDone.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(secondDone.get());
    EXPECT_EQ(firstDone.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    {
        std::lock_guard<std::mutex> hold(lock);
        release = true;
    }
    changed.notify_all();
    ASSERT_EQ(firstDone.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(firstDone.get());
    failingWriter.join();

    const server::CommitStats after = store->commitStats();
    EXPECT_EQ(after.groups - before.groups, 1);
    EXPECT_EQ(after.requests - before.requests, 1);
    EXPECT_EQ(goldOf(*store, second), 990);
    // And the store goes on: the next write of the first member is kept and answered.
    EXPECT_TRUE(spend(first));
    store.reset();
    std::filesystem::remove_all(folder);
}
