// The API client: one method per server operation, the request envelope, the transport and the handling of
// every answer. What a successful answer brings is merged by ApiResponse.
#include "api/ApplicationManager.h"

#include "api/ApiJson.h"
#include "api/ApiResponse.h"
#include "api/ApplicationAndroid.h"
#include "data/DataBase.h"
#include "data/UserData.h"
#include "engine/io/HttpClient.h"
#include "engine/io/HttpRequest.h"
#include "engine/io/HttpResponse.h"
#include "util/CommonUtil.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <iterator>

#ifndef RUNNER_API_SCHEME
// Each of the two macros stands in only when the build does not define it, so a plain build talks
// to a server on the same machine.
#define RUNNER_API_SCHEME "http"
#endif
#ifndef RUNNER_API_HOST
#define RUNNER_API_HOST "127.0.0.1"
#endif

namespace {

using rapidjson::Document;
using rapidjson::StringRef;
using rapidjson::Value;

// The API version goes with every request, the terms included; the app version is sent by the
// login alone.
constexpr const char* kApiVersion = "0.0.1";
constexpr const char* kAppVersion = "0.1.1";
constexpr const char* kPath = "/protocolTest.api";

// A failure callback receives nothing but a text, so these constants are all a screen learns about
// a failure that the server did not word itself.
constexpr const char* kTextNoConnection = "네트워크연결을 확인 후\n재시작 해주세요.";
constexpr const char* kTextBadResponse = "네트워크에러\n응답이 불량합니다.";
// The terms screen words its two transport failures apart (one space differs).
constexpr const char* kTextPolicyNoResponse = "네트워크 에러! 응답이 불량합니다.";
constexpr const char* kTextPolicyFailed = "네트워크에러! 응답이 불량합니다.";

// The values of "resultCode": refused hands the server's message to the failure callback, done
// merges the answer, and update-app has a meaning for the login only.
constexpr int kResultRefused = 0;
constexpr int kResultDone = 1;
constexpr int kResultUpdateApp = 2;

// ---- Host values of the requests ----
// As the host reports them; each getter's buffer is overwritten by its next call, and the document copies
// the text at once.
const char* hostDeviceID() {
    return ApplicationManager::getInstance()->getDeviceID();
}
int64_t hostDeviceCtn() {
    return ApplicationAndroid::getInstance()->getDeviceCtn();
}
const char* hostDeviceModel() {
    return ApplicationAndroid::getInstance()->getDeviceModel();
}
const char* hostOsVersion() {
    return ApplicationAndroid::getInstance()->getOsVersion();
}

// Gives 0 while there is no member record; the request is still sent, carrying that 0.
int64_t memberUID() {
    ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    return member ? member->getMemberUID() : 0;
}

// StringRef keeps the key's pointer without copying it, so a key must outlive the document. The
// callers pass literals.
void addInt(Document& doc, const char* key, int value) {
    doc.AddMember(StringRef(key), Value(value), doc.GetAllocator());
}
void addInt64(Document& doc, const char* key, int64_t value) {
    doc.AddMember(StringRef(key), Value(static_cast<int64_t>(value)), doc.GetAllocator());
}
// Unlike the key, the text is copied into the document's allocator, so a temporary or a getter's
// reused buffer may be passed.
void addText(Document& doc, const char* key, const std::string& value) {
    doc.AddMember(StringRef(key),
                  Value(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), doc.GetAllocator()),
                  doc.GetAllocator());
}

std::string compact(const Document& doc) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Tells the listeners whatever getIsShowIndicator() says; the flag is not consulted here.
void showIndicator() {
    ApplicationManager::getInstance()->notifyBusy(true);
}

void hideIndicator() {
    ApplicationManager::getInstance()->notifyBusy(false);
}

bool parseBody(const engine::HttpResponse& response, Document& doc) {
    const std::vector<char>& body = response.getResponseData();
    return ApiResponse::parse(body.data(), body.size(), doc);
}

