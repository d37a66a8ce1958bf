// The SQLite store: one writing connection, requests serialised on it by a mutex, each request a savepoint
// inside a transaction group that is committed (and synced) once for every request that was waiting; every
// statement prepared once and bound, the database in WAL mode with full syncs so a committed request
// survives the process being killed and the machine losing power.
#include "MemberColumns.h"
#include "Store.h"

#include "FailureLog.h"

#include <sqlite3.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace server {

namespace {

using columns::Column;
using columns::kMemberColumns;
using columns::memberColumnList;

// Migration step 1. AUTOINCREMENT keeps the number of a deleted member from being given out again,
// and it makes SQLite create the sqlite_sequence table that step 2 writes its starting number
// into.
std::string memberSchema() {
    std::string sql = "CREATE TABLE IF NOT EXISTS members (member_uid INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const Column& c : kMemberColumns) {
        sql += ", ";
        sql += c.name;
        // Both integer widths end in the last case, as SQLite stores either in an INTEGER column.
        // The nickname entry, for example, becomes "nickname TEXT NOT NULL DEFAULT ''".
        sql += std::holds_alternative<std::string Member::*>(c.field) ? " TEXT NOT NULL DEFAULT ''"
               : std::holds_alternative<float Member::*>(c.field)     ? " REAL NOT NULL DEFAULT 0"
                                                                      : " INTEGER NOT NULL DEFAULT 0";
    }
    return sql + ")";
}

// Schema versions, applied in order inside one transaction at open. Add a step; never edit one.
const char* const kMigrations[] = {
    nullptr, // 1: members (built from the column list), below
    "CREATE UNIQUE INDEX IF NOT EXISTS members_account ON members(account_type, account_id);"
    "CREATE UNIQUE INDEX IF NOT EXISTS members_nickname ON members(nickname) WHERE nickname <> '';"
    "CREATE TABLE IF NOT EXISTS member_equip (member_uid INTEGER NOT NULL, equip_id INTEGER NOT NULL,"
    " level INTEGER NOT NULL, PRIMARY KEY (member_uid, equip_id));"
    "CREATE TABLE IF NOT EXISTS member_quest (member_uid INTEGER NOT NULL, quest_id INTEGER NOT NULL,"
    " progress INTEGER NOT NULL, state INTEGER NOT NULL, PRIMARY KEY (member_uid, quest_id));"
    "CREATE TABLE IF NOT EXISTS member_arena (member_uid INTEGER NOT NULL, arena_id INTEGER NOT NULL,"
    " ticket INTEGER NOT NULL, record INTEGER NOT NULL, gold_medal_count INTEGER NOT NULL,"
    " silver_medal_count INTEGER NOT NULL, bronze_medal_count INTEGER NOT NULL, PRIMARY KEY (member_uid, arena_id));"
    "CREATE TABLE IF NOT EXISTS member_mail (mail_uid INTEGER PRIMARY KEY AUTOINCREMENT,"
    " recv_member_uid INTEGER NOT NULL, send_member_uid INTEGER NOT NULL, send_nickname TEXT NOT NULL,"
    " message TEXT NOT NULL, gift_type INTEGER NOT NULL, amount INTEGER NOT NULL, reserve_int INTEGER NOT NULL,"
    " reserve_long INTEGER NOT NULL, reserve_string TEXT NOT NULL, expire_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS member_mail_recv ON member_mail(recv_member_uid);"
    "CREATE TABLE IF NOT EXISTS ticker (idx INTEGER PRIMARY KEY, message TEXT NOT NULL);"
    "INSERT INTO ticker (idx, message) VALUES (1, '폴짝마루에 오신 것을 환영합니다!'),"
    " (2, '훈련으로 능력치를 올리고 더 높은 경기장에 도전해 보세요.'), (3, '매일 출석하면 선물함에 보상이 도착해요.');"
    // Member numbers start at 100001, so they never look like small counts.
    "INSERT INTO sqlite_sequence(name, seq) SELECT 'members', 100000"
    " WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'members');",
    // 3: races (each id once, with every runner's outcome), each member's latest race per arena, the
    // rankings' indexes, the medals of each day and the days whose medal rewards are paid.
    "CREATE INDEX IF NOT EXISTS member_mail_expire ON member_mail(expire_at);"
    "CREATE TABLE IF NOT EXISTS race (race_seq INTEGER PRIMARY KEY AUTOINCREMENT, race_id TEXT NOT NULL UNIQUE,"
    " arena_id INTEGER NOT NULL, recorded_at INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS race_entry (race_seq INTEGER NOT NULL, position INTEGER NOT NULL,"
    " member_uid INTEGER NOT NULL, place INTEGER NOT NULL, record INTEGER NOT NULL,"
    " is_track_record INTEGER NOT NULL, reward_gold INTEGER NOT NULL, reward_add_gold INTEGER NOT NULL,"
    " reward_cash INTEGER NOT NULL, completed_quest_id INTEGER NOT NULL, PRIMARY KEY (race_seq, position));"
    "CREATE TABLE IF NOT EXISTS member_last_race (member_uid INTEGER NOT NULL, arena_id INTEGER NOT NULL,"
    " race_seq INTEGER NOT NULL, finished INTEGER NOT NULL, spun INTEGER NOT NULL,"
    " PRIMARY KEY (member_uid, arena_id));"
    "CREATE INDEX IF NOT EXISTS member_arena_best ON member_arena(arena_id, record, member_uid) WHERE record > 0;"
    "CREATE TABLE IF NOT EXISTS medal_day (day INTEGER NOT NULL, member_uid INTEGER NOT NULL,"
    " gold_medal_count INTEGER NOT NULL, silver_medal_count INTEGER NOT NULL, bronze_medal_count INTEGER NOT NULL,"
    " medal_point INTEGER NOT NULL, updated_at INTEGER NOT NULL, PRIMARY KEY (day, member_uid));"
    "CREATE INDEX IF NOT EXISTS medal_day_rank ON medal_day(day, medal_point DESC, updated_at, member_uid);"
    "CREATE TABLE IF NOT EXISTS medal_day_settled (day INTEGER PRIMARY KEY);",
    // 4: nothing here. On PostgreSQL it holds what one SQLite process keeps in memory (the race login's
    // binding, the runs of race servers); the steps keep one numbering for both.
    "",
    // 5: the registry of friends' rooms: which run of a race server holds each name, where it is reached, and
    // until when the row is believed.
    "CREATE TABLE IF NOT EXISTS race_room (name TEXT PRIMARY KEY, holder TEXT NOT NULL, address TEXT NOT NULL,"
    " expires_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS race_room_holder ON race_room(holder);",
};

