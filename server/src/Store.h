#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace server {

// A member's row: everything the game shows of a player, plus the account that may act for him. Field names
// follow the keys the client reads.
struct Member {
    int64_t memberUID = -1;
    int32_t accountType = 0;
    std::string accountID; // the device id of the login: only this device may act for the member
    int32_t memberGrade = 0;
    std::string nickname;
    int32_t cash = 0;
    int64_t gold = 0;
    int32_t gender = -1;
    float acceleration = 0, maxSpeed = 0, endurance = 0, boosterDuration = 0;
    int32_t skinID = -1, shirtsID = -1, pantsID = -1, hairID = -1, faceID = -1, headID = -1, decoID = -1;
    int64_t trainingTotalTime = -1, trainingAddTime = -1, trainingFinishTime = -1, trainingUpdateTime = -1;
    float trainingTouchSeconds = 0;
    int32_t trainingTicketTime = 0;
    int32_t boosterMax = 0, boosterCurrent = 0;
    int64_t boostBoosterStartTime = -1, boostBoosterFinishTime = -1;
    int32_t attendance = 0, attendanceReward = 0;
    int32_t lastAttendanceDate = 0; // yyyymmdd of the last day counted
    int32_t goldMedalCount = 0, silverMedalCount = 0, bronzeMedalCount = 0;
    int64_t reserveTime1 = -1, reserveTime2 = -1, reserveTime3 = -1, reserveTime4 = -1, reserveTime5 = -1;
    // Device details of the last login, kept for support.
    int32_t platformCode = 0;
    int64_t deviceCtn = 0;
    std::string deviceModel, osVersion, appVersion;
    int64_t createdAt = 0, lastLoginAt = 0;
};

struct MemberEquip {
    int32_t equipID = -1;
    int32_t level = 1;
};

struct MemberQuest {
    int32_t questID = -1;
    int32_t progress = 0;
    int32_t state = 0; // 0 not yet given, 1 in progress, 2 reward waiting, 3 done
};

struct MemberArena {
    int32_t arenaID = -1;
    int32_t ticket = 0;
    int64_t record = 0; // best time in ms, 0 for none
    int32_t goldMedalCount = 0, silverMedalCount = 0, bronzeMedalCount = 0;
};

struct MemberMail {
    int64_t mailUID = -1;
    int64_t recvMemberUID = -1;
    int64_t sendMemberUID = -1; // -1: the administrator
    std::string sendNickname, message;
    int32_t giftType = 0, amount = 0, reserveInt = 0;
    int64_t reserveLong = 0;
    std::string reserveString;
    int64_t expireAt = 0; // server time (ms) after which the mail is gone
};

// One runner's outcome of a recorded race: what the race server tells the room. Kept with the race, so a
// race sent again gets the same answer.
struct RaceEntry {
    int64_t memberUID = -1; // negative: a runner the race server plays itself
    int32_t rank = 0;
    int64_t record = 0; // ms; 0 for a runner who did not finish
    int32_t isTrackRecord = 0;
    int32_t rewardGold = 0, rewardAddGold = 0, rewardCash = 0;
    int32_t completedQuestID = -1; // a quest this race completed for the member, else -1
};

// A member's latest race in one arena: what the finish-fail roulette checks.
struct MemberRace {
    int32_t arenaID = -1;
    int64_t raceSeq = 0; // the order races were recorded in: a larger one is later
    bool finished = false;
    bool spun = false; // the roulette's one spin for it is taken
};

// One row of a race ranking: the member's best record in the arena and how he looks.
struct ArenaRankRow {
    int64_t memberUID = -1;
    std::string nickname;
    int32_t look[7] = {-1, -1, -1, -1, -1, -1, -1}; // skin … deco
    int64_t record = 0;
};

// A member's medals of one day (yyyymmdd, the server's local date). The point is stored so the ranking
// orders by it; updatedAt (the time of the day's last medal) decides between equal points: who got there
// first ranks higher.
struct MedalDay {
    int32_t day = 0;
    int64_t memberUID = -1;
    int32_t goldMedalCount = 0, silverMedalCount = 0, bronzeMedalCount = 0, medalPoint = 0;
    int64_t updatedAt = 0;
};

struct MedalRankRow {
    MedalDay medals;
    std::string nickname;
    int32_t look[7] = {-1, -1, -1, -1, -1, -1, -1};
};