// A string member that is absent reads as ""; one of another type makes the answer unreadable.
bool readText(const Value& doc, const char* key, std::string& out) {
    const Value* value = ApiJson::find(doc, key);
    if (value && !value->IsString()) return false;
    out = ApiJson::toText(value);
    return true;
}

// Whether a table holds one row per call, each in the place of the call it names.
template <class Row, size_t N> constexpr bool rowsFollowCalls(const Row (&rows)[N], size_t callCount) {
    // Evaluated by the compiler through the static_assert in info(). With 24 calls, a new value in
    // ApiCall without a row gives 24 rows against 25 calls and fails here; two swapped rows have
    // the right count and fail in the loop.
    if (N != callCount) return false;
    for (size_t i = 0; i < N; ++i)
        if (static_cast<size_t>(rows[i].call) != i) return false;
    return true;
}

// Calls a copy: a callback may start the same operation again, which replaces the stored one.
template <class Callback, class... Args> void invoke(const Callback& callback, Args&&... args) {
    if (!callback) return;
    Callback copy = callback;
    copy(std::forward<Args>(args)...);
}

} // namespace

std::string ApplicationManager::defaultApiScheme() {
    return RUNNER_API_SCHEME;
}

std::string ApplicationManager::defaultApiURL() {
    // Calls the static default rather than reading apiScheme, because a static method has no
    // object; apiURL's initialiser can therefore run it during construction.
    return defaultApiScheme() + "://" + std::string(RUNNER_API_HOST) + ":" + std::to_string(kApiPort) + kPath;
}

void ApplicationManager::setApiHost(const std::string& host, int port) {
    // The scheme is read at this moment, so setApiScheme() has to come first; called afterwards,
    // it changes nothing until the host is set again. send() reads apiURL for each request, which
    // makes the new address hold from the next one.
    apiURL = apiScheme + "://" + host + ":" + std::to_string(port) + kPath;
}

// ---- The call table ----

// A transport failure of the mail operations reads as a bad answer rather than as a lost connection.
struct ApplicationManager::CallInfo {
    // Serves only the compile-time check of the row's place; the lookup goes by index and does not
    // read it.
    ApiCall call;
    const char* protocol;
    // Where the call keeps its callbacks: the slot of the call named here.
    ApiCall successSlot;
    // May differ from the success slot. AttendanceRewardU names itself above and AttendanceR here,
    // so starting the reward while an attendance request is under way replaces that request's
    // failure callback but leaves its success callback alone.
    ApiCall failureSlot;
    bool mail;
};