// The look columns of a member, in slot order, as the rankings read them.
constexpr const char* kLookColumns = "m.skin_id, m.shirts_id, m.pants_id, m.hair_id, m.face_id, m.head_id, m.deco_id";

class Statement {
public:
    explicit Statement(sqlite3_stmt* prepared) : _stmt(prepared) {}
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() { return _stmt; }
    // Resets and clears the bindings for the next use.
    sqlite3_stmt* fresh() {
        if (!_stmt) return nullptr;
        sqlite3_reset(_stmt);
        sqlite3_clear_bindings(_stmt);
        return _stmt;
    }

private:
    sqlite3_stmt* _stmt = nullptr;
};

void bindText(sqlite3_stmt* s, int i, const std::string& text) {
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}
std::string columnText(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, i)))
             : std::string();
}

// The store call a statement belongs to, for the log: "listEquip" (of a full name too, should one come).
std::string operationName(const char* function) {
    const std::string_view f(function);
    const size_t end = std::min(f.find('('), f.size());
    size_t begin = end;
    while (begin > 0 && (std::isalnum(static_cast<unsigned char>(f[begin - 1])) || f[begin - 1] == '_')) --begin;
    return std::string(f.substr(begin, end - begin));
}

// One SQLite connection with its prepared statements.
struct Connection {
    sqlite3* db = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Statement>> statements;
    bool readOnly = false;
    FailureLog* log = nullptr;

    Connection(sqlite3* handle, bool readOnlyConnection, FailureLog* failures)
        : db(handle), readOnly(readOnlyConnection), log(failures) {}
    ~Connection() {
        statements.clear();
        sqlite3_close_v2(db);
    }
    // The prepared statement for a text, prepared on first use; reset and unbound. Null when it cannot be
    // prepared (a table gone, a damaged schema): that is logged and fails the transaction, and its step fails
    // (step() of null). Such a statement is not kept, so its next use tries again.
    sqlite3_stmt* statement(const std::string& sql, const char* operation) {
        auto it = statements.find(sql);
        if (it == statements.end()) {
            sqlite3_stmt* fresh = nullptr;
            if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &fresh, nullptr) != SQLITE_OK ||
                !fresh) {
                report(operation, sqlite3_errmsg(db));
                sqlite3_finalize(fresh);
                Store::markFailed(TransactionState::FAILED);
                return nullptr;
            }
            it = statements.emplace(sql, std::make_unique<Statement>(fresh)).first;
        }
        return it->second->fresh();
    }
    void report(const char* operation, const char* message) {
        if (log) log->note(operationName(operation), message);
    }
    // A statement left on a row keeps its read open past the COMMIT, and a reading connection would then
    // answer its next request from the old snapshot: every statement still stepping is reset first.
    void finishStatements() {
        for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
            if (sqlite3_stmt_busy(s)) sqlite3_reset(s);
    }
    // A statement of the transaction's own (begin, savepoints, commit); `name` is what the log calls it.
    bool run(const std::string& sql, const char* name) {
        sqlite3_stmt* s = statement(sql, name);
        const bool ok = s && sqlite3_step(s) == SQLITE_DONE;
        if (s && !ok) report(name, sqlite3_errmsg(db));
        if (s) sqlite3_reset(s);
        return ok;
    }
};

// The connection of the transaction this thread holds. A request runs on one thread from begin to commit.
thread_local Connection* t_connection = nullptr;

// One step of a statement. Anything but a row or the end (an I/O error, a full disk, a damaged page, a
// statement that could not be prepared) marks the transaction failed, so a read cut short is never taken for
// the whole answer; and it is logged, under the store call that made it (a statement that could not be
// prepared was logged then).
// `where` is the store call that made the step (as a default argument, the caller's name: GCC and Clang alike).
int step(sqlite3_stmt* s, const char* where = __builtin_FUNCTION()) {
    const int rc = s ? sqlite3_step(s) : SQLITE_MISUSE;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Store::markFailed(TransactionState::FAILED);
        if (s && t_connection) t_connection->report(where, sqlite3_errmsg(sqlite3_db_handle(s)));
    }
    return rc;
}
bool done(sqlite3_stmt* s, const char* where = __builtin_FUNCTION()) {
    return step(s, where) == SQLITE_DONE;
}
bool row(sqlite3_stmt* s, const char* where = __builtin_FUNCTION()) {
    return step(s, where) == SQLITE_ROW;
}
// A write that did not do what it must (no row where the transaction had just read one) fails it too.
bool written(bool ok) {
    if (!ok) Store::markFailed(TransactionState::FAILED);
    return ok;
}

class SqliteStore : public Store {
public:
    SqliteStore(sqlite3* db, std::string path) : _writer(db, false, &_failures), _path(std::move(path)) {}
    ~SqliteStore() override { _readers.clear(); }