// A friends' room in the registry every race process on the database shares. The name is the key: no two
// rooms of one name are held at once, in one process or across many. `holder` is the run of the race server
// that holds it (uniqueRunName), `address` where the other race processes reach that server ("host:port"),
// and the row is believed until `expiresAt` (server time, ms), which the holder keeps moving on while it
// lives: the rooms of a process that died stop being joinable by themselves.
struct RoomClaim {
    std::string name, holder, address;
    int64_t expiresAt = 0;
};

// How the writes have shared their syncs so far, for tests and benchmarks.
struct CommitStats {
    int64_t groups = 0;   // transactions committed (each one sync to the disk)
    int64_t requests = 0; // requests committed in them
    int32_t waiting = 0;  // requests waiting this moment for the writing connection
};

// How the transaction a thread holds (or held last) stands.
enum class TransactionState {
    OK,
    FAILED,   // a call failed: what it returned is not to be trusted (a read may be cut short), commit refuses
    CONFLICT, // it lost to another transaction at the same moment (a serialisation failure, a deadlock, a
              // unique key taken meanwhile): the same work run again from the start may well succeed
};

// Where players live. Narrow on purpose: whole rows in and out, each request kept or dropped whole, so a second
// store (PostgreSQL, for servers that outgrow one machine) is a second implementation of this interface.
// Every call is made by the one request holding the transaction; implementations need not be reentrant.
//
// Every call reports its failure: a write by its result, and every call, reads included, by marking the
// transaction failed (state()), after which the request is refused whole. Use it through a Transaction
// (Transaction.h), which begins, commits and rolls back.
class Store {
public:
    virtual ~Store() = default;

    // Serialises requests: begin waits for any other writing transaction; commit returns once the request's
    // changes are durable (true) or were dropped as a whole (false); rollback drops them. Every other call
    // happens between begin and commit/rollback, on one thread. Writes that queue up meanwhile may share one
    // sync to the disk (group commit): each is still kept or dropped whole, and a commit (or a rollback after
    // writes of others) returns only once those are durable, so nothing is answered before it is on disk.
    // Each begin starts the thread's state() afresh.
    virtual void begin() = 0;
    // A transaction that only reads: it may run beside others on a snapshot (a write in it fails).
    virtual void beginRead() { begin(); }
    virtual bool commit() = 0;
    virtual void rollback() = 0;
    virtual CommitStats commitStats() { return {}; }

    // The state of this thread's transaction. The first failure is what it says: once one statement has
    // failed, later ones may fail only because of it.
    static TransactionState state() { return t_state; }
    static void markFailed(TransactionState why) {
        if (t_state == TransactionState::OK) t_state = why;
    }

    virtual std::optional<Member> findMember(int64_t memberUID) = 0;
    virtual std::optional<Member> findMemberByAccount(int32_t accountType, const std::string& accountID) = 0;
    virtual bool isNicknameTaken(const std::string& nickname, int64_t exceptMemberUID) = 0;
    // Fills in memberUID.
    virtual bool insertMember(Member& member) = 0;
    virtual bool updateMember(const Member& member) = 0;

    virtual std::vector<MemberEquip> listEquip(int64_t memberUID) = 0;
    virtual bool putEquip(int64_t memberUID, const MemberEquip& equip) = 0;

    virtual std::vector<MemberQuest> listQuests(int64_t memberUID) = 0; // by questID
    virtual bool putQuest(int64_t memberUID, const MemberQuest& quest) = 0;

    virtual std::vector<MemberArena> listArenas(int64_t memberUID) = 0; // by arenaID
    virtual bool putArena(int64_t memberUID, const MemberArena& arena) = 0;

    // Mails not expired at `now`, oldest first.
    virtual std::vector<MemberMail> listMails(int64_t memberUID, int64_t now) = 0;
    virtual bool insertMail(MemberMail& mail) = 0; // fills in mailUID
    virtual bool deleteMail(int64_t mailUID) = 0;
    virtual bool deleteExpiredMails(int64_t now) = 0;

    virtual std::vector<std::string> listTicker() = 0;
    virtual bool setTicker(const std::vector<std::string>& messages) = 0;

    // Races. A race id is recorded once: findRace gives its sequence number when it was.
    virtual std::optional<int64_t> findRace(const std::string& raceID) = 0;
    virtual bool insertRace(const std::string& raceID, int32_t arenaID, int64_t recordedAt, int64_t& raceSeq) = 0;
    virtual std::vector<RaceEntry> listRaceEntries(int64_t raceSeq) = 0; // in the order they were put
    virtual bool insertRaceEntry(int64_t raceSeq, int32_t position, const RaceEntry& entry) = 0;
    virtual std::vector<MemberRace> listLatestRaces(int64_t memberUID) = 0; // by arenaID
    virtual bool putLatestRace(int64_t memberUID, const MemberRace& race) = 0;

