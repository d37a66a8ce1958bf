#include "jni/JniHost.h"

#include "jni/JniStrings.h"

#include "engine/Director.h"
#include "engine/Scheduler.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace {

std::atomic<JavaVM*> loadedVM{nullptr};
std::atomic<std::thread::id> mainThread{};

// Global references to the classes found when the library was loaded. On Android a thread the game made
// itself sees only the system's classes through FindClass, so the host's classes are looked up while the
// activity's class loader is the one in use, and kept.
std::mutex classesMutex;
std::map<std::string, jclass>& loadedClasses() {
    static std::map<std::string, jclass> classes;
    return classes;
}

JNIEnv* envForThisThread(JavaVM* vm) {
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    if (got != JNI_EDETACHED) return nullptr;
    // Stays attached: the game's main thread calls the host for as long as the process lives.
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    return env;
}

// A local reference to the class, or null (and no exception pending) when there is none.
jclass findClass(JNIEnv* env, const std::string& name) {
    {
        std::lock_guard<std::mutex> lock(classesMutex);
        auto it = loadedClasses().find(name);
        if (it != loadedClasses().end()) return static_cast<jclass>(env->NewLocalRef(it->second));
    }
    jclass cls = env->FindClass(name.c_str());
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
            env->ExceptionClear();
            continue;
        }
        std::lock_guard<std::mutex> lock(classesMutex);
        jclass& kept = loadedClasses()[name];
        if (!kept) kept = static_cast<jclass>(env->NewGlobalRef(cls));
        env->DeleteLocalRef(cls);
    }
}

bool JniHost::install() {
    JavaVM* vm = getLoadedVM();
    if (!vm) return false;
    HostServices::install(std::make_unique<JniHost>(vm));
    return true;
}

JniHost::JniHost(JavaVM* javaVM, std::string host, std::string engine)
    : vm(javaVM), hostClass(std::move(host)), engineClass(std::move(engine)) {
    mainThread.store(std::this_thread::get_id());
}

void JniHost::deliverOnMainThread(std::function<void()> answer) {
    if (std::this_thread::get_id() == mainThread.load()) {
        answer();
        return;
    }
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(answer));
}

bool JniHost::withStatic(const std::string& className, const char* name, const char* signature,
                         const std::function<void(JNIEnv*, jclass, jmethodID)>& body) {
    JNIEnv* env = envForThisThread(vm);
    if (!env || env->PushLocalFrame(kLocalFrame) != 0) {
        if (env) env->ExceptionClear();
        return false;
    }
    bool found = false;
    if (jclass cls = findClass(env, className)) {
        jmethodID method = env->GetStaticMethodID(cls, name, signature);
        if (method) {
            found = true;
            body(env, cls, method);
        }
        // No such method (NoSuchMethodError) or an exception the host threw: either way the call is over.
        if (env->ExceptionCheck()) env->ExceptionClear();
    }
    env->PopLocalFrame(nullptr);
    return found;
}

void JniHost::callVoid(const char* name) {
    withStatic(hostClass, name, "()V",
               [](JNIEnv* env, jclass cls, jmethodID method) { env->CallStaticVoidMethod(cls, method); });
}

bool JniHost::callBoolean(const char* name) {
    bool result = false;
    withStatic(hostClass, name, "()Z", [&](JNIEnv* env, jclass cls, jmethodID method) {
        const jboolean answer = env->CallStaticBooleanMethod(cls, method);
        result = !env->ExceptionCheck() && answer == JNI_TRUE;
    });
    return result;
}

void JniHost::callWithString(const char* name, const std::string& text) {
    withStatic(hostClass, name, "(Ljava/lang/String;)V", [&](JNIEnv* env, jclass cls, jmethodID method) {
        if (jstring argument = newJavaString(env, text)) env->CallStaticVoidMethod(cls, method, argument);
    });
}

std::string JniHost::callEngineString(const char* name) {
    std::string result = kMethodNotFound;
    withStatic(engineClass, name, "()Ljava/lang/String;", [&](JNIEnv* env, jclass cls, jmethodID method) {
        auto answer = static_cast<jstring>(env->CallStaticObjectMethod(cls, method));
        result = env->ExceptionCheck() ? std::string() : utf8FromJava(env, answer);
    });
    return result;
}

int64_t JniHost::getDeviceCtn() {
    int64_t result = 0;
    withStatic(engineClass, "getDeviceCtn", "()J", [&](JNIEnv* env, jclass cls, jmethodID method) {
        const jlong answer = env->CallStaticLongMethod(cls, method);
        result = env->ExceptionCheck() ? 0 : static_cast<int64_t>(answer);
    });
    return result;
}

void JniHost::showCouponDialog(int64_t memberUID) {
    withStatic(hostClass, "showCouponDialog", "(J)V", [&](JNIEnv* env, jclass cls, jmethodID method) {
        env->CallStaticVoidMethod(cls, method, static_cast<jlong>(memberUID));
    });
}

void JniHost::openNotice(int64_t memberUID) {
    withStatic(hostClass, "openNotice", "(J)V", [&](JNIEnv* env, jclass cls, jmethodID method) {
        env->CallStaticVoidMethod(cls, method, static_cast<jlong>(memberUID));
    });
}

void JniHost::showBoard(const std::string& nickname, int64_t memberUID) {
    withStatic(hostClass, "showBoard", "(Ljava/lang/String;J)V", [&](JNIEnv* env, jclass cls, jmethodID method) {
        if (jstring name = newJavaString(env, nickname))
            env->CallStaticVoidMethod(cls, method, name, static_cast<jlong>(memberUID));
    });
}

void JniHost::openTextInput(const std::string& title, const std::string& message, const std::string& okLabel,
                            const std::string& cancelLabel, bool flag) {
    withStatic(
        hostClass, "openTextInput", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)V",
        [&](JNIEnv* env, jclass cls, jmethodID method) {
            // Each only after the one before it worked: a failed one leaves an exception pending, and
            // no further JNI call may be made then.
            jstring a = newJavaString(env, title);
            jstring b = a ? newJavaString(env, message) : nullptr;
            jstring c = b ? newJavaString(env, okLabel) : nullptr;
            jstring d = c ? newJavaString(env, cancelLabel) : nullptr;
            if (d)
                env->CallStaticVoidMethod(cls, method, a, b, c, d, static_cast<jboolean>(flag ? JNI_TRUE : JNI_FALSE));
        });
}

void JniHost::localPush(int64_t delay, const std::string& text, int32_t notificationId) {
    withStatic(hostClass, "localPush", "(JLjava/lang/String;I)V", [&](JNIEnv* env, jclass cls, jmethodID method) {
        if (jstring message = newJavaString(env, text))
            env->CallStaticVoidMethod(cls, method, static_cast<jlong>(delay), message,
                                      static_cast<jint>(notificationId));
    });
}

void JniHost::cancelPush(int32_t notificationId) {
    withStatic(hostClass, "cancelPush", "(I)V", [&](JNIEnv* env, jclass cls, jmethodID method) {
        env->CallStaticVoidMethod(cls, method, static_cast<jint>(notificationId));
    });
}