    // Writes queue on the one writing connection. The first of a group opens the transaction (BEGIN IMMEDIATE
    // takes SQLite's write lock at once; the mutex keeps our own requests from waiting inside SQLite); each
    // request is a savepoint of its own in it, so a refused one drops its changes and nobody else's.
    void begin() override {
        startState();
        _waiting.fetch_add(1, std::memory_order_acq_rel);
        _lock.lock();
        _waiting.fetch_sub(1, std::memory_order_acq_rel);
        t_connection = &_writer;
        if (!_group) {
            _group = std::make_shared<Group>();
            _groupMembers = 0;
            if (!_writer.run("BEGIN IMMEDIATE", "begin")) _group->broken = true;
        }
        // Even in a broken group the request's statements run inside a savepoint, so none of them is kept.
        _savepointOpen = _writer.run("SAVEPOINT request", "begin");
        _requestBroken = _group->broken || !_savepointOpen;
        if (_requestBroken) markFailed(TransactionState::FAILED);
    }
    // Reads go to a connection of their own and do not wait for writers: WAL gives each its snapshot.
    void beginRead() override {
        Connection* reader = takeReader();
        if (!reader) return begin();
        startState();
        t_connection = reader;
        if (!reader->run("BEGIN", "beginRead")) markFailed(TransactionState::FAILED);
    }
    // A write is answered only once its group is on the disk: the request keeps its savepoint's changes in
    // the group, hands the connection to whoever waits for it, and the last of those (or the one that fills
    // the group) commits everybody's with one sync. A request one of whose statements failed is not kept, and
    // a read that failed on the way is not answered from what it had read.
    bool commit() override {
        Connection* c = current();
        c->finishStatements();
        if (c != &_writer) {
            const bool ok = state() == TransactionState::OK && c->run("COMMIT", "commit");
            if (!ok) c->run("ROLLBACK", "rollback");
            release(c);
            return ok;
        }
        const bool kept = !_requestBroken && state() == TransactionState::OK && !transactionLost() &&
                          _writer.run("RELEASE request", "commit");
        if (kept)
            _savepointOpen = false;
        else
            dropRequest();
        if (kept) ++_groupMembers;
        std::shared_ptr<Group> group = _group;
        leaveWriter();
        return kept && awaitGroup(*group);
    }
    void rollback() override {
        Connection* c = current();
        c->finishStatements();
        if (c != &_writer) {
            c->run("ROLLBACK", "rollback");
            release(c);
            return;
        }
        dropRequest();
        // A refusal may rest on what earlier requests of the group wrote: it too waits until they are synced.
        std::shared_ptr<Group> group = _groupMembers > 0 ? _group : nullptr;
        leaveWriter();
        if (group) awaitGroup(*group);
    }

    // The groups and requests figures are copied under one lock and so belong together; `waiting`
    // is read separately and may be a moment newer. Requests divided by groups gives the average
    // number of requests per commit: 3 requests sharing one make 1 group.
    CommitStats commitStats() override {
        std::lock_guard<std::mutex> hold(_groupLock);
        CommitStats stats = _stats;
        stats.waiting = _waiting.load(std::memory_order_acquire);
        return stats;
    }

    std::optional<Member> findMember(int64_t memberUID) override {
        static const std::string sql =
            "SELECT member_uid, " + memberColumnList() + " FROM members WHERE member_uid = ?";
        sqlite3_stmt* s = statement(sql);
        sqlite3_bind_int64(s, 1, memberUID);
        return readMember(s);
    }
    std::optional<Member> findMemberByAccount(int32_t accountType, const std::string& accountID) override {
        static const std::string sql =
            "SELECT member_uid, " + memberColumnList() + " FROM members WHERE account_type = ? AND account_id = ?";
        sqlite3_stmt* s = statement(sql);
        sqlite3_bind_int(s, 1, accountType);
        bindText(s, 2, accountID);
        return readMember(s);
    }
    bool isNicknameTaken(const std::string& nickname, int64_t exceptMemberUID) override {
        sqlite3_stmt* s = statement("SELECT 1 FROM members WHERE nickname = ? AND member_uid <> ?");
        bindText(s, 1, nickname);
        sqlite3_bind_int64(s, 2, exceptMemberUID);
        return row(s);
    }
    bool insertMember(Member& member) override {
        static const std::string sql = [] {
            std::string text = "INSERT INTO members (" + memberColumnList() + ") VALUES (?";
            for (size_t i = 1; i < std::size(kMemberColumns); ++i) text += ", ?";
            return text + ")";
        }();
        sqlite3_stmt* s = statement(sql);
        bindMember(s, member, 1);
        if (!done(s)) return false;
        member.memberUID = sqlite3_last_insert_rowid(db());
        return true;
    }
    bool updateMember(const Member& member) override {
        static const std::string sql = [] {
            std::string text = "UPDATE members SET ";
            for (size_t i = 0; i < std::size(kMemberColumns); ++i) {
                if (i) text += ", ";
                text += kMemberColumns[i].name;
                text += " = ?";
            }
            return text + " WHERE member_uid = ?";
        }();
        sqlite3_stmt* s = statement(sql);
        bindMember(s, member, 1);
        sqlite3_bind_int64(s, static_cast<int>(std::size(kMemberColumns)) + 1, member.memberUID);
        return written(done(s) && sqlite3_changes(db()) == 1);
    }

    std::vector<MemberEquip> listEquip(int64_t memberUID) override {
        sqlite3_stmt* s = statement("SELECT equip_id, level FROM member_equip WHERE member_uid = ? ORDER BY equip_id");
        sqlite3_bind_int64(s, 1, memberUID);
        std::vector<MemberEquip> out;
        while (row(s)) out.push_back({sqlite3_column_int(s, 0), sqlite3_column_int(s, 1)});
        return out;
    }
    bool putEquip(int64_t memberUID, const MemberEquip& e) override {
        sqlite3_stmt* s = statement("INSERT INTO member_equip (member_uid, equip_id, level) VALUES (?, ?, ?)"
                                    " ON CONFLICT(member_uid, equip_id) DO UPDATE SET level = excluded.level");
        sqlite3_bind_int64(s, 1, memberUID);
        sqlite3_bind_int(s, 2, e.equipID);
        sqlite3_bind_int(s, 3, e.level);
        return done(s);
    }

