// A finished race, recorded for the race server: places, records, rewards, medals and quests at once.
#include "RaceResults.h"

#include "ApiService.h"
#include "RaceRules.h"
#include "Rankings.h"
#include "Rules.h"
#include "Transaction.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>

namespace server {

namespace {

constexpr size_t kMaxRaceIDBytes = 64;
constexpr size_t kMaxRunners = 8; // a room holds eight
constexpr int64_t kMaxRecordMs = 3'600'000;
constexpr int32_t kQuestTutorial = 0, kQuestRace = 1;
constexpr int32_t kQuestRacesFinished = 1, kQuestMedals = 2, kQuestGoldMedals = 3;

bool isValid(const Tables& tables, const FinishedRace& race) {
    if (race.raceID.empty() || race.raceID.size() > kMaxRaceIDBytes || !tables.arena(race.arenaID)) return false;
    const size_t n = race.runners.size();
    if (n < 1 || n > kMaxRunners) return false;
    std::set<int32_t> ranks;
    std::set<int64_t> members;
    for (const RaceRunner& r : race.runners) {
        if (r.rank < 1 || static_cast<size_t>(r.rank) > n || !ranks.insert(r.rank).second) return false;
        if (r.memberUID >= 0 && !members.insert(r.memberUID).second) return false;
        if (r.finished && (r.recordMs < 1 || r.recordMs > kMaxRecordMs)) return false;
    }
    return true;
}

int32_t plusOne(int32_t count) {
    return count < std::numeric_limits<int32_t>::max() ? count + 1 : count;
}

// The first quest outside the tutorial that this race completed.
struct CompletedQuest {
    int32_t id = -1;
    void count(Context& c, int32_t type, int32_t subType) {
        const int32_t completed = rules::advanceQuest(c, type, subType, 1);
        const QuestRow* row = completed >= 0 ? c.tables.quest(completed) : nullptr;
        if (id < 0 && row && row->questType != kQuestTutorial) id = completed;
    }
};

// Applies one member's race; false on a storage failure.
bool applyMember(Context& c, const ArenaRow& arena, int64_t raceSeq, const RaceRunner& runner, RaceEntry& entry) {
    Member& m = c.member;
    // Places 1 to 3 win the medals and the table's gold and gems; any other finisher the finishing gold.
    const int32_t medal = runner.finished && runner.rank <= 3 ? runner.rank : 0; // 1 gold, 2 silver, 3 bronze
    const int32_t golds[] = {arena.finishRewardGold, arena.goldMedalRewardGold, arena.silverMedalRewardGold,
                             arena.bronzeMedalRewardGold};
    const int32_t gems[] = {0, arena.goldMedalRewardCash, arena.silverMedalRewardCash, arena.bronzeMedalRewardCash};
    int64_t gold = runner.finished ? std::max(0, golds[medal]) : 0;
    int64_t cash = runner.finished ? std::max(0, gems[medal]) : 0;
    // The gold bonus: his endurance with the items he wears and owns, in percent of the place's gold.
    const float bonusPercent = race::abilitiesOf(m, c.equipment(), c.tables).endurance;
    int64_t bonus = static_cast<int64_t>(static_cast<double>(gold) * bonusPercent / 100.0);
    // A purse that cannot take the gold (or gems) takes none of it, and the results say so.
    if (!rules::addGold(m, gold + bonus)) gold = bonus = 0;
    if (!rules::addCash(m, cash)) cash = 0;
    entry.rewardGold = static_cast<int32_t>(gold);
    entry.rewardAddGold = static_cast<int32_t>(bonus);
    entry.rewardCash = static_cast<int32_t>(cash);

    auto arenas = c.store.listArenas(m.memberUID);
    auto stats =
        std::find_if(arenas.begin(), arenas.end(), [&](const MemberArena& a) { return a.arenaID == arena.arenaID; });
    MemberArena a = stats != arenas.end() ? *stats : MemberArena{arena.arenaID, 0, 0, 0, 0, 0};
    if (runner.finished && (a.record <= 0 || runner.recordMs < a.record)) a.record = runner.recordMs;
    // The member's own counts are what the gift box's medal boxes spend; the arena's stay as won.
    int32_t* counts[][2] = {{&a.goldMedalCount, &m.goldMedalCount},
                            {&a.silverMedalCount, &m.silverMedalCount},
                            {&a.bronzeMedalCount, &m.bronzeMedalCount}};
    if (medal != 0)
        for (int32_t* count : counts[medal - 1]) *count = plusOne(*count);
    if (!c.store.putArena(m.memberUID, a)) return false;
    if (!rankings::addMedals(c.store, m.memberUID, c.now, medal == 1, medal == 2, medal == 3)) return false;

    CompletedQuest quest;
    if (runner.finished) quest.count(c, kQuestRace, kQuestRacesFinished);
    if (medal != 0) quest.count(c, kQuestRace, kQuestMedals);
    if (medal == 1) quest.count(c, kQuestRace, kQuestGoldMedals);
    entry.completedQuestID = quest.id;

    if (!c.store.putLatestRace(m.memberUID, MemberRace{arena.arenaID, raceSeq, runner.finished, false})) return false;
    return c.saveMember();
}

RaceRecording::Status apply(Store& store, const Tables& tables, int64_t now, const FinishedRace& race,
                            std::vector<RaceEntry>& entries) {
    if (auto seq = store.findRace(race.raceID)) {
        entries = store.listRaceEntries(*seq);
        return RaceRecording::Status::ALREADY_RECORDED;
    }
    if (!isValid(tables, race)) return RaceRecording::Status::INVALID;
    if (!rankings::settleMedalDays(store, now)) return RaceRecording::Status::STORAGE_FAILED;
    int64_t raceSeq = 0;
    if (!store.insertRace(race.raceID, race.arenaID, now, raceSeq)) return RaceRecording::Status::STORAGE_FAILED;
    const ArenaRow& arena = *tables.arena(race.arenaID);

    std::vector<std::optional<Member>> members;
    for (const RaceRunner& r : race.runners)
        members.push_back(r.memberUID >= 0 ? store.findMember(r.memberUID) : std::nullopt);
    // The arena's record of all time falls to the fastest member under it, the better place on a tie.
    const int64_t best = store.bestRecord(race.arenaID);
    std::optional<size_t> trackRecord;
    for (size_t i = 0; i < race.runners.size(); ++i) {
        const RaceRunner& r = race.runners[i];
        if (!members[i] || !r.finished || (best > 0 && r.recordMs >= best)) continue;
        const RaceRunner* holder = trackRecord ? &race.runners[*trackRecord] : nullptr;
        if (!holder || r.recordMs < holder->recordMs || (r.recordMs == holder->recordMs && r.rank < holder->rank))
            trackRecord = i;
    }

    // A member's operations run on a context of their own, as a request for him would.
    static const rapidjson::Value noKeys(rapidjson::kObjectType);
    static const ServiceOptions options;
    entries.clear();
    for (size_t i = 0; i < race.runners.size(); ++i) {
        const RaceRunner& r = race.runners[i];
        RaceEntry entry;
        entry.memberUID = r.memberUID;
        entry.rank = r.rank;
        entry.record = r.finished ? r.recordMs : 0;
        entry.isTrackRecord = trackRecord == i ? 1 : 0;
        if (members[i]) {
            Context c(noKeys, store, tables, options, now);
            c.loadMember(std::move(*members[i]));
            if (!applyMember(c, arena, raceSeq, r, entry)) return RaceRecording::Status::STORAGE_FAILED;
        }
        if (!store.insertRaceEntry(raceSeq, static_cast<int32_t>(i), entry))
            return RaceRecording::Status::STORAGE_FAILED;
        entries.push_back(entry);
    }
    return RaceRecording::Status::RECORDED;
}

} // namespace

RaceRecording recordRaceResult(Store& store, const Tables& tables, int64_t now, const FinishedRace& race) {
    RaceRecording result;
    const Ran ran = runTransaction(store, Transaction::Kind::WRITE, [&](Transaction&) {
        result.status = apply(store, tables, now, race, result.entries);
        return result.status == RaceRecording::Status::RECORDED;
    });
    // A race another process recorded at the same moment conflicts here, and its run again finds it recorded.
    if (ran == Ran::FAILED) result.status = RaceRecording::Status::STORAGE_FAILED;
    if (result.status == RaceRecording::Status::INVALID || result.status == RaceRecording::Status::STORAGE_FAILED)
        result.entries.clear();
    return result;
}

int64_t arenaTrackRecord(Store& store, int32_t arenaID) {
    int64_t best = 0;
    if (runTransaction(store, Transaction::Kind::READ, [&](Transaction&) {
            best = store.bestRecord(arenaID);
            return true;
        }) != Ran::COMMITTED)
        best = 0;
    return best;
}

} // namespace server
