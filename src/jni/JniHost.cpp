/*
 * Turns the game's service requests into static Java calls through JNI. A request picks its row in
 * kCalls by its Call value; withStatic then gets this thread's env, opens a local frame, finds the
 * class and method, runs the caller's lambda and clears any exception left behind. The small call
 * helpers wrap this for the common signatures, while deliverOnMainThread carries answers the other
 * way. onLibraryLoaded must run before install, which needs the recorded VM, and the constructor
 * must run on the game's main thread because it records that thread's id.
 */
#include "jni/JniHost.h"

#include "jni/JniStrings.h"

#include "engine/Director.h"
#include "engine/Scheduler.h"

#include <atomic>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

namespace {

// Atomic because the thread that loads the library writes it, while the game's own thread may read
// it.
std::atomic<JavaVM*> loadedVM{nullptr};
// Starts as the id of no thread, so until a JniHost is constructed no caller matches it and
// answers are queued.
std::atomic<std::thread::id> mainThread{};

// Global references to the classes found when the library was loaded. On Android a thread the game made
// itself sees only the system's classes through FindClass, so the host's classes are looked up while the
// activity's class loader is the one in use, and kept.
std::mutex classesMutex;
// Callers hold classesMutex for as long as they use the map or an iterator or reference into it.
std::map<std::string, jclass>& loadedClasses() {
    static std::map<std::string, jclass> classes;
    return classes;
}

// A JNIEnv belongs to one thread, so it is fetched for each call instead of being kept in the
// object. Null means no VM, or a thread that could not be attached.
JNIEnv* envForThisThread(JavaVM* vm) {
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    // Attaching cures only a detached thread; another failure, such as an unsupported JNI version,
    // ends here.
    if (got != JNI_EDETACHED) return nullptr;
    // Stays attached: the game's main thread calls the host for as long as the process lives.
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    return env;
}

// A local reference to the class, or null (and no exception pending) when there is none.
jclass findClass(JNIEnv* env, const std::string& name) {
    {
        // The lock ends with this block, so it is not held during FindClass below, which can load
        // a class and run for longer.
        std::lock_guard<std::mutex> lock(classesMutex);
        auto it = loadedClasses().find(name);
        // A new local reference, so the caller's frame releases a kept class just like a freshly
        // found one, and the global reference stays untouched.
        if (it != loadedClasses().end()) return static_cast<jclass>(env->NewLocalRef(it->second));
    }
    jclass cls = env->FindClass(name.c_str());
    // A failed FindClass leaves an exception pending, and most JNI calls are not allowed until it
    // is cleared.
    if (!cls) env->ExceptionClear();
    return cls;
}

// Room for the few local references one call makes; the main thread never returns to Java, so they must
// not pile up.
constexpr jint kLocalFrame = 8;

} // namespace

JavaVM* JniHost::getLoadedVM() {
    return loadedVM.load();
}

void JniHost::onLibraryLoaded(JavaVM* vm, JNIEnv* env) {
    loadedVM.store(vm);
    for (const char* name : {kHostActivityClass, kEngineActivityClass}) {
        jclass cls = env->FindClass(name);
        if (!cls) {
            // Cleared before the next round calls FindClass again; one missing class does not keep
            // the other from being stored.
            env->ExceptionClear();
            continue;
        }
        std::lock_guard<std::mutex> lock(classesMutex);
        // operator[] inserts a null entry for a new name. Because the reference is filled only
        // while null, a second load keeps the first global reference instead of leaking it.
        jclass& kept = loadedClasses()[name];
        if (!kept) kept = static_cast<jclass>(env->NewGlobalRef(cls));
        env->DeleteLocalRef(cls);
    }
}

bool JniHost::install() {
    JavaVM* vm = getLoadedVM();
    if (!vm) return false;
    // The constructor notes the calling thread as the main one, so the thread that calls this
    // decides where answers are delivered.
    HostServices::install(std::make_unique<JniHost>(vm));
    return true;
}