    std::vector<MemberQuest> listQuests(int64_t memberUID) override {
        sqlite3_stmt* s =
            statement("SELECT quest_id, progress, state FROM member_quest WHERE member_uid = ? ORDER BY quest_id");
        sqlite3_bind_int64(s, 1, memberUID);
        std::vector<MemberQuest> out;
        while (row(s)) out.push_back({sqlite3_column_int(s, 0), sqlite3_column_int(s, 1), sqlite3_column_int(s, 2)});
        return out;
    }
    bool putQuest(int64_t memberUID, const MemberQuest& q) override {
        sqlite3_stmt* s =
            statement("INSERT INTO member_quest (member_uid, quest_id, progress, state) VALUES (?, ?, ?, ?)"
                      " ON CONFLICT(member_uid, quest_id) DO UPDATE SET progress = excluded.progress,"
                      " state = excluded.state");
        sqlite3_bind_int64(s, 1, memberUID);
        sqlite3_bind_int(s, 2, q.questID);
        sqlite3_bind_int(s, 3, q.progress);
        sqlite3_bind_int(s, 4, q.state);
        return done(s);
    }

    std::vector<MemberArena> listArenas(int64_t memberUID) override {
        sqlite3_stmt* s = statement("SELECT arena_id, ticket, record, gold_medal_count, silver_medal_count,"
                                    " bronze_medal_count FROM member_arena WHERE member_uid = ? ORDER BY arena_id");
        sqlite3_bind_int64(s, 1, memberUID);
        std::vector<MemberArena> out;
        while (row(s))
            out.push_back({sqlite3_column_int(s, 0), sqlite3_column_int(s, 1), sqlite3_column_int64(s, 2),
                           sqlite3_column_int(s, 3), sqlite3_column_int(s, 4), sqlite3_column_int(s, 5)});
        return out;
    }
    bool putArena(int64_t memberUID, const MemberArena& a) override {
        sqlite3_stmt* s = statement(
            "INSERT INTO member_arena (member_uid, arena_id, ticket, record, gold_medal_count, silver_medal_count,"
            " bronze_medal_count) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT(member_uid, arena_id) DO UPDATE SET"
            " ticket = excluded.ticket, record = excluded.record, gold_medal_count = excluded.gold_medal_count,"
            " silver_medal_count = excluded.silver_medal_count, bronze_medal_count = excluded.bronze_medal_count");
        sqlite3_bind_int64(s, 1, memberUID);
        sqlite3_bind_int(s, 2, a.arenaID);
        sqlite3_bind_int(s, 3, a.ticket);
        sqlite3_bind_int64(s, 4, a.record);
        sqlite3_bind_int(s, 5, a.goldMedalCount);
        sqlite3_bind_int(s, 6, a.silverMedalCount);
        sqlite3_bind_int(s, 7, a.bronzeMedalCount);
        return done(s);
    }

