#pragma once

#include "host/HostServices.h"

#include <sys/types.h>

#include <string>
#include <vector>

class LayerHostBanner;
class LayerHostTextInput;

// The host a desktop player gets: each service is a stand-in of our own, and the ones whose other path a
// test or a player may want are settings.
//   - device: an id made once and kept in the writable folder; CTN 0; model and OS version of this machine;
//   - rewarded video: an in-game overlay that reports the finished video after a few seconds, or (with
//     `videoAds` off) no network able to show one; full-screen and banner ads as simple overlays;
//   - text input: the in-game text dialog (answerTextInput is the scripted stand-in for typing);
//   - permissions granted unless refused; the game-service sign-in succeeds at once (on the next frame);
//   - local notifications: the pending ones in a file of the writable folder;
//   - browser: http and https URLs through the desktop's opener, started without a shell;
//   - clipboard: SDL's; the boards: the configured URL, or a simple overlay;
//   - analytics: one event a line, appended to a log in the writable folder.
class DesktopHost : public HostServices {
public:
    struct Settings {
        bool videoAds = true;
        int videoSeconds = 3;
        bool grantPermissions = true;
        // Run with the URL as its one argument, looked up in PATH.
        std::string browserCommand = "xdg-open";
        // Empty: a simple overlay. Otherwise opened in the browser with "memberUID=<id>" added.
        std::string boardUrl;
        std::string noticeUrl;
        std::string couponUrl;
    };

    static constexpr const char* kDeviceIdFile = "deviceId.txt";
    static constexpr const char* kNotificationFile = "notifications.txt";
    static constexpr const char* kAnalyticsFile = "analytics.log";

    explicit DesktopHost(Settings settings);
    ~DesktopHost() override;

    std::string getDeviceID() override;
    int64_t getDeviceCtn() override { return 0; }
    std::string getDeviceModel() override;
    std::string getOsVersion() override;

    void showAdMobAd() override;
    bool isCanShowAdMobAd() override { return settings.videoAds; }
    void showAdmobVideoAd() override { showVideo(); }
    bool isCanShowUnityAd() override { return settings.videoAds; }
    void showUnityAds() override { showVideo(); }
    void showBannerAd() override;
    void hideBannerAd() override;

    void showCouponDialog(int64_t memberUID) override;
    void openNotice(int64_t memberUID) override;
    void showBoard(const std::string& nickname, int64_t memberUID) override;

    void retention(const std::string& event) override;
    void loadURLOnDeviceBrowser(const std::string& url) override { openUrl(url); }
    void copyTextClipBoard(const std::string& text) override;

    bool isPermissionSuccess() override { return settings.grantPermissions; }
    void checkSelfPermission() override;
    void googlePlayServiceSignIn() override;

    void openTextInput(const std::string& title, const std::string& message, const std::string& okLabel,
                       const std::string& cancelLabel, bool flag) override;

    void localPush(int64_t delay, const std::string& text, int32_t notificationId) override;
    void cancelPush(int32_t notificationId) override;

    // Starts the browser for an http or https URL; false (and nothing started) for anything else.
    bool openUrl(const std::string& url);
    static bool isOpenableUrl(const std::string& url);

    // Answers the open text dialog with `text`, as typing it and pressing OK would; false when none is open.
    bool answerTextInput(const std::string& text);
    // The dialog closes with its OK or Cancel, and with the scene it was opened on.
    bool isTextInputOpen() const;
    // What was last copied (also when the desktop has no clipboard).
    const std::string& getCopiedText() const { return copiedText; }

    // The pending notifications as the file keeps them.
    struct Notification {
        int32_t id = 0;
        int64_t delay = 0;
        std::string text;
    };
    static std::vector<Notification> readNotifications(const std::string& path);

private:
    void showVideo();
    void showBoardOverlay(const std::string& title, const std::string& url, int64_t memberUID, const char* picture);
    void writeNotifications(const std::vector<Notification>& list) const;
    std::string writablePath(const char* name) const;
    void reapBrowsers(bool wait);

    Settings settings;
    std::string deviceID;
    std::string copiedText;
    LayerHostBanner* banner = nullptr;        // retained
    LayerHostTextInput* textDialog = nullptr; // retained while open
    std::vector<pid_t> browsers;              // started, not yet reaped
};