JniHost::JniHost(JavaVM* javaVM, std::string host, std::string engine)
    : vm(javaVM), hostClass(std::move(host)), engineClass(std::move(engine)) {
    // The id is shared by the whole process: constructing another JniHost on a different thread
    // redirects the answers there.
    mainThread.store(std::this_thread::get_id());
}

void JniHost::deliverOnMainThread(std::function<void()> answer) {
    // On the main thread the answer runs before this function returns, so a host that answers from
    // inside a request re-enters the game during that request.
    if (std::this_thread::get_id() == mainThread.load()) {
        answer();
        return;
    }
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(answer));
}

// The calls, in the order of kCalls.
enum class JniHost::Call {
    // Each value is a row index into kCalls: GET_DEVICE_ID is 0 and CANCEL_PUSH 23, which makes
    // COUNT 24, the number of rows. A new call needs its value and its row at the same position.
    GET_DEVICE_ID,
    GET_DEVICE_CTN,
    GET_DEVICE_MODEL,
    GET_OS_VERSION,
    SHOW_ADMOB_AD,
    IS_CAN_SHOW_ADMOB_AD,
    SHOW_ADMOB_VIDEO_AD,
    IS_CAN_SHOW_UNITY_AD,
    SHOW_UNITY_ADS,
    SHOW_BANNER_AD,
    HIDE_BANNER_AD,
    SHOW_COUPON_DIALOG,
    OPEN_NOTICE,
    SHOW_BOARD,
    RETENTION,
    LOAD_URL_ON_DEVICE_BROWSER,
    COPY_TEXT_CLIP_BOARD,
    HIDE_NAVIGATION,
    IS_PERMISSION_SUCCESS,
    CHECK_SELF_PERMISSION,
    GOOGLE_PLAY_SERVICE_SIGN_IN,
    OPEN_TEXT_INPUT,
    LOCAL_PUSH,
    CANCEL_PUSH,
    COUNT
};

namespace {

using Owner = JniHost::JavaMethod::Owner;
constexpr const char* kString = "()Ljava/lang/String;";
constexpr const char* kVoid = "()V";
constexpr const char* kBoolean = "()Z";
constexpr const char* kStringArgument = "(Ljava/lang/String;)V";

// The signature must fit the JNI call made with it: a row ending in Z goes through callBoolean,
// one ending in J through CallStaticLongMethod. "(Ljava/lang/String;J)V" takes a string and a long
// and returns nothing.
const JniHost::JavaMethod kCalls[] = {
    {Owner::ENGINE, "getDeviceID", kString},
    {Owner::ENGINE, "getDeviceCtn", "()J"},
    {Owner::ENGINE, "getDeviceModel", kString},
    {Owner::ENGINE, "getOsVersion", kString},
    {Owner::HOST, "showAdMobAd", kVoid},
    {Owner::HOST, "isCanShowAdMobAd", kBoolean},
    {Owner::HOST, "showAdmobVideoAd", kVoid},
    {Owner::HOST, "isCanShowUnityAd", kBoolean},
    {Owner::HOST, "showUnityAds", kVoid},
    {Owner::HOST, "showBannerAd", kVoid},
    {Owner::HOST, "hideBannerAd", kVoid},
    {Owner::HOST, "showCouponDialog", "(J)V"},
    {Owner::HOST, "openNotice", "(J)V"},
    {Owner::HOST, "showBoard", "(Ljava/lang/String;J)V"},
    {Owner::HOST, "retention", kStringArgument},
    {Owner::HOST, "loadURLOnDeviceBrowser", kStringArgument},
    {Owner::HOST, "copyTextClipBoard", kStringArgument},
    {Owner::HOST, "hideNavigation", kVoid},
    {Owner::HOST, "isPermissionSuccess", kBoolean},
    {Owner::HOST, "checkSelfPermission", kVoid},
    {Owner::HOST, "googlePlayServiceSignIn", kVoid},
    {Owner::HOST, "openTextInput", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)V"},
    {Owner::HOST, "localPush", "(JLjava/lang/String;I)V"},
    {Owner::HOST, "cancelPush", "(I)V"},
};

} // namespace

