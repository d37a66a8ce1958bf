#pragma once

#include "Metrics.h"
#include "RecentPeers.h"
#include "Request.h"
#include "Store.h"
#include "Tables.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace server {

// Texts the player reads when a request is refused.
namespace text {
inline constexpr const char* kMalformed = "잘못된 요청입니다.";
inline constexpr const char* kTooLarge = "요청이 너무 큽니다.";
inline constexpr const char* kUnknownProtocol = "알 수 없는 요청입니다.";
inline constexpr const char* kNotYourAccount = "계정 정보가 올바르지 않습니다.\n다시 로그인해 주세요.";
inline constexpr const char* kStorageFailed = "일시적인 오류입니다.\n잠시 후 다시 시도해 주세요.";
inline constexpr const char* kNotEnoughGold = "골드가 부족합니다.";
inline constexpr const char* kNotEnoughCash = "보석이 부족합니다.";
inline constexpr const char* kGoldFull = "더 이상 골드를 받을 수 없습니다.";
inline constexpr const char* kCashFull = "더 이상 보석을 받을 수 없습니다.";
inline constexpr const char* kTicketsFull = "더 이상 훈련권을 받을 수 없습니다.";
} // namespace text

struct ServiceOptions {
    // Logins from an older app are told to update (resultCode 2).
    std::string minimumAppVersion = "0.1.1";
    std::string downloadURL = "market://details?id=com.studio.runner";
};

// What one request may do and what its answer carries. A handler reads its keys through `in`, acts on
// `member` (loaded and checked for the device before it runs) through `store`, says what the answer
// carries, and returns its result code with a message for the player. The request's transaction commits
// only on result 1.
struct Context {
    Context(const rapidjson::Value& request, Store& s, const Tables& t, const ServiceOptions& o, int64_t time)
        : in(request), store(s), tables(t), options(o), now(time) {}

    Request in;
    Store& store;
    const Tables& tables;
    const ServiceOptions& options;
    int64_t now; // server time, ms

    Member member; // the acting member (after the login: the one logged in)
    bool hasMember = false;

    // Collections to send back, read from the store just before the commit.
    bool sendMember = true, sendEquip = false, sendQuests = false, sendArenas = false, sendMails = false,
         sendTicker = false;
    // Further top-level keys, in order; a RawJson is an array or object written by the handler.
    struct RawJson {
        std::string text;
    };
    using Extra = std::variant<int32_t, int64_t, double, std::string, RawJson>;
    std::vector<std::pair<std::string, Extra>> extras;

    // Saves the member row; false on a storage failure (the handler then refuses with kStorageFailed). Only
    // what changed since the member was loaded (loadMember) or last saved is written.
    bool saveMember();
    // The acting member as the store gave him.
    void loadMember(Member loaded);

    // The acting member's equipment and quests (by id): read from the store once per request, kept in step
    // with what the request writes through putEquip and putQuest, and what the answer lists.
    const std::vector<MemberEquip>& equipment();
    bool putEquip(const MemberEquip& equip);
    const std::vector<MemberQuest>& quests();
    bool putQuest(const MemberQuest& quest);

private:
    std::optional<Member> _saved; // the row as the store has it now, when known
    std::optional<std::vector<MemberEquip>> _equip;
    std::optional<std::vector<MemberQuest>> _quests;
    int64_t _listsOf = -1; // whose lists those are
    void listsFor(int64_t memberUID);
};

struct Outcome {
    int32_t resultCode = 1;
    std::string resultMessage;
    static Outcome ok() { return {1, ""}; }
    static Outcome refuse(std::string message) { return {0, std::move(message)}; }
};

using Handler = std::function<Outcome(Context&)>;

// The API: one JSON document in, one out. Never throws; every failure is an answer with resultCode 0.
class ApiService {
public:
    using Clock = std::function<int64_t()>;
    static constexpr size_t kMaxRequestBytes = 64 * 1024;

    ApiService(Store& store, const Tables& tables, ServiceOptions options, Clock clock);

    // `peer` is the sender's address: a request that acted for a member is remembered in the recent peers
    // (when set), which is what the race server trusts a member's race login by.
    std::string handle(std::string_view body, std::string_view peer = {});
    // The answer to a request refused before it could be read (too large, not a POST to the endpoint).
    std::string refusal(const std::string& message);

    // Whether an operation only reads: such requests run beside others instead of queueing for the writer.
    enum class Access { WRITE, READ };
    // Operations that act for a member (checked against the request's device first).
    void addMemberOperation(const std::string& name, Handler handler, Access access = Access::WRITE);
    // Operations without a member: the login, the terms.
    void addOpenOperation(const std::string& name, Handler handler, Access access = Access::WRITE);

    int64_t now() const { return _clock(); }
    // Whether the database answers now (the balancer's health check asks).
    bool databaseReachable() { return _store.reachable(); }
    void setRecentPeers(RecentPeers* peers) { _peers = peers; }
    // Counts each request by operation (registering every operation there). Before the first request.
    void setMetrics(Metrics* metrics);

private:
    struct Operation {
        Handler handler;
        bool needsMember;
        Access access;
        bool isTerms; // read without the envelope, answered without tables
        std::string name;
    };
    // What the log says of a request once it is answered.
    struct Served {
        const std::string* operation = nullptr; // null: refused before its operation was known
        std::string device = "-";               // logDevice() of the request's device, when it names one
        int32_t resultCode = 0;
        bool storeFailed = false;
    };
    // What a successful answer lists, read in the request's transaction.
    struct Collections {
        std::vector<MemberEquip> equip;
        std::vector<MemberQuest> quests;
        std::vector<MemberArena> arenas;
        std::vector<MemberMail> mails;
        std::vector<std::string> ticker;
    };

    std::string serve(std::string_view body, std::string_view peer, Served& served);
    // The steps of a request, in order. Parses the body and finds its operation: null, or the refusal.
    const char* readEnvelope(std::string_view body, rapidjson::Document& doc, const Operation*& op) const;
    // Loads the member the request names, if the request's device is his.
    Outcome authorise(Context& context) const;
    // Inside the transaction: authorises, runs the handler, reads what the answer lists.
    Outcome run(const Operation& op, Context& context, Collections& lists) const;
    std::string writeAnswer(const Context& context, const Collections& lists, const rapidjson::Value& doc,
                            bool isTerms) const;
    // A refusal (or the update answer): the result, the message, the time and the handler's text extras.
    std::string answer(const Outcome& outcome, Context* context);

    Store& _store;
    const Tables& _tables;
    ServiceOptions _options;
    Clock _clock;
    RecentPeers* _peers = nullptr;
    Metrics* _metrics = nullptr;
    std::map<std::string, Operation> _operations;
};

// Every operation of the game, registered by area.
void registerAccountOperations(ApiService& service);
void registerEquipmentOperations(ApiService& service);
void registerTrainingOperations(ApiService& service);
void registerStoreOperations(ApiService& service);
void registerQuestOperations(ApiService& service);
void registerMailOperations(ApiService& service);
void registerGiftBoxOperations(ApiService& service);
void registerAttendanceOperations(ApiService& service);
void registerRankingOperations(ApiService& service);

} // namespace server
