// A read that fails half-way makes the whole request a refusal: nothing of it is kept, and the game never gets
// a list cut short as if it were whole. The fault is real: a page of the member's rows is damaged on the disk
// while the server runs, so the rows before it read well and the scan then fails.
#include "ServerTest.h"
#include "Transaction.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kGoldHead = 1; // 800 gold, +40 per level
constexpr int kFillerRows = 2000;

class StoreFaultTest : public ServerTest {
protected:
    // Gives the member many rows of `what` (equipment or quests) ahead of `last` in the list's order, the
    // last of them in the rightmost page of the table, and then damages that page in the file.
    template <class Put> void fillAndDamage(const char* table, Put put) {
        {
            server::Transaction t(*store);
            for (int i = 0; i < kFillerRows; ++i) ASSERT_TRUE(put(-kFillerRows + i));
            ASSERT_TRUE(put(0)); // the last row: its own id
            ASSERT_TRUE(t.commit());
        }
        const std::string path = (folder / "runner.db").string();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // Everything in the file itself, so that what is damaged there is what the readers read.
        // (A connection knows it is in WAL mode only once it has read the database.)
        ASSERT_EQ(sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
        int frames = -1, copied = -1;
        ASSERT_EQ(sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &frames, &copied), SQLITE_OK);
        ASSERT_EQ(frames, 0); // the log is empty: every page is in the file
        sqlite3_stmt* s = nullptr;
        const std::string sql = std::string("SELECT pageno, pgsize FROM dbstat WHERE name = '") + table +
                                "' AND pagetype = 'leaf' ORDER BY path DESC LIMIT 1";
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        const int64_t page = sqlite3_column_int64(s, 0), size = sqlite3_column_int64(s, 1);
        sqlite3_finalize(s);
        sqlite3_close(db);
        ASSERT_GT(page, 2);
        const std::string garbage(static_cast<size_t>(size), '\x55');
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, garbage.data(), garbage.size(), (page - 1) * size), size);
        ::close(fd);
    }
};

TEST_F(StoreFaultTest, AReadCutShortIsAFailureOfTheStoreItself) {
    const int64_t uid = newMember("fault-direct");
    fillAndDamage("member_quest", [&](int id) { return store->putQuest(uid, server::MemberQuest{id, 0, 1}); });
    server::Transaction t(*store, server::Transaction::Kind::READ);
    const auto quests = store->listQuests(uid);
    EXPECT_GT(quests.size(), 0u);               // rows before the damaged page came back
    EXPECT_LT(quests.size(), kFillerRows + 1u); // ... but not all of them
    EXPECT_TRUE(t.failed());
    EXPECT_FALSE(t.commit());
}

TEST_F(StoreFaultTest, AListCutShortIsRefusedInsteadOfAnsweredAsWhole) {
    const int64_t uid = newMember("fault-read");
    fillAndDamage("member_quest", [&](int id) { return store->putQuest(uid, server::MemberQuest{id, 0, 1}); });
    auto answer = call("protocolMemberDataR", uid);
    EXPECT_EQ(code(answer), 0);
    EXPECT_EQ(message(answer), server::text::kStorageFailed);
    EXPECT_FALSE(answer.HasMember("listMemberQuest"));
}

TEST_F(StoreFaultTest, APurchaseOnACutShortListOfItemsIsRefusedAndKeepsNothing) {
    const int64_t uid = newMember("fault-write");
    // The member owns the cap at level 5 (1,000 gold for the next level) behind many other rows: read cut short,
    // he would seem not to own it and buy it anew for 800.
    fillAndDamage("member_equip", [&](int id) {
        return store->putEquip(uid, id == 0 ? server::MemberEquip{kGoldHead, 5} : server::MemberEquip{id, 1});
    });
    const int64_t gold = memberRow(uid).gold;
    auto answer = call("protocolMemberDataEquipBuyU", uid, "\"equipID\":1,\"priceType\":0");
    EXPECT_EQ(code(answer), 0);
    EXPECT_EQ(message(answer), server::text::kStorageFailed);
    EXPECT_EQ(memberRow(uid).gold, gold);
}

} // namespace
