// The ranking board: race rankings by arena and the medal rankings of today and yesterday.
#include "ApiService.h"
#include "Rankings.h"
#include "Rules.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace server {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The order is a contract with the look arrays given to writeLook: index 0 goes out as skinID and
// index 6 as decoID. Moving a key here without moving it in those arrays would swap the parts of a
// runner's look.
constexpr const char* kLookKeys[7] = {"skinID", "shirtsID", "pantsID", "hairID", "faceID", "headID", "decoID"};

// Passing the size rather than relying on the terminator keeps text with a zero byte inside it
// whole.
void writeText(Writer& w, const std::string& s) {
    w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
}

void writeLook(Writer& w, const int32_t (&look)[7]) {
    for (int i = 0; i < 7; ++i) {
        w.Key(kLookKeys[i]);
        w.Int(look[i]);
    }
}

// Copies the text, since the buffer belongs to the calling function. Call it only after the
// outermost array or object has been ended, or the answer carries broken JSON.
Context::RawJson done(rapidjson::StringBuffer& buffer) {
    return {std::string(buffer.GetString(), buffer.GetSize())};
}

// "listMemberRank": per ranked arena its best records, fastest first; "listMemberRankMy": the member's own
// place and record in each ("myRank" -1, "myRecord" 0 without a record there).
void arenaRankings(Context& c) {
    // Both answers are built in one pass over the arenas, each with its own buffer and writer, so
    // their entries come in the same arena order.
    rapidjson::StringBuffer lists, mine;
    Writer w(lists), my(mine);
    w.StartArray();
    my.StartArray();
    for (const ArenaRow& arena : c.tables.arenas()) {
        // A skipped arena is left out of both answers.
        if (arena.arenaID < 1 || arena.arenaID > rankings::kRankedArenas) continue;
        w.StartObject();
        w.Key("arenaID");
        w.Int(arena.arenaID);
        w.Key("listMemberRankArenaID");
        w.StartArray();
        // The rank is the row's position in the store's order and restarts for each arena, so two
        // rows with equal records still get different numbers, such as 1 and 2.
        int32_t rank = 0;
        for (const ArenaRankRow& row : c.store.listArenaRanking(arena.arenaID, rankings::kListedRows)) {
            w.StartObject();
            w.Key("rank");
            w.Int(++rank);
            w.Key("memberUID");
            w.Int64(row.memberUID);
            w.Key("nickname");
            writeText(w, row.nickname);
            writeLook(w, row.look);
            w.Key("record");
            w.Int64(row.record);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();

        // Asked separately because the list is cut at kListedRows: a member in place 73 is not in
        // it but still gets 73 here.
        const int32_t myRank = c.store.arenaRankOf(arena.arenaID, c.member.memberUID);
        int64_t myRecord = 0;
        // The member's arenas are read only when he has a place; otherwise the record stays 0.
        if (myRank > 0)
            for (const MemberArena& a : c.store.listArenas(c.member.memberUID))
                if (a.arenaID == arena.arenaID) myRecord = a.record;
        my.StartObject();
        my.Key("arenaID");
        my.Int(arena.arenaID);
        my.Key("myRank");
        my.Int(myRank);
        my.Key("myRecord");
        my.Int64(myRecord);
        my.EndObject();
    }
    w.EndArray();
    my.EndArray();
    c.extras.emplace_back("listMemberRank", done(lists));
    c.extras.emplace_back("listMemberRankMy", done(mine));
}

// Listed rows and the member's own row both go through here, so they carry the same keys in the
// same order.
void writeMedalRow(Writer& w, int32_t rank, int64_t memberUID, const std::string& nickname, const int32_t (&look)[7],
                   const MedalDay& medals) {
    w.StartObject();
    w.Key("rank");
    w.Int(rank);
    w.Key("memberUID");
    w.Int64(memberUID);
    w.Key("nickname");
    writeText(w, nickname);
    writeLook(w, look);
    w.Key("goldMedalCount");
    w.Int(medals.goldMedalCount);
    w.Key("silverMedalCount");
    w.Int(medals.silverMedalCount);
    w.Key("bronzeMedalCount");
    w.Int(medals.bronzeMedalCount);
    w.Key("medalPoint");
    w.Int(medals.medalPoint);
    w.EndObject();
}

// One day's medal ranking under `listKey` and the member's own row under `myKey` ("rank" -1 and no medals
// when he won none that day).
void medalRanking(Context& c, int32_t day, const char* listKey, const char* myKey) {
    rapidjson::StringBuffer list, mine;
    Writer w(list), my(mine);
    w.StartArray();
    int32_t rank = 0;
    for (const MedalRankRow& row : c.store.listMedalRanking(day, rankings::kListedRows))
        writeMedalRow(w, ++rank, row.medals.memberUID, row.nickname, row.look, row.medals);
    w.EndArray();

    const Member& m = c.member;
    // Member keeps its look in separate fields; they are gathered here in the order of kLookKeys.
    const int32_t look[7] = {m.skinID, m.shirtsID, m.pantsID, m.hairID, m.faceID, m.headID, m.decoID};
    const int32_t myRank = c.store.medalRankOf(day, m.memberUID);
    // Without a place the store is not asked for the medals, and a default MedalDay also stands in
    // when the day's row is not found.
    const MedalDay medals = myRank > 0 ? c.store.findMedalDay(day, m.memberUID).value_or(MedalDay{}) : MedalDay{};
    writeMedalRow(my, myRank, m.memberUID, m.nickname, look, medals);
    c.extras.emplace_back(listKey, done(list));
    c.extras.emplace_back(myKey, done(mine));
}

// Both days come from the single c.now, so a request near midnight still gets two neighbouring
// days: on 1 March 2023 they are 20230301 and 20230228.
Outcome rankList(Context& c) {
    arenaRankings(c);
    const int32_t today = rules::localDate(c.now);
    medalRanking(c, today, "listMemberMedalRank", "memberMedalRankMy");
    medalRanking(c, rules::dayBefore(today), "listPreMemberMedalRank", "preMemberMedalRankMy");
    return Outcome::ok();
}

} // namespace

void registerRankingOperations(ApiService& service) {
    // rankList only queries the store and fills c.extras; an operation that writes would not fit
    // the READ access given here.
    service.addMemberOperation("protocolMemberRankListR", rankList, ApiService::Access::READ);
}

} // namespace server
