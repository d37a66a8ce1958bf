#pragma once

#include <cstdint>
#include <functional>
#include <string>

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

    // ---- Host bridge ----
    // Calls into the installed host (HostServices) and the answers it gives. Main thread only.

    // The device id every request carries ("method not found" from a host without one); the buffer is
    // ApplicationAndroid's and the next call overwrites it.
    const char* getDeviceID();

    void showDisplayAD();
    // Keeps both callbacks; with no network able to show a video, hides the busy indicator and runs `failure`
    // at once (when it is set). Every finished video the host reports runs `success` 0.2 s later.
    void showVideoAD(std::function<void()> success, std::function<void()> failure);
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
    void checkPermission(std::function<void()> success, std::function<void()> failure);
    // The callback runs once, for the first sign-in the host reports.
    void googlePlayServiceLogin(std::function<void()> callback);
    // The host's text dialog; the entered text reaches `callback` 0.2 s after the host answers. A cancelled
    // dialog gives no answer.
    void openTextInput(const char* title, const char* message, const char* okLabel, const char* cancelLabel,
                       std::function<void(const std::string&)> callback, bool flag);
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

    // ---- API client state ----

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
