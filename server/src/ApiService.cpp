/*
 * Turns one JSON request body into one JSON reply. A request is timed and counted in handle, while
 * serve does the work: it parses and checks the envelope, finds the operation by name, runs it
 * inside a store transaction, then writes either a refusal or the full answer. A Context built for
 * the request carries the input, the member and the flags and extras its handler sets, and it
 * caches the member's equipment and quests. Handlers are registered by the constructor, so they
 * are in place before a request looks one up. Result code 1 means success; another code makes the
 * transaction count as refused.
 */
#include "ApiService.h"

#include "Log.h"
#include "Transaction.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <optional>

namespace server {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

namespace {

constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;

// A float as the shortest decimal that reads back as the same float, so 0.1f goes out as 0.1 and the
// client's double-to-float narrowing gives exactly the stored value.
void writeFloat(Writer& w, float value) {
    if (!std::isfinite(value)) value = 0; // JSON has no NaN or infinity
    char buffer[32];
    // The 3 bytes held back leave room for the ".0" that may be appended below. The shortest form
    // of a float is far shorter than the remaining 29 characters. 1.0f gives "1" and becomes
    // "1.0"; 100000.0f gives "1e+05", which has an 'e' and is left alone.
    auto result = std::to_chars(buffer, buffer + sizeof buffer - 3, value);
    // Always a real number in the text ("1.0", not "1"), as the client reads these keys as reals.
    if (std::find_if(buffer, result.ptr, [](char c) { return c == '.' || c == 'e'; }) == result.ptr) {
        *result.ptr++ = '.';
        *result.ptr++ = '0';
    }
    // RawValue copies the digits as they are. Writer::Double would widen the float first and print
    // 0.1f as 0.10000000149011612.
    w.RawValue(buffer, static_cast<size_t>(result.ptr - buffer), rapidjson::kNumberType);
}

void key(Writer& w, const char* name) {
    w.Key(name);
}

// Writes the whole member as one object; the caller writes the key in front of it. The float
// fields must go through writeFloat, as Writer's own Double would print the widened value.
void writeMember(Writer& w, const Member& m) {
    w.StartObject();
    key(w, "memberUID");
    w.Int64(m.memberUID);
    key(w, "memberGrade");
    w.Int(m.memberGrade);
    key(w, "nickname");
    w.String(m.nickname.c_str(), static_cast<rapidjson::SizeType>(m.nickname.size()));
    key(w, "cash");
    w.Int(m.cash);
    key(w, "gold");
    w.Int64(m.gold);
    key(w, "gender");
    w.Int(m.gender);
    key(w, "acceleration");
    writeFloat(w, m.acceleration);
    key(w, "maxSpeed");
    writeFloat(w, m.maxSpeed);
    key(w, "endurance");
    writeFloat(w, m.endurance);
    key(w, "boosterDuration");
    writeFloat(w, m.boosterDuration);
    key(w, "skinID");
    w.Int(m.skinID);
    key(w, "shirtsID");
    w.Int(m.shirtsID);
    key(w, "pantsID");
    w.Int(m.pantsID);
    key(w, "hairID");
    w.Int(m.hairID);
    key(w, "faceID");
    w.Int(m.faceID);
    key(w, "headID");
    w.Int(m.headID);
    key(w, "decoID");
    w.Int(m.decoID);
    key(w, "trainingTotalTime");
    w.Int64(m.trainingTotalTime);
    key(w, "trainingAddTime");
    w.Int64(m.trainingAddTime);
    key(w, "trainingFinishTime");
    w.Int64(m.trainingFinishTime);
    key(w, "trainingUpdateTime");
    w.Int64(m.trainingUpdateTime);
    key(w, "trainingTouchSeconds");
    writeFloat(w, m.trainingTouchSeconds);
    key(w, "trainingTicketTime");
    w.Int(m.trainingTicketTime);
    key(w, "boosterMax");
    w.Int(m.boosterMax);
    key(w, "boosterCurrent");
    w.Int(m.boosterCurrent);
    key(w, "boostBoosterStartTime");
    w.Int64(m.boostBoosterStartTime);
    key(w, "boostBoosterFinishTime");
    w.Int64(m.boostBoosterFinishTime);
    key(w, "attendance");
    w.Int(m.attendance);
    key(w, "attendanceReward");
    w.Int(m.attendanceReward);
    key(w, "goldMedalCount");
    w.Int(m.goldMedalCount);
    key(w, "silverMedalCount");
    w.Int(m.silverMedalCount);
    key(w, "bronzeMedalCount");
    w.Int(m.bronzeMedalCount);
    key(w, "reserveTime1");
    w.Int64(m.reserveTime1);
    key(w, "reserveTime2");
    w.Int64(m.reserveTime2);
    key(w, "reserveTime3");
    w.Int64(m.reserveTime3);
    key(w, "reserveTime4");
    w.Int64(m.reserveTime4);
    key(w, "reserveTime5");
    w.Int64(m.reserveTime5);
    w.EndObject();
}

// Passes the length along, so a zero byte inside the text is escaped instead of cutting the string
// short.
void writeString(Writer& w, const std::string& s) {
    w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
}

// The client's table versions from the envelope; -1 where the request names none.
void clientVersions(const rapidjson::Value* request, int32_t out[Tables::kCount]) {
    // Filled before the first early return, so an absent or unusable list leaves -1 in all places.
    // An entry that is skipped below keeps its -1 too.
    for (int i = 0; i < Tables::kCount; ++i) out[i] = -1;
    if (!request || !request->IsObject()) return;
    auto it = request->FindMember("dataVersion");
    if (it == request->MemberEnd() || !it->value.IsArray()) return;
    for (const auto& e : it->value.GetArray()) {
        if (!e.IsObject()) continue;
        auto no = e.FindMember("dataNo"), version = e.FindMember("dataVersion");
        if (no == e.MemberEnd() || version == e.MemberEnd() || !no->value.IsInt() || !version->value.IsInt()) continue;
        const int n = no->value.GetInt();
        // Table numbers count from 1 and the array from 0: dataNo 1 lands in out[0]. Numbers
        // outside the range are ignored, which keeps the write inside the array, and if a number
        // comes twice the later entry wins.
        if (n >= 1 && n <= Tables::kCount) out[n - 1] = version->value.GetInt();
    }
}

// The envelope every request but the terms carries: the device, the API version and six table versions.
bool envelopeIsWhole(const rapidjson::Value& doc) {
    // FindMember needs an object, which readEnvelope has checked before it calls this. Only the
    // shape of the entries is checked, not their number: an empty dataVersion array passes, and
    // clientVersions then reports -1 for the tables.
    auto device = doc.FindMember("deviceID"), api = doc.FindMember("apiVersion"), data = doc.FindMember("dataVersion");
    if (device == doc.MemberEnd() || !device->value.IsString()) return false;
    if (api == doc.MemberEnd() || !api->value.IsString()) return false;
    if (data == doc.MemberEnd() || !data->value.IsArray()) return false;
    for (const auto& e : data->value.GetArray()) {
        if (!e.IsObject()) return false;
        auto no = e.FindMember("dataNo"), version = e.FindMember("dataVersion");
        if (no == e.MemberEnd() || version == e.MemberEnd() || !no->value.IsInt() || !version->value.IsInt())
            return false;
    }
    return true;
}

} // namespace

// Saves against the last stored copy when that copy belongs to the same member, so the store is
// given both states to compare. Without such a copy, or after a handler has switched to another
// member, the full update is used.
bool Context::saveMember() {
    const bool saved = _saved && _saved->memberUID == member.memberUID ? store.updateMemberChanges(member, *_saved)
                                                                       : store.updateMember(member);
    // The copy moves forward only after a successful save. After a failed one it still shows the
    // earlier state, so the next call compares against that and does not lose the unsaved changes.
    if (saved) _saved = member;
    return saved;
}

// The way to bring in a member read from the store. It also takes the copy that saveMember
// compares with, so it must run before the handler changes any field; a change made earlier would
// look as if it were stored already.
void Context::loadMember(Member loaded) {
    member = std::move(loaded);
    _saved = member;
    hasMember = true;
}

// Ties the cached lists to one member. When the current member differs from the one they were read
// for, both lists are dropped, so each method that touches a cache calls this first.
void Context::listsFor(int64_t memberUID) {
    if (_listsOf == memberUID) return;
    _listsOf = memberUID;
    _equip.reset();
    _quests.reset();
}

// Reads the list from the store on the first call and from the cache afterwards. The reference
// points into that cache: a later putEquip may move its elements, and a change of member discards
// them.
const std::vector<MemberEquip>& Context::equipment() {
    listsFor(member.memberUID);
    if (!_equip) _equip = store.listEquip(member.memberUID);
    return *_equip;
}

// The store is written first, and a failure leaves the cache as it was. If the list has not been
// read yet there is nothing to patch, since the next equipment() call reads it from the store with
// this change in it.
bool Context::putEquip(const MemberEquip& equip) {
    listsFor(member.memberUID);
    if (!store.putEquip(member.memberUID, equip)) return false;
    if (_equip) {
        // The binary search needs the list in ascending equipID order, and inserting at the found
        // place keeps it so. With ids 1, 3, 7, putting 3 overwrites that entry, while putting 5
        // stops at 7 and inserts before it.
        auto at = std::lower_bound(_equip->begin(), _equip->end(), equip.equipID,
                                   [](const MemberEquip& e, int32_t id) { return e.equipID < id; });
        if (at != _equip->end() && at->equipID == equip.equipID)
            *at = equip;
        else
            _equip->insert(at, equip);
    }
    return true;
}

// Cached in the same way as equipment(), with the same limits on how long the returned reference
// and its elements can be used.
const std::vector<MemberQuest>& Context::quests() {
    listsFor(member.memberUID);
    if (!_quests) _quests = store.listQuests(member.memberUID);
    return *_quests;
}

// Follows putEquip: store first, then the cached list if there is one, so quests() shows the
// change without a second read.
bool Context::putQuest(const MemberQuest& quest) {
    listsFor(member.memberUID);
    if (!store.putQuest(member.memberUID, quest)) return false;
    if (_quests) {
        // Needs the list sorted by questID, as the search in putEquip does by equipID.
        auto at = std::lower_bound(_quests->begin(), _quests->end(), quest.questID,
                                   [](const MemberQuest& q, int32_t id) { return q.questID < id; });
        if (at != _quests->end() && at->questID == quest.questID)
            *at = quest;
        else
            _quests->insert(at, quest);
    }
    return true;
}

ApiService::ApiService(Store& store, const Tables& tables, ServiceOptions options, Clock clock)
    : _store(store), _tables(tables), _options(std::move(options)), _clock(std::move(clock)) {
    // Registration comes last because these functions are handed *this and add to _operations, so
    // the fields must be initialised by then.
    registerAccountOperations(*this);
    registerEquipmentOperations(*this);
    registerTrainingOperations(*this);
    registerStoreOperations(*this);
    registerQuestOperations(*this);
    registerMailOperations(*this);
    registerGiftBoxOperations(*this);
    registerAttendanceOperations(*this);
    registerRankingOperations(*this);
}

// Registers an operation for which run loads and checks the member before calling the handler. A
// name registered twice keeps the later handler. Registration must be over before requests arrive
// on several threads, as readEnvelope searches the map without a lock.
void ApiService::addMemberOperation(const std::string& name, Handler handler, Access access) {
    _operations[name] = Operation{std::move(handler), true, access, false, name};
}

// Registers an operation that runs without authorise: its handler starts with no member and has to
// load one itself if the answer is to carry it.
void ApiService::addOpenOperation(const std::string& name, Handler handler, Access access) {
    // The terms are read before any login, so they come without the envelope the game adds to the rest.
    _operations[name] = Operation{std::move(handler), false, access, name == "protocolTermsR", name};
}

// Announces the names known at this moment, so it belongs after the last registration. Null turns
// the counting off, which handle checks for.
void ApiService::setMetrics(Metrics* metrics) {
    _metrics = metrics;
    if (metrics)
        for (const auto& [name, op] : _operations) metrics->addOperation(name);
}

// Builds a reply for cases that have no usable context; the time in it is then read from the clock
// afresh.
std::string ApiService::refusal(const std::string& message) {
    return answer(Outcome::refuse(message), nullptr);
}

std::string ApiService::handle(std::string_view body, std::string_view peer) {
    // A steady clock, so that setting the system time during a request cannot distort the measured
    // duration.
    const auto started = std::chrono::steady_clock::now();
    Served served;
    std::string answer = serve(body, peer, served);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (_metrics) {
        // The operation may be null here: a body refused by readEnvelope never got as far as
        // naming one.
        _metrics->request(served.operation, served.resultCode == 0, seconds);
        if (served.storeFailed) _metrics->storeFailed();
    }
    if (logs(LogLevel::DEBUG))
        logLine(LogLevel::DEBUG, "request " + (served.operation ? *served.operation : std::string("(unread)")) +
                                     " from " + std::string(peer) + ", device " + served.device + ": resultCode " +
                                     std::to_string(served.resultCode) + (served.storeFailed ? " (storage)" : "") +
                                     " in " + std::to_string(static_cast<int64_t>(seconds * 1e6)) + " us");
    return answer;
}

std::string ApiService::serve(std::string_view body, std::string_view peer, Served& served) {
    // The parsed request lives in a buffer on the stack; only a large one spills to the heap.
    char arena[16 * 1024];
    // The arena, allocator, document and later the context are declared in this order so that they
    // are destroyed in reverse, each before the memory it rests on.
    rapidjson::MemoryPoolAllocator<> allocator(arena, sizeof arena);
    rapidjson::Document doc(&allocator);
    const Operation* op = nullptr;
    if (const char* refused = readEnvelope(body, doc, op)) return refusal(refused);
    // Points at the name kept in _operations, not at request text, so handle can still use it
    // after the document is gone.
    served.operation = &op->name;
    // Checked again because a terms request passes the envelope check without a device.
    if (auto device = doc.FindMember("deviceID"); device != doc.MemberEnd() && device->value.IsString())
        served.device = logDevice(std::string_view(device->value.GetString(), device->value.GetStringLength()));

    Collections lists;
    Outcome outcome;
    // Declared outside the callback because the answer is written from it after the transaction
    // has ended.
    std::optional<Context> context;
    const Ran ran = runTransaction(
        _store, op->access == Access::READ ? Transaction::Kind::READ : Transaction::Kind::WRITE, [&](Transaction&) {
            // Built inside the callback, with the clock read once: the handler, the mail list and
            // the answer all work with the same time. Should the callback run again, emplace
            // starts over with a fresh context.
            context.emplace(doc, _store, _tables, _options, _clock());
            outcome = run(*op, *context, lists);
            return outcome.resultCode == 1;
        });
    // The handler's outcome is dropped even if it was a success, because the storage did not hold
    // it. The reply is made without the context, which may not exist if the callback never ran.
    if (ran == Ran::FAILED) {
        served.storeFailed = true;
        return refusal(text::kStorageFailed);
    }
    served.resultCode = outcome.resultCode;
    // A refusal still passes the context, so it carries the request's own time and the string
    // extras the handler left.
    if (ran == Ran::REFUSED) return answer(outcome, &*context);
    // Reached only by requests that succeeded, so a refused one does not tie an address to a
    // member.
    if (_peers && context->hasMember && !peer.empty()) _peers->saw(context->member.memberUID, peer, context->now);
    // Writing uses just the context and the lists already read, not the store, so the JSON is
    // built without holding the transaction open.
    return writeAnswer(*context, lists, doc, op->isTerms);
}

// Returns null when the request can run, with op set; otherwise the refusal text, with op
// untouched. The checks go from the cheapest to the dearest, and each later step relies on those
// before it.
const char* ApiService::readEnvelope(std::string_view body, rapidjson::Document& doc, const Operation*& op) const {
    if (body.size() > kMaxRequestBytes) return text::kTooLarge;
    if (body.empty()) return text::kMalformed; // (rapidjson 1.1 trips over an empty input)
    // Iterative, and bounded in depth first: a body of nested brackets must not exhaust the stack.
    if (nestsDeeperThan(body, kMaxJsonDepth)) return text::kMalformed;
    // The length is given because a string_view need not end in a zero byte.
    doc.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
    // A valid document may also be an array or a bare value, on which FindMember must not be
    // called.
    if (doc.HasParseError() || !doc.IsObject()) return text::kMalformed;
    auto protocol = doc.FindMember("requestProtocol");
    if (protocol == doc.MemberEnd() || !protocol->value.IsString()) return text::kMalformed;
    auto found = _operations.find(std::string(protocol->value.GetString(), protocol->value.GetStringLength()));
    if (found == _operations.end()) return text::kUnknownProtocol;
    op = &found->second;
    // The terms need only a string apiVersion; other operations need the whole envelope.
    if (op->isTerms ? !(doc.HasMember("apiVersion") && doc["apiVersion"].IsString()) : !envelopeIsWhole(doc))
        return text::kMalformed;
    return nullptr;
}

// Loads the member the request names, inside the transaction that the handler will use. Both
// inputs are read before ok() is asked, so one check covers a missing or mistyped value in either.
Outcome ApiService::authorise(Context& context) const {
    const int64_t memberUID = context.in.int64("memberUID");
    const std::string device = context.in.string("deviceID");
    if (!context.in.ok()) return Outcome::refuse(text::kMalformed);
    auto member = context.store.findMember(memberUID);
    // Only the device the member logged in with may act for him.
    if (!member || member->accountID != device) return Outcome::refuse(text::kNotYourAccount);
    context.loadMember(std::move(*member));
    return Outcome::ok();
}

// Runs inside the transaction callback. The steps are authorise, the handler, the input check and
// the lists, and the first result other than 1 ends it.
Outcome ApiService::run(const Operation& op, Context& context, Collections& lists) const {
    if (op.needsMember)
        if (Outcome refused = authorise(context); refused.resultCode != 1) return refused;
    Outcome outcome = op.handler(context);
    // A handler may read a bad field and carry on without noticing. Its success is turned into a
    // refusal here, which makes the callback return false; a refusal of its own keeps its message.
    if (outcome.resultCode == 1 && !context.in.ok()) outcome = Outcome::refuse(text::kMalformed);
    if (outcome.resultCode != 1) return outcome;
    // The collections the answer carries are read inside the transaction, so they match what it committed.
    if (context.hasMember) {
        const int64_t uid = context.member.memberUID;
        // The handler has set these flags by now. Going through equipment() and quests() reuses a
        // list the handler has already read, including what it has put since.
        if (context.sendEquip) lists.equip = context.equipment();
        if (context.sendQuests) lists.quests = context.quests();
        if (context.sendArenas) lists.arenas = context.store.listArenas(uid);
        if (context.sendMails) lists.mails = context.store.listMails(uid, context.now);
    }
    // The ticker belongs to no member, so it is read for open operations too.
    if (context.sendTicker) lists.ticker = context.store.listTicker();
    return outcome;
}

// Writes the success reply from what run collected. A list whose flag is set gets its key even
// when it is empty, so the client sees an empty array and not a missing one.
std::string ApiService::writeAnswer(const Context& context, const Collections& lists, const rapidjson::Value& doc,
                                    bool isTerms) const {
    rapidjson::StringBuffer buffer(nullptr, 4096); // most answers fit without growing
    Writer w(buffer);
    w.StartObject();
    key(w, "resultCode");
    w.Int(1);
    key(w, "resultMessage");
    w.String("");
    key(w, "currentTimeAtServer");
    w.Int64(context.now);
    if (context.hasMember && context.sendMember) {
        key(w, "memberData");
        writeMember(w, context.member);
    }
    // Arena and equipment rows carry the member's id in the answer, and it is taken from the
    // context for each of them.
    const int64_t uid = context.member.memberUID;
    if (context.sendMails) {
        key(w, "listMemberMail");
        w.StartArray();
        for (const auto& m : lists.mails) {
            w.StartObject();
            key(w, "mailUID");
            w.Int64(m.mailUID);
            key(w, "recvMemberUID");
            w.Int64(m.recvMemberUID);
            key(w, "sendMemberUID");
            w.Int64(m.sendMemberUID);
            key(w, "sendNickname");
            writeString(w, m.sendNickname);
            key(w, "message");
            writeString(w, m.message);
            key(w, "giftType");
            w.Int(m.giftType);
            key(w, "amount");
            w.Int(m.amount);
            key(w, "reserveInt");
            w.Int(m.reserveInt);
            key(w, "reserveLong");
            w.Int64(m.reserveLong);
            key(w, "reserveString");
            writeString(w, m.reserveString);
            // Whole days left, rounded up: a mail that expires later today shows 1.
            key(w, "expiredate");
            // With 1 ms left the sum is 86,400,000, which divides to 1. Exactly one day left gives
            // 172,799,999 and still 1, while one millisecond more gives 2.
            w.Int(static_cast<int32_t>((m.expireAt - context.now + kDayMs - 1) / kDayMs));
            w.EndObject();
        }
        w.EndArray();
    }
    if (context.sendTicker) {
        key(w, "listTickerList");
        w.StartArray();
        // Numbers the messages from 1 in the order the store listed them.
        int idx = 1;
        for (const auto& message : lists.ticker) {
            w.StartObject();
            key(w, "idx");
            w.Int(idx++);
            key(w, "message");
            writeString(w, message);
            w.EndObject();
        }
        w.EndArray();
    }
    if (context.sendArenas) {
        key(w, "listMemberArena");
        w.StartArray();
        for (const auto& a : lists.arenas) {
            w.StartObject();
            key(w, "memberUID");
            w.Int64(uid);
            key(w, "arenaID");
            w.Int(a.arenaID);
            key(w, "ticket");
            w.Int(a.ticket);
            key(w, "record");
            w.Int64(a.record);
            key(w, "goldMedalCount");
            w.Int(a.goldMedalCount);
            key(w, "silverMedalCount");
            w.Int(a.silverMedalCount);
            key(w, "bronzeMedalCount");
            w.Int(a.bronzeMedalCount);
            w.EndObject();
        }
        w.EndArray();
    }
    if (context.sendEquip) {
        key(w, "listMemberEquip");
        w.StartArray();
        for (const auto& e : lists.equip) {
            w.StartObject();
            key(w, "memberUID");
            w.Int64(uid);
            key(w, "equipID");
            w.Int(e.equipID);
            key(w, "level");
            w.Int(e.level);
            w.EndObject();
        }
        w.EndArray();
    }
    if (context.sendQuests) {
        key(w, "listMemberQuest");
        w.StartArray();
        for (const auto& q : lists.quests) {
            w.StartObject();
            key(w, "questID");
            w.Int(q.questID);
            key(w, "progress");
            w.Int(q.progress);
            key(w, "state");
            w.Int(q.state);
            w.EndObject();
        }
        w.EndArray();
    }
    // Tables the client lacks: its version is older than ours.
    int32_t versions[Tables::kCount];
    clientVersions(&doc, versions);
    bool anyTable = false;
    // A client at version 3 lacks a table that is at 4; an equal or newer version counts as up to
    // date. The -1 of an unnamed table is below any version from 0 up.
    for (int n = 1; n <= Tables::kCount; ++n) anyTable = anyTable || versions[n - 1] < _tables.version(n);
    // One outdated table is enough to send the version of every table, but the contents follow
    // only for those that are behind. If only table 2 is old, the client gets the full version
    // list and table 2 alone.
    if (anyTable && !isTerms) {
        key(w, "dataVersion");
        w.StartArray();
        for (int n = 1; n <= Tables::kCount; ++n) {
            w.StartObject();
            key(w, "dataNo");
            w.Int(n);
            key(w, "dataVersion");
            w.Int(_tables.version(n));
            w.EndObject();
        }
        w.EndArray();
        for (int n = 1; n <= Tables::kCount; ++n)
            if (versions[n - 1] < _tables.version(n)) {
                key(w, Tables::jsonKey(n));
                // The stored text goes in without being parsed or escaped, so it must already be a
                // complete JSON array.
                w.RawValue(_tables.json(n).c_str(), _tables.json(n).size(), rapidjson::kArrayType);
            }
    }
    // Extras come after the fixed keys. The Writer does not look for repeated names, so an extra
    // named like a key above would appear twice in the object.
    for (const auto& [name, value] : context.extras) {
        w.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // Picks the writer call by the type held in the variant; what remains for the last
                // branch is the string. Raw JSON is copied as it stands, and its first character
                // decides between array and object, so the text must begin with its bracket.
                if constexpr (std::is_same_v<T, int32_t>)
                    w.Int(v);
                else if constexpr (std::is_same_v<T, int64_t>)
                    w.Int64(v);
                else if constexpr (std::is_same_v<T, double>)
                    w.Double(v);
                else if constexpr (std::is_same_v<T, Context::RawJson>)
                    w.RawValue(v.text.c_str(), v.text.size(),
                               v.text.starts_with('[') ? rapidjson::kArrayType : rapidjson::kObjectType);
                else
                    writeString(w, v);
            },
            value);
    }
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Writes the short reply used for refusals: code, message and time, without member, lists or
// tables. With a context the time is the one the handler saw, otherwise the clock is read now.
std::string ApiService::answer(const Outcome& outcome, Context* context) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    key(w, "resultCode");
    w.Int(outcome.resultCode);
    key(w, "resultMessage");
    writeString(w, outcome.resultMessage);
    key(w, "currentTimeAtServer");
    w.Int64(context ? context->now : _clock());
    if (context)
        for (const auto& [name, value] : context->extras)
            if (const auto* s = std::get_if<std::string>(&value)) {
                w.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
                writeString(w, *s);
            }
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace server