const ApplicationManager::CallInfo& ApplicationManager::info(ApiCall call) {
    using C = ApiCall;
    static constexpr CallInfo kCalls[] = {
        {C::Login, "protocolLogin", C::Login, C::Login, false},
        {C::MemberDataR, "protocolMemberDataR", C::MemberDataR, C::MemberDataR, false},
        {C::NicknameGenderU, "protocolMemberDataNicknameGenderU", C::NicknameGenderU, C::NicknameGenderU, false},
        {C::TutorialClearU, "protocolMemberDataTutorialClearU", C::TutorialClearU, C::TutorialClearU, false},
        {C::EquipU, "protocolMemberDataEquipU", C::EquipU, C::EquipU, false},
        {C::UnEquipU, "protocolMemberDataUnEquipU", C::UnEquipU, C::UnEquipU, false},
        {C::EquipBuyU, "protocolMemberDataEquipBuyU", C::EquipBuyU, C::EquipBuyU, false},
        {C::EquipUpgradeU, "protocolMemberDataEquipUpgradeU", C::EquipUpgradeU, C::EquipUpgradeU, false},
        {C::TrainingStart, "protocolTrainingStart", C::TrainingStart, C::TrainingStart, false},
        {C::TrainingAddTime, "protocolTrainingAddTime", C::TrainingAddTime, C::TrainingAddTime, false},
        {C::TrainingResultForced, "protocolTrainingResultForced", C::TrainingResultForced, C::TrainingResultForced,
         false},
        {C::TrainingResult, "protocolTrainingResult", C::TrainingResult, C::TrainingResult, false},
        {C::QuestRewardU, "protocolMemberQuestRewardU", C::QuestRewardU, C::QuestRewardU, false},
        {C::ArenaGoldAdU, "protocolArenaGoldAdU", C::ArenaGoldAdU, C::ArenaGoldAdU, false},
        {C::GiftBoxOpen, "protocolGiftBoxOpen", C::GiftBoxOpen, C::GiftBoxOpen, false},
        {C::ExchangeCashToGold, "protocolExchangeCashToGold", C::ExchangeCashToGold, C::ExchangeCashToGold, false},
        {C::BuyBooster, "protocolBuyBooster", C::BuyBooster, C::BuyBooster, false},
        {C::ShopRefresh, "protocolShopRefresh", C::ShopRefresh, C::ShopRefresh, false},
        {C::RankListR, "protocolMemberRankListR", C::RankListR, C::RankListR, false},
        // Attendance and its reward: own success callbacks, one failure callback.
        {C::AttendanceR, "protocolMemberAttendanceR", C::AttendanceR, C::AttendanceR, false},
        {C::AttendanceRewardU, "protocolAttendanceRewardU", C::AttendanceRewardU, C::AttendanceR, false},
        // The mail list and receiving one mail: one pair.
        {C::MailListR, "protocolMemberMailListR", C::MailListR, C::MailListR, true},
        {C::MailU, "protocolMemberMailU", C::MailListR, C::MailListR, true},
        {C::MailC, "protocolMemberMailC", C::MailC, C::MailC, true},
    };
    static_assert(rowsFollowCalls(kCalls, kApiCallCount), "kCalls holds one row per ApiCall, in the order of ApiCall");
    // A plain index, right only because the assertion above ties row order to ApiCall. Count has
    // no row and must not be passed.
    return kCalls[static_cast<size_t>(call)];
}

// ---- Transport ----

void ApplicationManager::beginCall(ApiCall call, const LifeToken& owner, SuccessCallback success,
                                   FailureCallback failure) {
    // The slots are overwritten without asking whether an earlier request still waits. If EquipU
    // is started twice before the first answer, both answers run the second call's callbacks,
    // since a request remembers its ApiCall and not its callbacks.
    const CallInfo& row = info(call);
    successCallbacks[static_cast<size_t>(row.successSlot)] = owner.hold(std::move(success));
    failureCallbacks[static_cast<size_t>(row.failureSlot)] = owner.hold(std::move(failure));
    // Matched by the hideIndicator() that opens handleResponse(), one for each request posted.
    showIndicator();
}

void ApplicationManager::startDocument(rapidjson::Document& doc, ApiCall call) {
    // A new Document holds null, and AddMember works only on an object, so this has to precede
    // every key.
    doc.SetObject();
    doc.AddMember("requestProtocol", StringRef(info(call).protocol), doc.GetAllocator());
    // The login identifies itself by "accountID" instead, which its own key step adds.
    if (call != ApiCall::Login) addInt64(doc, "memberUID", memberUID());
}

void ApplicationManager::request(ApiCall call, const LifeToken& owner, SuccessCallback success, FailureCallback failure,
                                 const std::function<void(rapidjson::Document&)>& keys) {
    beginCall(call, owner, std::move(success), std::move(failure));
    Document doc;
    startDocument(doc, call);
    // Runs here and now and is not kept, which is why the operations may capture their arguments
    // by reference. It comes after startDocument() because it adds to an object that must already
    // exist.
    keys(doc);
    post(doc, call);
}

void ApplicationManager::post(rapidjson::Document& doc, ApiCall call) {
    // Captures the call but not the document, which is a local of the caller and is gone when the
    // answer arrives. `this` stays valid because the manager is never destroyed.
    sendHttpProtocol(
        doc, [this, call](engine::HttpClient*, engine::HttpResponse* response) { handleResponse(call, response); });
}

