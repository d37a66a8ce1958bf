#pragma once

#include "host/HostServices.h"

#include <jni.h>

#include <functional>
#include <string>

// The Android host: every service is a static method of the host activity class (the device getters: of the
// engine's activity class), looked up by name and signature on each call. A class or method that is missing
// is skipped: texts are then "method not found", numbers 0 and questions false. A Java exception thrown by
// the host is cleared and the call counts as done.
//
// The bridge library records the Java VM when the host activity loads it (System.loadLibrary("runnerbridge")).
// The game makes its JniHost on its main thread; the host's answers (the native methods of the host activity
// class) reach the game on that thread, queued for the next frame when they come from another one.
class JniHost : public HostServices {
public:
    static constexpr const char* kHostActivityClass = "org/runnergame/host/HostActivity";
    static constexpr const char* kEngineActivityClass = "org/runnergame/engine/EngineActivity";

    // The VM the bridge library was loaded into; null before that.
    static JavaVM* getLoadedVM();
    // Called by JNI_OnLoad: remembers the VM and the two activity classes while their class loader is at hand.
    static void onLibraryLoaded(JavaVM* vm, JNIEnv* env);
    // Makes a JniHost on the calling thread (the game's main thread) for the loaded VM and installs it; false
    // when no VM has loaded the library.
    static bool install();

    // Class names in JNI's form ("org/runnergame/host/HostActivity").
    explicit JniHost(JavaVM* vm, std::string hostClass = kHostActivityClass,
                     std::string engineClass = kEngineActivityClass);

    // Runs a host's answer on the game's main thread: now when called there, else on the next frame.
    static void deliverOnMainThread(std::function<void()> answer);

    std::string getDeviceID() override { return callEngineString("getDeviceID"); }
    int64_t getDeviceCtn() override;
    std::string getDeviceModel() override { return callEngineString("getDeviceModel"); }
    std::string getOsVersion() override { return callEngineString("getOsVersion"); }

    void showAdMobAd() override { callVoid("showAdMobAd"); }
    bool isCanShowAdMobAd() override { return callBoolean("isCanShowAdMobAd"); }
    void showAdmobVideoAd() override { callVoid("showAdmobVideoAd"); }
    bool isCanShowUnityAd() override { return callBoolean("isCanShowUnityAd"); }
    void showUnityAds() override { callVoid("showUnityAds"); }
    void showBannerAd() override { callVoid("showBannerAd"); }
    void hideBannerAd() override { callVoid("hideBannerAd"); }

    void showCouponDialog(int64_t memberUID) override;
    void openNotice(int64_t memberUID) override;
    void showBoard(const std::string& nickname, int64_t memberUID) override;

    void retention(const std::string& event) override { callWithString("retention", event); }
    void loadURLOnDeviceBrowser(const std::string& url) override { callWithString("loadURLOnDeviceBrowser", url); }
    void copyTextClipBoard(const std::string& text) override { callWithString("copyTextClipBoard", text); }
    void hideNavigation() override { callVoid("hideNavigation"); }

    bool isPermissionSuccess() override { return callBoolean("isPermissionSuccess"); }
    void checkSelfPermission() override { callVoid("checkSelfPermission"); }
    void googlePlayServiceSignIn() override { callVoid("googlePlayServiceSignIn"); }

    void openTextInput(const std::string& title, const std::string& message, const std::string& okLabel,
                       const std::string& cancelLabel, bool flag) override;

    void localPush(int64_t delay, const std::string& text, int32_t notificationId) override;
    void cancelPush(int32_t notificationId) override;

private:
    // A static method of `className` for this thread's env, with a local frame around the call; the body
    // runs only when the method exists.
    bool withStatic(const std::string& className, const char* name, const char* signature,
                    const std::function<void(JNIEnv*, jclass, jmethodID)>& body);
    void callVoid(const char* name);
    bool callBoolean(const char* name);
    void callWithString(const char* name, const std::string& text);
    std::string callEngineString(const char* name);

    JavaVM* vm;
    std::string hostClass;
    std::string engineClass;
};
