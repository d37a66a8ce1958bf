#pragma once

#include "host/HostServices.h"

#include <jni.h>

#include <functional>
#include <string>
#include <vector>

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

    std::string getDeviceID() override;
    int64_t getDeviceCtn() override;
    std::string getDeviceModel() override;
    std::string getOsVersion() override;

    void showAdMobAd() override;
    bool isCanShowAdMobAd() override;
    void showAdmobVideoAd() override;
    bool isCanShowUnityAd() override;
    void showUnityAds() override;
    void showBannerAd() override;
    void hideBannerAd() override;

    void showCouponDialog(int64_t memberUID) override;
    void openNotice(int64_t memberUID) override;
    void showBoard(const std::string& nickname, int64_t memberUID) override;

    void retention(const std::string& event) override;
    void loadURLOnDeviceBrowser(const std::string& url) override;
    void copyTextClipBoard(const std::string& text) override;
    void hideNavigation() override;

    bool isPermissionSuccess() override;
    void checkSelfPermission() override;
    void googlePlayServiceSignIn() override;

    void openTextInput(const std::string& title, const std::string& message, const std::string& okLabel,
                       const std::string& cancelLabel, bool flag) override;

    void localPush(int64_t delay, const std::string& text, int32_t notificationId) override;
    void cancelPush(int32_t notificationId) override;

    // A static Java method the game calls, on the host activity class or on the engine's activity class.
    struct JavaMethod {
        enum class Owner { HOST, ENGINE };
        Owner owner;
        const char* name;
        const char* signature; // JNI's form, "(J)V"
    };
    // Every Java method the game calls, in one table: each call above finds its method there, and the bridge's
    // test checks the host's Java classes against it (javap), so the two sides cannot drift.
    static const std::vector<JavaMethod>& calledMethods();

private:
    enum class Call;
    // The static method of the call's table entry, for this thread's env, with a local frame around the body;
    // the body runs only when the method exists.
    bool withStatic(Call call, const std::function<void(JNIEnv*, jclass, jmethodID)>& body);
    void callVoid(Call call);
    bool callBoolean(Call call);
    void callWithString(Call call, const std::string& text);
    void callWithLong(Call call, int64_t value);
    std::string callEngineString(Call call);

    JavaVM* vm;
    std::string hostClass;
    std::string engineClass;
};