void ApplicationManager::sendHttpProtocol(rapidjson::Document& doc, ResponseCallback onResponse) {
    // The document must already be an object, and must pass through here once only: AddMember does
    // not look for an existing key, so a second pass would write the envelope twice.
    Document::AllocatorType& allocator = doc.GetAllocator();
    addText(doc, "deviceID", hostDeviceID());
    doc.AddMember("apiVersion", StringRef(kApiVersion), allocator);
    DataBase* db = DataBase::getInstance();
    // The order is part of the protocol: the place in this array becomes "dataNo", so config is 1,
    // arena 2, equip 3, shop 4, attendance reward 5 and quest 6. Moving an entry would report one
    // table's version under another's number.
    const int versions[] = {
        db->getConfigDBVersion(),           db->getArenaDBVersion(), db->getEquipDBVersion(), db->getShopDBVersion(),
        db->getAttendanceRewardDBVersion(), db->getQuestDBVersion()};
    Value list(rapidjson::kArrayType);
    for (int i = 0; i < 6; ++i) {
        // Made anew in each round, because PushBack moves the value out and leaves `entry` null.
        // The same happens to `list` when it is added to the document.
        Value entry(rapidjson::kObjectType);
        entry.AddMember("dataNo", i + 1, allocator);
        entry.AddMember("dataVersion", versions[i], allocator);
        list.PushBack(entry, allocator);
    }
    doc.AddMember("dataVersion", list, allocator);
    // The document is turned into a string before this returns, so callers may keep it on their
    // stack.
    send(compact(doc), std::move(onResponse));
}

void ApplicationManager::send(const std::string& body, ResponseCallback onResponse) {
    // The transport below the envelope. The terms request comes here directly and therefore
    // carries no device id and no table versions.
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(apiURL);
    request->setRequestData(body.data(), body.size());
    request->setResponseCallback(std::move(onResponse));
    engine::HttpClient::getInstance()->send(request);
}

void ApplicationManager::handleResponse(ApiCall call, engine::HttpResponse* response) {
    // Comes before anything else so that every path below ends with the indicator hidden, also
    // those that run no callback. A callback may start the next request, which shows the indicator
    // again; hiding it after the callback would take it from that request.
    hideIndicator();
    const CallInfo& row = info(call);
    // Refers to the slot as it is when the answer arrives, not as it was when the request was
    // posted.
    const FailureCallback& failure = failureCallbacks[static_cast<size_t>(row.failureSlot)];
    if (!response || !response->isSucceed()) {
        invoke(failure, std::string(row.mail ? kTextBadResponse : kTextNoConnection));
        return;
    }
    Document doc;
    std::string message;
    const Value* code = nullptr;
    // The order of the tests matters: the body must parse to an object before a key can be looked
    // up, and `code` is set inside the condition for the switch below. A missing "resultMessage"
    // passes as an empty text, but one that is a number rejects the answer even when "resultCode"
    // is 1.
    if (!parseBody(*response, doc) || !(code = ApiJson::find(doc, "resultCode")) || !ApiJson::isInt(*code) ||
        !readText(doc, "resultMessage", message)) {
        invoke(failure, std::string(kTextBadResponse));
        return;
    }
    switch (ApiJson::toInt(code)) {
    case kResultRefused:
        // The server's own words go to the screen unchanged, and nothing of the answer is merged.
        invoke(failure, message);
        return;
    case kResultDone: {
        const bool training = call == ApiCall::TrainingResult || call == ApiCall::TrainingResultForced;
        const bool forced = call == ApiCall::TrainingResultForced;
        // Both checks stand before the merge, so an unreadable training field fails the call while
        // the session state is still untouched. For the other calls the training fields are not
        // looked at.
        if (!ApiResponse::isMergeable(doc) || (training && !ApiResponse::isTrainingResultReadable(doc, forced))) {
            invoke(failure, std::string(kTextBadResponse));
            return;
        }
        // Merge, then gains, then the success callback: it takes no arguments, so the screen reads
        // the results from the session state and needs them to be there already.
        receiveHttpProtocol(doc);
        if (training) ApiResponse::readTrainingResult(doc, forced);
        invoke(successCallbacks[static_cast<size_t>(row.successSlot)]);
        return;
    }
    case kResultUpdateApp: {
        // Only the login keeps an update callback; for any other call this code ends with the
        // indicator hidden and no callback run.
        if (call != ApiCall::Login) return;
        std::string url;
        if (!readText(doc, "downLoadURL", url)) {
            invoke(failure, std::string(kTextBadResponse));
            return;
        }
        // The message carries line breaks as two characters, a backslash followed by an n; each
        // pair becomes one real newline. The URL is passed on as it came.
        invoke(updateCallback, CommonUtil::replaceAll(message, "\\n", "\n"), url);
        return;
    }
    default:
        // A code outside the three, such as 3, merges nothing and runs neither callback.
        return;
    }
}