const std::vector<JniHost::JavaMethod>& JniHost::calledMethods() {
    // Compares only the number of rows; two rows in swapped order would still compile and call
    // each other's methods.
    static_assert(std::size(kCalls) == static_cast<size_t>(Call::COUNT), "one table row a call");
    static const std::vector<JavaMethod> all(std::begin(kCalls), std::end(kCalls));
    return all;
}

// Returns whether the method was found, not whether it succeeded: the result is also true when the
// Java code threw. The body runs at most once, before this returns, so lambdas may capture the
// caller's locals by reference.
bool JniHost::withStatic(Call call, const std::function<void(JNIEnv*, jclass, jmethodID)>& body) {
    const JavaMethod& m = kCalls[static_cast<size_t>(call)];
    JNIEnv* env = envForThisThread(vm);
    // A failed PushLocalFrame leaves an OutOfMemoryError pending and opens no frame, so the
    // exception is cleared and nothing is popped.
    if (!env || env->PushLocalFrame(kLocalFrame) != 0) {
        if (env) env->ExceptionClear();
        return false;
    }
    bool found = false;
    if (jclass cls = findClass(env, m.owner == Owner::HOST ? hostClass : engineClass)) {
        jmethodID method = env->GetStaticMethodID(cls, m.name, m.signature);
        if (method) {
            found = true;
            body(env, cls, method);
        }
        // No such method (NoSuchMethodError) or an exception the host threw: either way the call is over.
        if (env->ExceptionCheck()) env->ExceptionClear();
    }
    // Frees every local reference made since the push, including the class and any strings, so a
    // body must copy out what it needs and must not keep a jobject.
    env->PopLocalFrame(nullptr);
    return found;
}

void JniHost::callVoid(Call call) {
    withStatic(call, [](JNIEnv* env, jclass cls, jmethodID method) { env->CallStaticVoidMethod(cls, method); });
}

bool JniHost::callBoolean(Call call) {
    bool result = false;
    withStatic(call, [&](JNIEnv* env, jclass cls, jmethodID method) {
        const jboolean answer = env->CallStaticBooleanMethod(cls, method);
        // The value returned by a call that threw means nothing, so it counts as false. The check
        // belongs here because withStatic clears the exception right after the body.
        result = !env->ExceptionCheck() && answer == JNI_TRUE;
    });
    return result;
}

void JniHost::callWithString(Call call, const std::string& text) {
    withStatic(call, [&](JNIEnv* env, jclass cls, jmethodID method) {
        // A null string means the JVM ran out of memory; the Java call is skipped and withStatic
        // clears what is pending.
        if (jstring argument = newJavaString(env, text)) env->CallStaticVoidMethod(cls, method, argument);
    });
}

void JniHost::callWithLong(Call call, int64_t value) {
    withStatic(call, [&](JNIEnv* env, jclass cls, jmethodID method) {
        env->CallStaticVoidMethod(cls, method, static_cast<jlong>(value));
    });
}

std::string JniHost::callEngineString(Call call) {
    // Three outcomes: without the class or method this initial text stays; a method that throws
    // gives an empty string; otherwise the answer is converted, a Java null also becoming empty.
    std::string result = kMethodNotFound;
    withStatic(call, [&](JNIEnv* env, jclass cls, jmethodID method) {
        auto answer = static_cast<jstring>(env->CallStaticObjectMethod(cls, method));
        result = env->ExceptionCheck() ? std::string() : utf8FromJava(env, answer);
    });
    return result;
}

std::string JniHost::getDeviceID() {
    return callEngineString(Call::GET_DEVICE_ID);
}
std::string JniHost::getDeviceModel() {
    return callEngineString(Call::GET_DEVICE_MODEL);
}
std::string JniHost::getOsVersion() {
    return callEngineString(Call::GET_OS_VERSION);
}

int64_t JniHost::getDeviceCtn() {
    int64_t result = 0;
    withStatic(Call::GET_DEVICE_CTN, [&](JNIEnv* env, jclass cls, jmethodID method) {
        const jlong answer = env->CallStaticLongMethod(cls, method);
        result = env->ExceptionCheck() ? 0 : static_cast<int64_t>(answer);
    });
    return result;
}

