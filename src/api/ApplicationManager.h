#pragma once

#include "util/LifeToken.h"

#include <rapidjson/fwd.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ApiListener;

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

    // The listeners told of merged answers and of the busy indicator, in the order they joined. Joining twice
    // changes nothing; a listener may leave while it is being told.
    void addListener(ApiListener* listener);
    void removeListener(ApiListener* listener);
    void notifyAnswerMerged();
    void notifyBusy(bool shown);

    // ---- API client ----
    // Every operation posts one JSON document to the API server and answers through the callbacks of its
    // latest call (an empty callback is not called). The busy indicator shows from the call until the answer.
    // The first argument is the life token of the screen that waits: once it has gone, the answer is still taken
    // into the session state but calls nothing of the screen.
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
    // "http" (the protocol's, and the build's default RUNNER_API_SCHEME) or "https" (a balancer with TLS in
    // front of the servers; libcurl verifies its certificate). For setApiHost calls afterwards.
    void setApiScheme(const std::string& scheme) { apiScheme = scheme; }
    // "SCHEME://HOST:PORT/protocolTest.api".
    const std::string& getApiURL() const { return apiURL; }

    void login(const LifeToken& owner, SuccessCallback success, FailureCallback failure, UpdateCallback update,
               bool showIndicator);
    void memberDataR(const LifeToken& owner, SuccessCallback success, FailureCallback failure);
    // The nickname sent is the member record's at the time of the call.
    void protocolMemberDataNicknameGenderU(const LifeToken& owner, int gender, int shirtsID, int pantsID,
                                           SuccessCallback success, FailureCallback failure);
    void protocolMemberDataTutorialClearU(const LifeToken& owner, SuccessCallback success, FailureCallback failure);
    void protocolMemberDataEquipU(const LifeToken& owner, int equipType, int equipID, SuccessCallback success,
                                  FailureCallback failure);
    void protocolMemberDataUnEquipU(const LifeToken& owner, int equipType, SuccessCallback success,
                                    FailureCallback failure);
    // priceType: 0 gold, 1 gems, -1 both.
    void protocolMemberDataEquipBuyU(const LifeToken& owner, int equipID, int priceType, SuccessCallback success,
                                     FailureCallback failure);
    void protocolMemberDataEquipUpgradeU(const LifeToken& owner, int equipID, SuccessCallback success,
                                         FailureCallback failure);
    // Milliseconds.
    void protocolTrainingStart(const LifeToken& owner, int64_t trainingTotalTime, SuccessCallback success,
                               FailureCallback failure);
    void protocolTrainingAddTime(const LifeToken& owner, int64_t trainingAddTime, SuccessCallback success,
                                 FailureCallback failure);
    // Sends the added time kept in UserData. The gains arrive in UserData (-1 for none) before `success`.
    void protocolTrainingResultForced(const LifeToken& owner, int useCash, int useTicket, SuccessCallback success,
                                      FailureCallback failure);
    void protocolTrainingResult(const LifeToken& owner, int64_t trainingAddTime, SuccessCallback success,
                                FailureCallback failure);
    void protocolMemberQuestRewardU(const LifeToken& owner, SuccessCallback success, FailureCallback failure);
    void protocolArenaGoldAdU(const LifeToken& owner, SuccessCallback success, FailureCallback failure);
    void protocolGiftBoxOpen(const LifeToken& owner, int giftBoxType, SuccessCallback success, FailureCallback failure);
    void protocolExchangeCashToGold(const LifeToken& owner, int cash, SuccessCallback success, FailureCallback failure);
    void protocolBuyBooster(const LifeToken& owner, int boosterType, SuccessCallback success, FailureCallback failure);
    void protocolShopRefresh(const LifeToken& owner, SuccessCallback success, FailureCallback failure);
    void protocolMemberRankListR(const LifeToken& owner, SuccessCallback success, FailureCallback failure);
    // The two attendance operations share the failure callback.
    void attendance(const LifeToken& owner, SuccessCallback success, FailureCallback failure);
    void attendanceReward(const LifeToken& owner, SuccessCallback success, FailureCallback failure);
    // The mail list and receiving one mail share one pair of callbacks.
    void loadMemberMailList(const LifeToken& owner, SuccessCallback success, FailureCallback failure);
    void receiveMemberMail(const LifeToken& owner, int64_t mailUID, SuccessCallback success, FailureCallback failure);
    void protocolMemberMailC(const LifeToken& owner, int giftType, int amount, int reserveInt, int64_t reserveLong,
                             const std::string& reserveString, const std::string& message, SuccessCallback success,
                             FailureCallback failure);
    // The terms of service and the privacy policy.
    void loadPolicyMessage(const LifeToken& owner, PolicyCallback callback);

    // Appends the envelope (device, API version, the six table versions) to a document that holds the
    // operation's keys, and posts it; `onResponse` runs on the main thread with the answer.
    void sendHttpProtocol(rapidjson::Document& document, ResponseCallback onResponse);
    // Takes a successful answer into the session state and the tables. Only for a document that
    // ApiResponse::isMergeable() accepted.
    void receiveHttpProtocol(const rapidjson::Document& document);

    // ---- Host bridge ----
    // Calls into the installed host (HostServices) and the answers it gives. Main thread only.

    // The device id every request carries ("method not found" from a host without one); the buffer is
    // ApplicationAndroid's and the next call overwrites it.
    const char* getDeviceID();

    void showDisplayAD();
    // The host's asynchronous services keep their callbacks behind the owner's life token too.

    // Keeps both callbacks; with no network able to show a video, hides the busy indicator and runs `failure`
    // at once (when it is set). Every finished video the host reports runs `success` 0.2 s later.
    void showVideoAD(const LifeToken& owner, std::function<void()> success, std::function<void()> failure);
    void showBannerAd();
    void hideBannerAd();
    void showCouponDialog(int64_t memberUID);
    void openNotice(int64_t memberUID);
    void showBoard(const char* nickname, int64_t memberUID);
    // An analytics event ("store_refresh_cash", "arena_enter_3", ...).
    void retention(const char* event);
    void loadURLOnDeviceBrowser(const char* url);
    void copyTextClipBoard(const char* text);
    void hideNavigationBar();
    bool isPermissionSuccess();
    // Asks for the permissions; the host answers with permissionSuccess() or permissionFailed().
    void checkPermission(const LifeToken& owner, std::function<void()> success, std::function<void()> failure);
    // The callback runs once, for the first sign-in the host reports.
    void googlePlayServiceLogin(const LifeToken& owner, std::function<void()> callback);
    // The host's text dialog; the entered text reaches `callback` 0.2 s after the host answers. A cancelled
    // dialog gives no answer.
    void openTextInput(const LifeToken& owner, const char* title, const char* message, const char* okLabel,
                       const char* cancelLabel, std::function<void(const std::string&)> callback, bool flag);
    const std::string& getInputTextString() const { return inputTextString; }
    void setInputTextString(const std::string& text) { inputTextString = text; }

    // Local notifications; the ids scheduled stay in UserData's list (saved by the caller) so a later launch
    // can cancel them.
    void localPush(int64_t delay, const char* text, int32_t notificationId);
    void cancelPush(int32_t notificationId);
    void cancelPushAll();

    // The host's answers.
    void finishedVideoAD();
    void textInputcallBack(const std::string& text);
    void permissionSuccess();
    void permissionFailed();
    void finishedGoogleLoginCallback();
    void finishedGoogleLogOutCallback();
    void closeOfferwallCallBack() {}

    // Tests only: forgets every stored callback and the last text.
    void resetHostBridgeForTests();