void ApplicationManager::receiveHttpProtocol(const rapidjson::Document& doc) {
    ApiResponse::merge(doc);
}

// ---- Terms ----

void ApplicationManager::loadPolicyMessage(const LifeToken& owner, PolicyCallback callback) {
    // The terms have a single slot of their own outside the call table, so a second request before
    // the first answer takes over both answers.
    policyCallback = owner.hold(std::move(callback));
    showIndicator();
    // Built by hand with two keys: there is no "memberUID", so the terms can be fetched before a
    // member record exists.
    Document doc(rapidjson::kObjectType);
    doc.AddMember("requestProtocol", StringRef("protocolTermsR"), doc.GetAllocator());
    doc.AddMember("apiVersion", StringRef(kApiVersion), doc.GetAllocator());
    send(compact(doc), [this](engine::HttpClient*, engine::HttpResponse* response) { handlePolicyResponse(response); });
}

void ApplicationManager::handlePolicyResponse(engine::HttpResponse* response) {
    hideIndicator();
    if (!response) return invoke(policyCallback, false, kTextPolicyNoResponse, "");
    if (!response->isSucceed()) return invoke(policyCallback, false, kTextPolicyFailed, "");
    Document doc;
    std::string terms, privacy;
    const Value* code = nullptr;
    if (!parseBody(*response, doc) || !(code = ApiJson::find(doc, "resultCode")) || !ApiJson::isInt(*code))
        return invoke(policyCallback, false, kTextBadResponse, "");
    // Any other answer gets no call; only a done one has texts to read.
    if (ApiJson::toInt(code) != kResultDone) return;
    // Both texts are read before the callback runs, so a wrong type in either one turns the whole
    // answer into a failure. An absent one arrives as an empty text.
    if (!readText(doc, "tos", terms) || !readText(doc, "top", privacy))
        return invoke(policyCallback, false, kTextBadResponse, "");
    // The pointers lead into local strings that end with this method; the callback has to copy
    // what it keeps.
    invoke(policyCallback, true, terms.c_str(), privacy.c_str());
}

// ---- Operations ----

void ApplicationManager::login(const LifeToken& owner, SuccessCallback success, FailureCallback failure,
                               UpdateCallback update, bool showIndicator) {
    // Kept separately because the call table has only success and failure slots.
    updateCallback = owner.hold(std::move(update));
    // Set before request(), which tells the listeners that the indicator shows, so the flag is
    // already current when they hear of it. Within this method the name means the parameter, not
    // the helper function above.
    setIsShowIndicator(showIndicator);
    request(ApiCall::Login, owner, std::move(success), std::move(failure), [&](Document& doc) {
        addInt(doc, "accountType", 0);
        // The same text follows once more as "deviceID" when the envelope is added.
        addText(doc, "accountID", hostDeviceID());
        addInt(doc, "platformCode", 1);
        addInt64(doc, "deviceCtn", hostDeviceCtn());
        addText(doc, "deviceModel", hostDeviceModel());
        addText(doc, "osVersion", hostOsVersion());
        addText(doc, "appVersion", kAppVersion);
        // Taps that shortened the training while offline; the server credits them on login.
        const int64_t added = UserData::getInstance()->getTPAddTime();
        // With nothing added the key is left out altogether, rather than sent as 0.
        if (added > 0) addInt64(doc, "trainingAddTime", added);
    });
}