void JniHost::showAdMobAd() {
    callVoid(Call::SHOW_ADMOB_AD);
}
bool JniHost::isCanShowAdMobAd() {
    return callBoolean(Call::IS_CAN_SHOW_ADMOB_AD);
}
void JniHost::showAdmobVideoAd() {
    callVoid(Call::SHOW_ADMOB_VIDEO_AD);
}
bool JniHost::isCanShowUnityAd() {
    return callBoolean(Call::IS_CAN_SHOW_UNITY_AD);
}
void JniHost::showUnityAds() {
    callVoid(Call::SHOW_UNITY_ADS);
}
void JniHost::showBannerAd() {
    callVoid(Call::SHOW_BANNER_AD);
}
void JniHost::hideBannerAd() {
    callVoid(Call::HIDE_BANNER_AD);
}

void JniHost::showCouponDialog(int64_t memberUID) {
    callWithLong(Call::SHOW_COUPON_DIALOG, memberUID);
}

void JniHost::openNotice(int64_t memberUID) {
    callWithLong(Call::OPEN_NOTICE, memberUID);
}

void JniHost::showBoard(const std::string& nickname, int64_t memberUID) {
    withStatic(Call::SHOW_BOARD, [&](JNIEnv* env, jclass cls, jmethodID method) {
        if (jstring name = newJavaString(env, nickname))
            env->CallStaticVoidMethod(cls, method, name, static_cast<jlong>(memberUID));
    });
}

void JniHost::retention(const std::string& event) {
    callWithString(Call::RETENTION, event);
}
void JniHost::loadURLOnDeviceBrowser(const std::string& url) {
    callWithString(Call::LOAD_URL_ON_DEVICE_BROWSER, url);
}
void JniHost::copyTextClipBoard(const std::string& text) {
    callWithString(Call::COPY_TEXT_CLIP_BOARD, text);
}
void JniHost::hideNavigation() {
    callVoid(Call::HIDE_NAVIGATION);
}

bool JniHost::isPermissionSuccess() {
    return callBoolean(Call::IS_PERMISSION_SUCCESS);
}
void JniHost::checkSelfPermission() {
    callVoid(Call::CHECK_SELF_PERMISSION);
}
void JniHost::googlePlayServiceSignIn() {
    callVoid(Call::GOOGLE_PLAY_SERVICE_SIGN_IN);
}

void JniHost::openTextInput(const std::string& title, const std::string& message, const std::string& okLabel,
                            const std::string& cancelLabel, bool flag) {
    // The largest user of the local frame: the class and four strings make five references, within
    // the eight of kLocalFrame.
    withStatic(Call::OPEN_TEXT_INPUT, [&](JNIEnv* env, jclass cls, jmethodID method) {
        // Each only after the one before it worked: a failed one leaves an exception pending, and
        // no further JNI call may be made then.
        jstring a = newJavaString(env, title);
        jstring b = a ? newJavaString(env, message) : nullptr;
        jstring c = b ? newJavaString(env, okLabel) : nullptr;
        jstring d = c ? newJavaString(env, cancelLabel) : nullptr;
        if (d) env->CallStaticVoidMethod(cls, method, a, b, c, d, static_cast<jboolean>(flag ? JNI_TRUE : JNI_FALSE));
    });
}

void JniHost::localPush(int64_t delay, const std::string& text, int32_t notificationId) {
    withStatic(Call::LOCAL_PUSH, [&](JNIEnv* env, jclass cls, jmethodID method) {
        if (jstring message = newJavaString(env, text))
            env->CallStaticVoidMethod(cls, method, static_cast<jlong>(delay), message,
                                      static_cast<jint>(notificationId));
    });
}

void JniHost::cancelPush(int32_t notificationId) {
    withStatic(Call::CANCEL_PUSH, [&](JNIEnv* env, jclass cls, jmethodID method) {
        env->CallStaticVoidMethod(cls, method, static_cast<jint>(notificationId));
    });
}