    // Race rankings from the members' best records (MemberArena::record above 0): best first, equal records
    // by member number. The rank of a member is 1 + those before him; -1 without a record.
    virtual int64_t bestRecord(int32_t arenaID) = 0; // 0 when nobody has one
    virtual std::vector<ArenaRankRow> listArenaRanking(int32_t arenaID, int32_t limit) = 0;
    virtual int32_t arenaRankOf(int32_t arenaID, int64_t memberUID) = 0;

    // Medal rankings per day: most points first, then the earlier updatedAt, then the member number.
    virtual std::optional<MedalDay> findMedalDay(int32_t day, int64_t memberUID) = 0;
    virtual bool putMedalDay(const MedalDay& medals) = 0;
    virtual std::vector<MedalRankRow> listMedalRanking(int32_t day, int32_t limit) = 0;
    virtual int32_t medalRankOf(int32_t day, int64_t memberUID) = 0; // -1 without medals that day
    // Days before `day` with medals and after the last settled day (whose ranking rewards are paid), oldest
    // first; days are settled in that order.
    virtual std::vector<int32_t> listUnsettledMedalDays(int32_t beforeDay) = 0;
    virtual bool markMedalDaySettled(int32_t day) = 0;

    // The registry of friends' rooms (RoomRegistry.h runs these in transactions of their own).
    virtual std::optional<RoomClaim> findRoom(const std::string& name) = 0; // expired or not
    virtual bool insertRoom(const RoomClaim& room) = 0; // a name already there fails (a conflict on PostgreSQL)
    virtual bool deleteRoom(const std::string& name, const std::string& holder) = 0; // only that holder's row
    virtual bool renewRooms(const std::string& holder, int64_t expiresAt) = 0;       // every row of the holder

    // --- Outside any transaction: what several processes on one database must share. ---------------------

    // Whether the race login's binding (RecentPeers) lives here. A store only one process may open (SQLite,
    // under its lock) leaves it to that process's memory, which is faster and loses only logins in flight.
    virtual bool sharesPeers() const { return false; }
    // The member's latest API request came from `address` at `now`.
    virtual void sawPeer(int64_t memberUID, const std::string& address, int64_t now) {
        (void)memberUID, (void)address, (void)now;
    }
    // His latest one: the address and when; nothing when none is known (or the store failed).
    virtual std::optional<std::pair<std::string, int64_t>> latestPeer(int64_t memberUID) {
        (void)memberUID;
        return std::nullopt;
    }
    // A name for one run of a race server that no other run, in this process or another, ever had: race ids
    // are made from it. Empty on a storage failure.
    virtual std::string uniqueRunName(int64_t now) { return std::to_string(now); }
    // Whether the database answers now (the balancer's health check).
    virtual bool reachable() { return true; }

protected:
    static void startState() { t_state = TransactionState::OK; }

private:
    static inline thread_local TransactionState t_state = TransactionState::OK;
};

// SQLite in WAL mode; the schema is created or migrated when it opens. ":memory:" for a private database.
// Null (with the reason in `error`) when the file cannot be opened or migrated. With `syncEveryCommit` each
// commit reaches the disk before the answer (it survives a power cut); without it a commit survives the
// process being killed but not the machine losing power (tests use that: it is much faster).
std::unique_ptr<Store> openSqliteStore(const std::string& path, std::string& error, bool syncEveryCommit = true);

// PostgreSQL, for many server processes on one database: `url` is libpq's ("postgresql://user@host:port/db",
// with its parameters; a password from ~/.pgpass or PGPASSFILE, never the command line). The schema is
// created or migrated at start. Up to `connections` requests run at once, each on a connection of its own;
// one that breaks (the database went away) is opened again for the next request.
std::unique_ptr<Store> openPostgresStore(const std::string& url, std::string& error, size_t connections = 16);

// "postgresql://…" or "postgres://…" is PostgreSQL, anything else a SQLite file.
bool isPostgresUrl(const std::string& where);
std::unique_ptr<Store> openStore(const std::string& where, std::string& error, bool syncEveryCommit = true);

} // namespace server