// The operations whose own keys are only "memberUID".
#define RUNNER_PLAIN_CALL(method, callId)                                                                              \
    void ApplicationManager::method(const LifeToken& owner, SuccessCallback success, FailureCallback failure) {        \
        beginCall(callId, owner, std::move(success), std::move(failure));                                              \
        Document doc;                                                                                                  \
        startDocument(doc, callId);                                                                                    \
        post(doc, callId);                                                                                             \
    }

// Each expansion takes the steps of request() without the one that writes keys. The method and its
// ApiCall must match, since that value picks the operation name, the callback slots and the
// handling of the answer.
RUNNER_PLAIN_CALL(memberDataR, ApiCall::MemberDataR)
RUNNER_PLAIN_CALL(protocolMemberDataTutorialClearU, ApiCall::TutorialClearU)
RUNNER_PLAIN_CALL(protocolMemberQuestRewardU, ApiCall::QuestRewardU)
RUNNER_PLAIN_CALL(protocolArenaGoldAdU, ApiCall::ArenaGoldAdU)
RUNNER_PLAIN_CALL(protocolShopRefresh, ApiCall::ShopRefresh)
RUNNER_PLAIN_CALL(protocolMemberRankListR, ApiCall::RankListR)
RUNNER_PLAIN_CALL(attendance, ApiCall::AttendanceR)
RUNNER_PLAIN_CALL(attendanceReward, ApiCall::AttendanceRewardU)
RUNNER_PLAIN_CALL(loadMemberMailList, ApiCall::MailListR)
#undef RUNNER_PLAIN_CALL

void ApplicationManager::protocolMemberDataNicknameGenderU(const LifeToken& owner, int gender, int shirtsID,
                                                           int pantsID, SuccessCallback success,
                                                           FailureCallback failure) {
    request(ApiCall::NicknameGenderU, owner, std::move(success), std::move(failure), [&](Document& doc) {
        addInt(doc, "gender", gender);
        addInt(doc, "shirtsID", shirtsID);
        addInt(doc, "pantsID", pantsID);
        // Without a member record the nickname goes out as an empty text; the key itself is
        // present either way.
        ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
        addText(doc, "nickname", member ? member->getNickName() : std::string());
    });
}

void ApplicationManager::protocolMemberDataEquipU(const LifeToken& owner, int equipType, int equipID,
                                                  SuccessCallback success, FailureCallback failure) {
    request(ApiCall::EquipU, owner, std::move(success), std::move(failure), [&](Document& doc) {
        addInt(doc, "equipType", equipType);
        addInt(doc, "equipID", equipID);
    });
}

void ApplicationManager::protocolMemberDataUnEquipU(const LifeToken& owner, int equipType, SuccessCallback success,
                                                    FailureCallback failure) {
    request(ApiCall::UnEquipU, owner, std::move(success), std::move(failure),
            [&](Document& doc) { addInt(doc, "equipType", equipType); });
}

void ApplicationManager::protocolMemberDataEquipBuyU(const LifeToken& owner, int equipID, int priceType,
                                                     SuccessCallback success, FailureCallback failure) {
    request(ApiCall::EquipBuyU, owner, std::move(success), std::move(failure), [&](Document& doc) {
        addInt(doc, "equipID", equipID);
        // Goes out as given, so a price in both currencies reaches the server as -1.
        addInt(doc, "priceType", priceType);
    });
}

void ApplicationManager::protocolMemberDataEquipUpgradeU(const LifeToken& owner, int equipID, SuccessCallback success,
                                                         FailureCallback failure) {
    request(ApiCall::EquipUpgradeU, owner, std::move(success), std::move(failure),
            [&](Document& doc) { addInt(doc, "equipID", equipID); });
}

