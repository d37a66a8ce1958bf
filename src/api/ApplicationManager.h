#pragma once

#include <rapidjson/fwd.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class HttpClient;
class HttpResponse;
} // namespace engine

// The game's link to the outside: the API client (one method per server operation) and the host bridge.
// Created on first use, never destroyed. The API client lives in ApplicationManagerApi.cpp, the host bridge
// in ApplicationManagerHost.cpp.
class ApplicationManager {
public:
    static ApplicationManager* getInstance();

    void initManager();

    // Diagnostic output of the game; discarded, nothing is logged.
    static void ccLog(const char* format, ...);

    // Whether a request's busy indicator is visible and blocks touches. Starts false; the login sets it.
    bool getIsShowIndicator() const { return isShowIndicator; }
    void setIsShowIndicator(bool value) { isShowIndicator = value; }

    // ---- API client ----
    // Every operation posts one JSON document to the API server and answers through the callbacks of its
    // latest call (an empty callback is not called). The busy indicator shows from the call until the answer.
    using SuccessCallback = std::function<void()>;
    using FailureCallback = std::function<void(const std::string& message)>;
    // The login's answer that the app is too old: the text to show and where the new version is.
    using UpdateCallback = std::function<void(const std::string& message, const std::string& downloadURL)>;
    // The terms: (true, terms of service, privacy policy), or (false, the failure text, "").
    using PolicyCallback = std::function<void(bool ok, const char* text1, const char* text2)>;
    using ResponseCallback = std::function<void(engine::HttpClient* client, engine::HttpResponse* response)>;

    static constexpr int kApiPort = 8743;
    // The API server, by default the build's RUNNER_API_HOST on kApiPort. Requests sent afterwards use it.
    void setApiHost(const std::string& host, int port = kApiPort);
    // "http://HOST:PORT/protocolTest.api".
    const std::string& getApiURL() const { return apiURL; }

    void login(SuccessCallback success, FailureCallback failure, UpdateCallback update, bool showIndicator);
    void memberDataR(SuccessCallback success, FailureCallback failure);
    // The nickname sent is the member record's at the time of the call.
    void protocolMemberDataNicknameGenderU(int gender, int shirtsID, int pantsID, SuccessCallback success,
                                           FailureCallback failure);
    void protocolMemberDataTutorialClearU(SuccessCallback success, FailureCallback failure);
    void protocolMemberDataEquipU(int equipType, int equipID, SuccessCallback success, FailureCallback failure);
    void protocolMemberDataUnEquipU(int equipType, SuccessCallback success, FailureCallback failure);
    // priceType: 0 gold, 1 gems, -1 both.
    void protocolMemberDataEquipBuyU(int equipID, int priceType, SuccessCallback success, FailureCallback failure);
    void protocolMemberDataEquipUpgradeU(int equipID, SuccessCallback success, FailureCallback failure);
    // Milliseconds.
    void protocolTrainingStart(int64_t trainingTotalTime, SuccessCallback success, FailureCallback failure);
    void protocolTrainingAddTime(int64_t trainingAddTime, SuccessCallback success, FailureCallback failure);
    // Sends the added time kept in UserData. The gains arrive in UserData (-1 for none) before `success`.
    void protocolTrainingResultForced(int useCash, int useTicket, SuccessCallback success, FailureCallback failure);
    void protocolTrainingResult(int64_t trainingAddTime, SuccessCallback success, FailureCallback failure);
    void protocolMemberQuestRewardU(SuccessCallback success, FailureCallback failure);
    void protocolArenaGoldAdU(SuccessCallback success, FailureCallback failure);
    void protocolGiftBoxOpen(int giftBoxType, SuccessCallback success, FailureCallback failure);
    void protocolExchangeCashToGold(int cash, SuccessCallback success, FailureCallback failure);
    void protocolBuyBooster(int boosterType, SuccessCallback success, FailureCallback failure);
    void protocolShopRefresh(SuccessCallback success, FailureCallback failure);
    void protocolMemberRankListR(SuccessCallback success, FailureCallback failure);
    // The two attendance operations share the failure callback.
    void attendance(SuccessCallback success, FailureCallback failure);
    void attendanceReward(SuccessCallback success, FailureCallback failure);
    // The mail list and receiving one mail share one pair of callbacks.
    void loadMemberMailList(SuccessCallback success, FailureCallback failure);
    void receiveMemberMail(int64_t mailUID, SuccessCallback success, FailureCallback failure);
    void protocolMemberMailC(int giftType, int amount, int reserveInt, int64_t reserveLong,
                             const std::string& reserveString, const std::string& message, SuccessCallback success,
                             FailureCallback failure);
    // The terms of service and the privacy policy.
    void loadPolicyMessage(PolicyCallback callback);

    // Appends the envelope (device, API version, the six table versions) to a document that holds the
    // operation's keys, and posts it; `onResponse` runs on the main thread with the answer.
    void sendHttpProtocol(rapidjson::Document& document, ResponseCallback onResponse);
    // Takes a successful answer into the session state and the tables. Only for a document that
    // ApiResponse::isMergeable() accepted.
    void receiveHttpProtocol(const rapidjson::Document& document);

    // ---- Host bridge ----

    // The local notifications of the host. Without a host they only keep the saved id list in step.
    void cancelPushAll();
    void localPush(int delay, const char* text, int notificationId);

private:
    ApplicationManager() = default;
    bool isShowIndicator = false;

    // ---- API client state ----
    enum class ApiCall : int;
    static constexpr size_t kApiCallCount = 24;

    void beginCall(ApiCall call, SuccessCallback success, FailureCallback failure);
    // The document of a call: "requestProtocol" and, for all but the login, "memberUID".
    static void startDocument(rapidjson::Document& document, ApiCall call);
    void post(rapidjson::Document& document, ApiCall call);
    void handleResponse(ApiCall call, engine::HttpResponse* response);
    void handlePolicyResponse(engine::HttpResponse* response);
    void send(const std::string& body, ResponseCallback onResponse);

    static std::string defaultApiURL();
    std::string apiURL = defaultApiURL();
    // By slot, not by call: calls that share callbacks share a slot.
    std::array<SuccessCallback, kApiCallCount> successCallbacks;
    std::array<FailureCallback, kApiCallCount> failureCallbacks;
    UpdateCallback updateCallback;
    PolicyCallback policyCallback;

    // ---- Host bridge state ----
};
