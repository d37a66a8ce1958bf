#pragma once

#include <cstdint>
#include <memory>
#include <string>

// What only the platform around the game can do: device identity, advertisements, game-service sign-in,
// local notifications, the text dialog, permissions, the browser, the clipboard and analytics. One
// implementation per platform: the desktop host (DesktopHost) and the Android host reached over JNI (JniHost).
//
// Every call comes from the game's main thread. A host answers the asynchronous requests (finished video,
// entered text, permissions, sign-in) by calling ApplicationManager's answer methods, on the main thread.
// A host that cannot do something answers like a host without that service: texts "method not found",
// numbers 0, questions false, and requests do nothing.
class HostServices {
public:
    virtual ~HostServices() = default;

    // The installed host; a host without any service until one is installed. Never null.
    static HostServices* get();
    // Replaces the installed host (null: back to the host without services). Main thread only.
    static void install(std::unique_ptr<HostServices> host);

    // Device identity.
    virtual std::string getDeviceID() { return kMethodNotFound; }
    virtual int64_t getDeviceCtn() { return 0; }
    virtual std::string getDeviceModel() { return kMethodNotFound; }
    virtual std::string getOsVersion() { return kMethodNotFound; }

    // Advertisements. A rewarded video that was shown reports through ApplicationManager::finishedVideoAD().
    virtual void showAdMobAd() {}
    virtual bool isCanShowAdMobAd() { return false; }
    virtual void showAdmobVideoAd() {}
    virtual bool isCanShowUnityAd() { return false; }
    virtual void showUnityAds() {}
    virtual void showBannerAd() {}
    virtual void hideBannerAd() {}

    // The member's coupon, notice and community boards.
    virtual void showCouponDialog(int64_t /*memberUID*/) {}
    virtual void openNotice(int64_t /*memberUID*/) {}
    virtual void showBoard(const std::string& /*nickname*/, int64_t /*memberUID*/) {}

    virtual void retention(const std::string& /*event*/) {}
    virtual void loadURLOnDeviceBrowser(const std::string& /*url*/) {}
    virtual void copyTextClipBoard(const std::string& /*text*/) {}
    virtual void hideNavigation() {}

    // Permissions; checkSelfPermission answers through ApplicationManager::permissionSuccess/permissionFailed.
    virtual bool isPermissionSuccess() { return false; }
    virtual void checkSelfPermission() {}
    // Answers through ApplicationManager::finishedGoogleLoginCallback().
    virtual void googlePlayServiceSignIn() {}

    // Answers through ApplicationManager::textInputcallBack(text); a cancelled dialog does not answer.
    virtual void openTextInput(const std::string& /*title*/, const std::string& /*message*/,
                               const std::string& /*okLabel*/, const std::string& /*cancelLabel*/, bool /*flag*/) {}

    // Local notifications: the delay's unit is the host's.
    virtual void localPush(int64_t /*delay*/, const std::string& /*text*/, int32_t /*notificationId*/) {}
    virtual void cancelPush(int32_t /*notificationId*/) {}

    static constexpr const char* kMethodNotFound = "method not found";
};