    std::vector<MemberMail> listMails(int64_t memberUID, int64_t now) override {
        sqlite3_stmt* s =
            statement("SELECT mail_uid, recv_member_uid, send_member_uid, send_nickname, message, gift_type, amount,"
                      " reserve_int, reserve_long, reserve_string, expire_at FROM member_mail"
                      " WHERE recv_member_uid = ? AND expire_at > ? ORDER BY mail_uid");
        sqlite3_bind_int64(s, 1, memberUID);
        sqlite3_bind_int64(s, 2, now);
        std::vector<MemberMail> out;
        while (row(s)) {
            MemberMail m;
            m.mailUID = sqlite3_column_int64(s, 0);
            m.recvMemberUID = sqlite3_column_int64(s, 1);
            m.sendMemberUID = sqlite3_column_int64(s, 2);
            m.sendNickname = columnText(s, 3);
            m.message = columnText(s, 4);
            m.giftType = sqlite3_column_int(s, 5);
            m.amount = sqlite3_column_int(s, 6);
            m.reserveInt = sqlite3_column_int(s, 7);
            m.reserveLong = sqlite3_column_int64(s, 8);
            m.reserveString = columnText(s, 9);
            m.expireAt = sqlite3_column_int64(s, 10);
            out.push_back(std::move(m));
        }
        return out;
    }
    bool insertMail(MemberMail& m) override {
        sqlite3_stmt* s = statement(
            "INSERT INTO member_mail (recv_member_uid, send_member_uid, send_nickname, message, gift_type, amount,"
            " reserve_int, reserve_long, reserve_string, expire_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        sqlite3_bind_int64(s, 1, m.recvMemberUID);
        sqlite3_bind_int64(s, 2, m.sendMemberUID);
        bindText(s, 3, m.sendNickname);
        bindText(s, 4, m.message);
        sqlite3_bind_int(s, 5, m.giftType);
        sqlite3_bind_int(s, 6, m.amount);
        sqlite3_bind_int(s, 7, m.reserveInt);
        sqlite3_bind_int64(s, 8, m.reserveLong);
        bindText(s, 9, m.reserveString);
        sqlite3_bind_int64(s, 10, m.expireAt);
        if (!done(s)) return false;
        m.mailUID = sqlite3_last_insert_rowid(db());
        return true;
    }
    bool deleteMail(int64_t mailUID) override {
        sqlite3_stmt* s = statement("DELETE FROM member_mail WHERE mail_uid = ?");
        sqlite3_bind_int64(s, 1, mailUID);
        return written(done(s) && sqlite3_changes(db()) == 1);
    }
    bool deleteExpiredMails(int64_t now) override {
        sqlite3_stmt* s = statement("DELETE FROM member_mail WHERE expire_at <= ?");
        sqlite3_bind_int64(s, 1, now);
        return done(s);
    }

    std::vector<std::string> listTicker() override {
        sqlite3_stmt* s = statement("SELECT message FROM ticker ORDER BY idx");
        std::vector<std::string> out;
        while (row(s)) out.push_back(columnText(s, 0));
        return out;
    }
    bool setTicker(const std::vector<std::string>& messages) override {
        if (!done(statement("DELETE FROM ticker"))) return false;
        int idx = 1;
        for (const auto& m : messages) {
            sqlite3_stmt* s = statement("INSERT INTO ticker (idx, message) VALUES (?, ?)");
            sqlite3_bind_int(s, 1, idx++);
            bindText(s, 2, m);
            if (!done(s)) return false;
        }
        return true;
    }

    std::optional<int64_t> findRace(const std::string& raceID) override {
        sqlite3_stmt* s = statement("SELECT race_seq FROM race WHERE race_id = ?");
        bindText(s, 1, raceID);
        if (!row(s)) return std::nullopt;
        return sqlite3_column_int64(s, 0);
    }
    bool insertRace(const std::string& raceID, int32_t arenaID, int64_t recordedAt, int64_t& raceSeq) override {
        sqlite3_stmt* s = statement("INSERT INTO race (race_id, arena_id, recorded_at) VALUES (?, ?, ?)");
        bindText(s, 1, raceID);
        sqlite3_bind_int(s, 2, arenaID);
        sqlite3_bind_int64(s, 3, recordedAt);
        if (!done(s)) return false;
        raceSeq = sqlite3_last_insert_rowid(db());
        return true;
    }
    std::vector<RaceEntry> listRaceEntries(int64_t raceSeq) override {
        sqlite3_stmt* s = statement("SELECT member_uid, place, record, is_track_record, reward_gold, reward_add_gold,"
                                    " reward_cash, completed_quest_id FROM race_entry WHERE race_seq = ?"
                                    " ORDER BY position");
        sqlite3_bind_int64(s, 1, raceSeq);
        std::vector<RaceEntry> out;
        while (row(s))
            out.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int(s, 1), sqlite3_column_int64(s, 2),
                           sqlite3_column_int(s, 3), sqlite3_column_int(s, 4), sqlite3_column_int(s, 5),
                           sqlite3_column_int(s, 6), sqlite3_column_int(s, 7)});
        return out;
    }
    bool insertRaceEntry(int64_t raceSeq, int32_t position, const RaceEntry& e) override {
        sqlite3_stmt* s = statement(
            "INSERT INTO race_entry (race_seq, position, member_uid, place, record, is_track_record, reward_gold,"
            " reward_add_gold, reward_cash, completed_quest_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        sqlite3_bind_int64(s, 1, raceSeq);
        sqlite3_bind_int(s, 2, position);
        sqlite3_bind_int64(s, 3, e.memberUID);
        sqlite3_bind_int(s, 4, e.rank);
        sqlite3_bind_int64(s, 5, e.record);
        sqlite3_bind_int(s, 6, e.isTrackRecord);
        sqlite3_bind_int(s, 7, e.rewardGold);
        sqlite3_bind_int(s, 8, e.rewardAddGold);
        sqlite3_bind_int(s, 9, e.rewardCash);
        sqlite3_bind_int(s, 10, e.completedQuestID);
        return done(s);
    }
    std::vector<MemberRace> listLatestRaces(int64_t memberUID) override {
        sqlite3_stmt* s = statement("SELECT arena_id, race_seq, finished, spun FROM member_last_race"
                                    " WHERE member_uid = ? ORDER BY arena_id");
        sqlite3_bind_int64(s, 1, memberUID);
        std::vector<MemberRace> out;
        while (row(s))
            out.push_back({sqlite3_column_int(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int(s, 2) != 0,
                           sqlite3_column_int(s, 3) != 0});
        return out;
    }
    bool putLatestRace(int64_t memberUID, const MemberRace& r) override {
        sqlite3_stmt* s = statement(
            "INSERT INTO member_last_race (member_uid, arena_id, race_seq, finished, spun) VALUES (?, ?, ?, ?, ?)"
            " ON CONFLICT(member_uid, arena_id) DO UPDATE SET race_seq = excluded.race_seq,"
            " finished = excluded.finished, spun = excluded.spun");
        sqlite3_bind_int64(s, 1, memberUID);
        sqlite3_bind_int(s, 2, r.arenaID);
        sqlite3_bind_int64(s, 3, r.raceSeq);
        sqlite3_bind_int(s, 4, r.finished ? 1 : 0);
        sqlite3_bind_int(s, 5, r.spun ? 1 : 0);
        return done(s);
    }

    int64_t bestRecord(int32_t arenaID) override {
        sqlite3_stmt* s = statement("SELECT MIN(record) FROM member_arena WHERE arena_id = ? AND record > 0");
        sqlite3_bind_int(s, 1, arenaID);
        return row(s) ? sqlite3_column_int64(s, 0) : 0; // NULL reads as 0
    }
    std::vector<ArenaRankRow> listArenaRanking(int32_t arenaID, int32_t limit) override {
        static const std::string sql = std::string("SELECT a.member_uid, m.nickname, ") + kLookColumns +
                                       ", a.record FROM member_arena a JOIN members m ON m.member_uid = a.member_uid"
                                       " WHERE a.arena_id = ? AND a.record > 0 ORDER BY a.record, a.member_uid LIMIT ?";
        sqlite3_stmt* s = statement(sql);
        sqlite3_bind_int(s, 1, arenaID);
        sqlite3_bind_int(s, 2, limit);
        std::vector<ArenaRankRow> out;
        while (row(s)) {
            ArenaRankRow row;
            row.memberUID = sqlite3_column_int64(s, 0);
            row.nickname = columnText(s, 1);
            for (int i = 0; i < 7; ++i) row.look[i] = sqlite3_column_int(s, 2 + i);
            row.record = sqlite3_column_int64(s, 9);
            out.push_back(std::move(row));
        }
        return out;
    }
    int32_t arenaRankOf(int32_t arenaID, int64_t memberUID) override {
        sqlite3_stmt* s = statement(
            "SELECT 1 + (SELECT COUNT(*) FROM member_arena o WHERE o.arena_id = me.arena_id AND o.record > 0 AND"
            " (o.record < me.record OR (o.record = me.record AND o.member_uid < me.member_uid)))"
            " FROM member_arena me WHERE me.arena_id = ? AND me.member_uid = ? AND me.record > 0");
        sqlite3_bind_int(s, 1, arenaID);
        sqlite3_bind_int64(s, 2, memberUID);
        return row(s) ? sqlite3_column_int(s, 0) : -1;
    }

    std::optional<MedalDay> findMedalDay(int32_t day, int64_t memberUID) override {
        sqlite3_stmt* s = statement("SELECT gold_medal_count, silver_medal_count, bronze_medal_count, medal_point,"
                                    " updated_at FROM medal_day WHERE day = ? AND member_uid = ?");
        sqlite3_bind_int(s, 1, day);
        sqlite3_bind_int64(s, 2, memberUID);
        if (!row(s)) return std::nullopt;
        return MedalDay{day,
                        memberUID,
                        sqlite3_column_int(s, 0),
                        sqlite3_column_int(s, 1),
                        sqlite3_column_int(s, 2),
                        sqlite3_column_int(s, 3),
                        sqlite3_column_int64(s, 4)};
    }
    bool putMedalDay(const MedalDay& d) override {
        sqlite3_stmt* s = statement(
            "INSERT INTO medal_day (day, member_uid, gold_medal_count, silver_medal_count, bronze_medal_count,"
            " medal_point, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT(day, member_uid) DO UPDATE SET"
            " gold_medal_count = excluded.gold_medal_count, silver_medal_count = excluded.silver_medal_count,"
            " bronze_medal_count = excluded.bronze_medal_count, medal_point = excluded.medal_point,"
            " updated_at = excluded.updated_at");
        sqlite3_bind_int(s, 1, d.day);
        sqlite3_bind_int64(s, 2, d.memberUID);
        sqlite3_bind_int(s, 3, d.goldMedalCount);
        sqlite3_bind_int(s, 4, d.silverMedalCount);
        sqlite3_bind_int(s, 5, d.bronzeMedalCount);
        sqlite3_bind_int(s, 6, d.medalPoint);
        sqlite3_bind_int64(s, 7, d.updatedAt);
        return done(s);
    }
    std::vector<MedalRankRow> listMedalRanking(int32_t day, int32_t limit) override {
        static const std::string sql =
            std::string("SELECT d.member_uid, d.gold_medal_count, d.silver_medal_count, d.bronze_medal_count,"
                        " d.medal_point, d.updated_at, m.nickname, ") +
            kLookColumns +
            " FROM medal_day d JOIN members m ON m.member_uid = d.member_uid WHERE d.day = ?"
            " ORDER BY d.medal_point DESC, d.updated_at, d.member_uid LIMIT ?";
        sqlite3_stmt* s = statement(sql);
        sqlite3_bind_int(s, 1, day);
        sqlite3_bind_int(s, 2, limit);
        std::vector<MedalRankRow> out;
        while (row(s)) {
            MedalRankRow row;
            row.medals = MedalDay{day,
                                  sqlite3_column_int64(s, 0),
                                  sqlite3_column_int(s, 1),
                                  sqlite3_column_int(s, 2),
                                  sqlite3_column_int(s, 3),
                                  sqlite3_column_int(s, 4),
                                  sqlite3_column_int64(s, 5)};
            row.nickname = columnText(s, 6);
            for (int i = 0; i < 7; ++i) row.look[i] = sqlite3_column_int(s, 7 + i);
            out.push_back(std::move(row));
        }
        return out;
    }
    int32_t medalRankOf(int32_t day, int64_t memberUID) override {
        sqlite3_stmt* s = statement(
            "SELECT 1 + (SELECT COUNT(*) FROM medal_day o WHERE o.day = me.day AND (o.medal_point > me.medal_point OR"
            " (o.medal_point = me.medal_point AND (o.updated_at < me.updated_at OR"
            " (o.updated_at = me.updated_at AND o.member_uid < me.member_uid)))))"
            " FROM medal_day me WHERE me.day = ? AND me.member_uid = ?");
        sqlite3_bind_int(s, 1, day);
        sqlite3_bind_int64(s, 2, memberUID);
        return row(s) ? sqlite3_column_int(s, 0) : -1;
    }
    std::vector<int32_t> listUnsettledMedalDays(int32_t beforeDay) override {
        // Days are settled in order, so only those after the last settled one are looked at.
        sqlite3_stmt* s = statement("SELECT DISTINCT day FROM medal_day WHERE day < ?"
                                    " AND day > (SELECT COALESCE(MAX(day), 0) FROM medal_day_settled) ORDER BY day");
        sqlite3_bind_int(s, 1, beforeDay);
        std::vector<int32_t> out;
        while (row(s)) out.push_back(sqlite3_column_int(s, 0));
        return out;
    }
    bool markMedalDaySettled(int32_t day) override {
        sqlite3_stmt* s = statement("INSERT OR IGNORE INTO medal_day_settled (day) VALUES (?)");
        sqlite3_bind_int(s, 1, day);
        return done(s);
    }

    std::optional<RoomClaim> findRoom(const std::string& name) override {
        sqlite3_stmt* s = statement("SELECT holder, address, expires_at FROM race_room WHERE name = ?");
        bindText(s, 1, name);
        if (!row(s)) return std::nullopt;
        return RoomClaim{name, columnText(s, 0), columnText(s, 1), sqlite3_column_int64(s, 2)};
    }
    bool insertRoom(const RoomClaim& room) override {
        sqlite3_stmt* s = statement("INSERT INTO race_room (name, holder, address, expires_at) VALUES (?, ?, ?, ?)");
        bindText(s, 1, room.name);
        bindText(s, 2, room.holder);
        bindText(s, 3, room.address);
        sqlite3_bind_int64(s, 4, room.expiresAt);
        return done(s);
    }
    bool deleteRoom(const std::string& name, const std::string& holder) override {
        sqlite3_stmt* s = statement("DELETE FROM race_room WHERE name = ? AND holder = ?");
        bindText(s, 1, name);
        bindText(s, 2, holder);
        return done(s);
    }
    bool renewRooms(const std::string& holder, int64_t expiresAt) override {
        sqlite3_stmt* s = statement("UPDATE race_room SET expires_at = ? WHERE holder = ?");
        sqlite3_bind_int64(s, 1, expiresAt);
        bindText(s, 2, holder);
        return done(s);
    }

    // Runs on the writing connection directly, without the lock or a group. It serves
    // openSqliteStore(), which sets up and migrates before any other thread can have the store.
    bool exec(const char* sql) { return sqlite3_exec(_writer.db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

private:
    Connection* current() { return t_connection ? t_connection : &_writer; }
    sqlite3* db() { return current()->db; }
    // Every store call takes its statements here; the log names the call by where it was made from.
    sqlite3_stmt* statement(const std::string& sql, const char* where = __builtin_FUNCTION()) {
        return current()->statement(sql, where);
    }

    // The thread lets go of the connection before it enters the idle list, from where another
    // thread may take it at once. Its transaction must already have ended.
    void release(Connection* c) {
        t_connection = nullptr;
        std::lock_guard<std::mutex> guard(_readersLock);
        _idleReaders.push_back(c);
    }

    // One transaction on the writing connection shared by the requests that queued for it meanwhile.
    struct Group {
        bool broken = false; // its transaction could not be opened, or SQLite rolled it back under an error
        bool done = false;   // committed or given up: `ok` says which (both under _groupLock)
        bool ok = false;
    };
    static constexpr int kMaxGroup = 128; // requests per sync at most, so that none waits behind too many

    // Some errors (a full disk, an I/O error) make SQLite roll the whole transaction back by itself.
    bool transactionLost() { return sqlite3_get_autocommit(_writer.db) != 0; }

    // The request's changes leave the group; the group ends with it if SQLite dropped the transaction.
    void dropRequest() {
        if (_savepointOpen && !transactionLost()) {
            _writer.run("ROLLBACK TO request", "rollback");
            _writer.run("RELEASE request", "commit");
        }
        _savepointOpen = false;
        if (transactionLost()) _group->broken = true;
    }

    // Hands the writing connection on. When nobody waits for it, or the group is full, the group is
    // committed first: one sync for all its requests.
    void leaveWriter() {
        t_connection = nullptr;
        const bool broken = _group->broken || transactionLost();
        if (broken || _groupMembers >= kMaxGroup || _waiting.load(std::memory_order_acquire) == 0) {
            bool ok = false;
            if (!broken && _groupMembers > 0) {
                ok = _writer.run("COMMIT", "commit");
                if (!ok && !transactionLost()) _writer.run("ROLLBACK", "rollback");
            } else if (!transactionLost()) {
                _writer.run("ROLLBACK", "rollback"); // nothing kept in it
            }
            {
                std::lock_guard<std::mutex> hold(_groupLock);
                _group->done = true;
                _group->ok = ok;
                if (ok) {
                    ++_stats.groups;
                    _stats.requests += _groupMembers;
                }
            }
            _groupEnded.notify_all();
            _group.reset();
            _groupMembers = 0;
        }
        _lock.unlock();
    }

    // Called without _lock. Returns at once when the group has already ended, as it has for the
    // request that committed it.
    bool awaitGroup(Group& group) {
        std::unique_lock<std::mutex> hold(_groupLock);
        _groupEnded.wait(hold, [&] { return group.done; });
        return group.ok;
    }

    // An idle reading connection, opened on first need. None for a database only this connection sees
    // (":memory:"): reads then take the writing path.
    Connection* takeReader() {
        if (_path.empty() || _path == ":memory:") return nullptr;
        std::lock_guard<std::mutex> guard(_readersLock);
        if (!_idleReaders.empty()) {
            Connection* c = _idleReaders.back();
            _idleReaders.pop_back();
            return c;
        }
        sqlite3* handle = nullptr;
        if (sqlite3_open_v2(_path.c_str(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(handle);
            return nullptr;
        }
        sqlite3_busy_timeout(handle, 5000);
        _readers.push_back(std::make_unique<Connection>(handle, true, &_failures));
        return _readers.back().get();
    }

    // Binds the fields in table order, starting at parameter `first`. The SQL must list its
    // placeholders in that same order, as insertMember() and updateMember() do by building their
    // text from the table.
    static void bindMember(sqlite3_stmt* s, const Member& m, int first) {
        int i = first;
        for (const Column& c : kMemberColumns) {
            // `pointer` is the member pointer held by the variant. The lambda is compiled once for
            // each field type, and `if constexpr` leaves only the bind call that fits; the 32-bit
            // integers are widened to 64.
            std::visit(
                [&](auto pointer) {
                    using T = std::decay_t<decltype(m.*pointer)>;
                    if constexpr (std::is_same_v<T, std::string>)
                        bindText(s, i, m.*pointer);
                    else if constexpr (std::is_same_v<T, float>)
                        sqlite3_bind_double(s, i, m.*pointer);
                    else
                        sqlite3_bind_int64(s, i, m.*pointer);
                },
                c.field);
            ++i;
        }
    }

    static std::optional<Member> readMember(sqlite3_stmt* s) {
        if (!s || !row(s)) return std::nullopt;
        Member m;
        m.memberUID = sqlite3_column_int64(s, 0);
        int i = 1;
        for (const Column& c : kMemberColumns) {
            std::visit(
                [&](auto pointer) {
                    using T = std::decay_t<decltype(m.*pointer)>;
                    if constexpr (std::is_same_v<T, std::string>)
                        m.*pointer = columnText(s, i);
                    else if constexpr (std::is_same_v<T, float>)
                        m.*pointer = static_cast<float>(sqlite3_column_double(s, i));
                    else
                        m.*pointer = static_cast<T>(sqlite3_column_int64(s, i));
                },
                c.field);
            ++i;
        }
        return m;
    }

    FailureLog _failures; // before the connections, which write to it
    Connection _writer;
    std::string _path;
    std::mutex _lock;              // the writing connection, and the group state below
    std::atomic<int> _waiting{0};  // requests in begin() that do not hold the writing connection yet
    std::shared_ptr<Group> _group; // the open group, null between groups
    int _groupMembers = 0;         // requests kept in it so far
    bool _savepointOpen = false;   // the holder's request has its savepoint
    bool _requestBroken = false;   // the holder's request cannot be kept: it fails as a whole
    std::mutex _groupLock;         // the groups' outcomes and the figures
    std::condition_variable _groupEnded;
    CommitStats _stats;
    std::mutex _readersLock;
    std::vector<std::unique_ptr<Connection>> _readers;
    std::vector<Connection*> _idleReaders;
};

} // namespace

namespace {

// The tables every store call relies on. A database from which one is gone (dropped by hand, a damaged schema)
// is refused at start rather than failing request by request.
const char* const kTables[] = {
    "members", "member_equip", "member_quest",     "member_arena", "member_mail",       "ticker",
    "race",    "race_entry",   "member_last_race", "medal_day",    "medal_day_settled", "race_room"};

// Why the database cannot be served, from the failure `rc` SQLite gave just now on `db`: read before anything
// else runs on it (a rollback would replace SQLite's message with its own). The cause in a few words, then
// SQLite's message.
std::string causeOf(sqlite3* db, int rc) {
    const std::string what = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int primary = rc & 0xff;
    // The system's error says more only for I/O and opening failures (a full disk shows as a failure to size
    // the shared-memory file, say); otherwise it may be left from something earlier.
    const int os = db && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) ? sqlite3_system_errno(db) : 0;
    const std::string said = os ? what + ": " + std::strerror(os) : what;
    if (primary == SQLITE_FULL || os == ENOSPC || os == EDQUOT) return "the disk is full (" + said + ")";
    if (primary == SQLITE_READONLY || os == EROFS || os == EACCES || os == EPERM)
        return "it is read-only (" + said + ")";
    if (primary == SQLITE_NOTADB) return "it is not a database, or its header is damaged (" + what + ")";
    if (primary == SQLITE_CORRUPT) return "it is damaged (" + what + ")";
    return said;
}

// One line of a check's report, at most a few hundred bytes.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    if (text.size() > 300) text = text.substr(0, 300) + " ...";
    return text;
}

// Runs `sql` to the end; the cause of its failure, or empty.
std::string runAll(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    sqlite3_free(message); // sqlite3_errmsg still has it, with the code
    return rc == SQLITE_OK ? std::string() : causeOf(db, rc);
}

// What SQLite's quick_check finds, and what we need of the file before serving from it: a database (not a damaged
// one), one this program knows, and one it can write. Empty when all is well; `version` is its schema version.
std::string checkDatabase(sqlite3* db, int& version) {
    if (sqlite3_db_readonly(db, "main") == 1) return "it is read-only (the file cannot be opened for writing)";
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr);
    std::string cause;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            const std::string found = first ? first : "";
            if (found != "ok") cause = "it is damaged (quick_check: " + oneLine(found) + ")";
        } else if (rc != SQLITE_DONE) {
            cause = causeOf(db, rc);
        }
    } else {
        cause = causeOf(db, rc);
    }
    sqlite3_finalize(s);
    if (!cause.empty()) return cause;
    s = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW)
        version = sqlite3_column_int(s, 0);
    else
        cause = causeOf(db, rc);
    sqlite3_finalize(s);
    return cause;
}