private:
    ApplicationManager() = default;
    bool isShowIndicator = false;
    std::vector<ApiListener*> listeners;

    // ---- API client state ----
    // One value per server operation; each has its row in the call table kCalls (ApplicationManagerApi.cpp),
    // which is checked against this list when it compiles.
    enum class ApiCall : int {
        Login,
        MemberDataR,
        NicknameGenderU,
        TutorialClearU,
        EquipU,
        UnEquipU,
        EquipBuyU,
        EquipUpgradeU,
        TrainingStart,
        TrainingAddTime,
        TrainingResultForced,
        TrainingResult,
        QuestRewardU,
        ArenaGoldAdU,
        GiftBoxOpen,
        ExchangeCashToGold,
        BuyBooster,
        ShopRefresh,
        RankListR,
        AttendanceR,
        AttendanceRewardU,
        MailListR,
        MailU,
        MailC,
        Count // not an operation: how many there are
    };
    static constexpr size_t kApiCallCount = static_cast<size_t>(ApiCall::Count);
    // A call's row: its operation name, its callback slots, how a lost connection reads.
    struct CallInfo;
    static const CallInfo& info(ApiCall call);

    // Keeps the callbacks (behind the owner's token) in the call's slots and shows the indicator.
    void beginCall(ApiCall call, const LifeToken& owner, SuccessCallback success, FailureCallback failure);
    // The document of a call: "requestProtocol" and, for all but the login, "memberUID".
    static void startDocument(rapidjson::Document& document, ApiCall call);
    void post(rapidjson::Document& document, ApiCall call);
    // One operation: its callbacks kept, the indicator shown, its keys written by `keys`, posted.
    void request(ApiCall call, const LifeToken& owner, SuccessCallback success, FailureCallback failure,
                 const std::function<void(rapidjson::Document&)>& keys);
    void handleResponse(ApiCall call, engine::HttpResponse* response);
    void handlePolicyResponse(engine::HttpResponse* response);
    void send(const std::string& body, ResponseCallback onResponse);

    static std::string defaultApiURL();
    static std::string defaultApiScheme();
    std::string apiScheme = defaultApiScheme();
    std::string apiURL = defaultApiURL();
    // By slot, not by call: calls that share callbacks share a slot (the slot of the call named in their row).
    std::array<SuccessCallback, kApiCallCount> successCallbacks;
    std::array<FailureCallback, kApiCallCount> failureCallbacks;
    UpdateCallback updateCallback;
    PolicyCallback policyCallback;

    // ---- Host bridge state ----
    std::function<void()> callbackVideoSuccess;
    std::function<void()> callbackVideoFailure;
    std::function<void()> callbackGoogleLogin;
    std::function<void()> callbackGoogleLogOut; // nothing sets it yet
    std::function<void()> callbackPermissionSuccess;
    std::function<void()> callbackPermissionFailed;
    std::function<void(const std::string&)> callbackTextInput;
    std::string inputTextString;
};