void ApplicationManager::protocolTrainingStart(const LifeToken& owner, int64_t trainingTotalTime,
                                               SuccessCallback success, FailureCallback failure) {
    // Sent as 64 bits because the value is in milliseconds: an int would end at 2147483647, which
    // is a little under 25 days.
    request(ApiCall::TrainingStart, owner, std::move(success), std::move(failure),
            [&](Document& doc) { addInt64(doc, "trainingTotalTime", trainingTotalTime); });
}

void ApplicationManager::protocolTrainingAddTime(const LifeToken& owner, int64_t trainingAddTime,
                                                 SuccessCallback success, FailureCallback failure) {
    request(ApiCall::TrainingAddTime, owner, std::move(success), std::move(failure),
            [&](Document& doc) { addInt64(doc, "trainingAddTime", trainingAddTime); });
}

void ApplicationManager::protocolTrainingResultForced(const LifeToken& owner, int useCash, int useTicket,
                                                      SuccessCallback success, FailureCallback failure) {
    request(ApiCall::TrainingResultForced, owner, std::move(success), std::move(failure), [&](Document& doc) {
        // Taken from UserData, not from the caller, and sent even when it is 0, unlike at login.
        addInt64(doc, "trainingAddTime", UserData::getInstance()->getTPAddTime());
        addInt(doc, "useCash", useCash);
        addInt(doc, "useTicket", useTicket);
    });
}

void ApplicationManager::protocolTrainingResult(const LifeToken& owner, int64_t trainingAddTime,
                                                SuccessCallback success, FailureCallback failure) {
    // Uses the same key as the forced result, but with the caller's value. Its answer is read with
    // `forced` false, so the gains do not depend on the jackpot field.
    request(ApiCall::TrainingResult, owner, std::move(success), std::move(failure),
            [&](Document& doc) { addInt64(doc, "trainingAddTime", trainingAddTime); });
}

void ApplicationManager::protocolGiftBoxOpen(const LifeToken& owner, int giftBoxType, SuccessCallback success,
                                             FailureCallback failure) {
    request(ApiCall::GiftBoxOpen, owner, std::move(success), std::move(failure),
            [&](Document& doc) { addInt(doc, "giftBoxType", giftBoxType); });
}

void ApplicationManager::protocolExchangeCashToGold(const LifeToken& owner, int cash, SuccessCallback success,
                                                    FailureCallback failure) {
    // Only the amount of cash is sent; the gold it brings is not worked out here but arrives with
    // the merged answer.
    request(ApiCall::ExchangeCashToGold, owner, std::move(success), std::move(failure),
            [&](Document& doc) { addInt(doc, "cash", cash); });
}

void ApplicationManager::protocolBuyBooster(const LifeToken& owner, int boosterType, SuccessCallback success,
                                            FailureCallback failure) {
    request(ApiCall::BuyBooster, owner, std::move(success), std::move(failure),
            [&](Document& doc) { addInt(doc, "boosterType", boosterType); });
}

void ApplicationManager::receiveMemberMail(const LifeToken& owner, int64_t mailUID, SuccessCallback success,
                                           FailureCallback failure) {
    // Shares both slots with loadMemberMailList(), so opening a mail while the list is still
    // loading makes the list's answer run the callbacks given here.
    request(ApiCall::MailU, owner, std::move(success), std::move(failure),
            [&](Document& doc) { addInt64(doc, "mailUID", mailUID); });
}

void ApplicationManager::protocolMemberMailC(const LifeToken& owner, int giftType, int amount, int reserveInt,
                                             int64_t reserveLong, const std::string& reserveString,
                                             const std::string& message, SuccessCallback success,
                                             FailureCallback failure) {
    // All six keys are written whatever the gift type, with 0 or an empty text for those the
    // caller does not use.
    request(ApiCall::MailC, owner, std::move(success), std::move(failure), [&](Document& doc) {
        addText(doc, "message", message);
        addInt(doc, "giftType", giftType);
        addInt(doc, "amount", amount);
        addInt(doc, "reserveInt", reserveInt);
        addInt64(doc, "reserveLong", reserveLong);
        addText(doc, "reserveString", reserveString);
    });
}