std::string missingTable(sqlite3* db) {
    for (const char* table : kTables) {
        sqlite3_stmt* s = nullptr;
        bool found = false;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1, &s, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
            found = sqlite3_step(s) == SQLITE_ROW;
        }
        sqlite3_finalize(s);
        if (!found) return std::string("it lacks the table ") + table + " (damaged, or changed by another program)";
    }
    return "";
}

} // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& path, std::string& error, bool syncEveryCommit) {
    // SQLite counts its memory under one mutex for the whole process, on every allocation of every
    // connection; with many requests at once that mutex is where they all wait. Only possible before SQLite
    // starts, so once, before the first connection.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
    sqlite3* db = nullptr;
    const int opened =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        error = causeOf(db, opened);
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);
    auto store = std::make_unique<SqliteStore>(db, path);

    // Checked before anything is written: a damaged or foreign file is left as it was found.
    int version = 0;
    error = checkDatabase(db, version);
    if (!error.empty()) return nullptr;
    const int latest = static_cast<int>(std::size(kMigrations));
    if (version > latest) {
        error = "it was made by a newer server (schema " + std::to_string(version) + "; this one knows " +
                std::to_string(latest) + ")";
        return nullptr;
    }
    store->exec("PRAGMA journal_mode = WAL");
    store->exec(syncEveryCommit ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
    store->exec("PRAGMA foreign_keys = ON");

    // Migrate: the user_version says how many steps ran. When none is due, the version is written again all the
    // same, so a database the server cannot write (a read-only file, a full disk) is found now, not by the
    // first player.
    error = runAll(db, "BEGIN IMMEDIATE");
    for (int next = version; error.empty() && next < latest; ++next)
        error = runAll(db, next == 0 ? memberSchema() : kMigrations[next]);
    if (error.empty()) error = runAll(db, "PRAGMA user_version = " + std::to_string(latest));
    if (error.empty()) error = runAll(db, "COMMIT");
    if (!error.empty()) {
        if (!sqlite3_get_autocommit(db)) store->exec("ROLLBACK");
        return nullptr;
    }
    error = missingTable(db);
    if (!error.empty()) return nullptr;
    return store;
}

} // namespace server
