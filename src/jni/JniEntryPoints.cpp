// What the host activity calls: JNI_OnLoad, and the native methods of org.runnergame.host.HostActivity
// (static on the Java side), registered from one table. Each answer reaches the game on its main thread
// (JniHost::deliverOnMainThread).
#include "jni/JniEntryPoints.h"

#include "api/ApplicationManager.h"
#include "jni/JniHost.h"
#include "jni/JniStrings.h"

#include <jni.h>

#include <iterator>
#include <string>

namespace {

ApplicationManager* game() {
    return ApplicationManager::getInstance();
}

void JNICALL onUnityAdsComplete(JNIEnv*, jclass) {
    JniHost::deliverOnMainThread([] { game()->finishedVideoAD(); });
}

void JNICALL onAdColonyComplete(JNIEnv*, jclass) {
    JniHost::deliverOnMainThread([] { game()->finishedVideoAD(); });
}

void JNICALL nativeCallBackTextInput(JNIEnv* env, jclass, jstring text) {
    std::string entered = utf8FromJava(env, text);
    JniHost::deliverOnMainThread([entered] { game()->textInputcallBack(entered); });
}

void JNICALL androidPermissionSuccess(JNIEnv*, jclass) {
    JniHost::deliverOnMainThread([] { game()->permissionSuccess(); });
}

void JNICALL androidPermissionFailed(JNIEnv*, jclass) {
    JniHost::deliverOnMainThread([] { game()->permissionFailed(); });
}

void JNICALL finishedGoogleLoginCallback(JNIEnv*, jclass) {
    JniHost::deliverOnMainThread([] { game()->finishedGoogleLoginCallback(); });
}

void JNICALL finishedGoogleLogOutCallback(JNIEnv*, jclass) {
    JniHost::deliverOnMainThread([] { game()->finishedGoogleLogOutCallback(); });
}

void JNICALL nativeCloseOfferwallCallBack(JNIEnv*, jclass) {
    JniHost::deliverOnMainThread([] { game()->closeOfferwallCallBack(); });
}

struct Entry {
    HostNativeMethod method;
    void* function;
};

const Entry kNatives[] = {
    {{"onUnityAdsComplete", "()V"}, reinterpret_cast<void*>(&onUnityAdsComplete)},
    {{"onAdColonyComplete", "()V"}, reinterpret_cast<void*>(&onAdColonyComplete)},
    {{"nativeCallBackTextInput", "(Ljava/lang/String;)V"}, reinterpret_cast<void*>(&nativeCallBackTextInput)},
    {{"androidPermissionSuccess", "()V"}, reinterpret_cast<void*>(&androidPermissionSuccess)},
    {{"androidPermissionFailed", "()V"}, reinterpret_cast<void*>(&androidPermissionFailed)},
    {{"finishedGoogleLoginCallback", "()V"}, reinterpret_cast<void*>(&finishedGoogleLoginCallback)},
    {{"finishedGoogleLogOutCallback", "()V"}, reinterpret_cast<void*>(&finishedGoogleLogOutCallback)},
    {{"nativeCloseOfferwallCallBack", "()V"}, reinterpret_cast<void*>(&nativeCloseOfferwallCallBack)},
};

// On the host activity class when it is there (a program of its own loading the library has none). A class
// that lacks one of the methods fails the load: the host and the game were built apart and would not meet.
bool registerHostNatives(JNIEnv* env) {
    jclass host = env->FindClass(JniHost::kHostActivityClass);
    if (!host) {
        env->ExceptionClear();
        return true;
    }
    JNINativeMethod methods[std::size(kNatives)];
    for (size_t i = 0; i < std::size(kNatives); ++i)
        methods[i] = {const_cast<char*>(kNatives[i].method.name), const_cast<char*>(kNatives[i].method.signature),
                      kNatives[i].function};
    const bool registered = env->RegisterNatives(host, methods, static_cast<jint>(std::size(kNatives))) == JNI_OK;
    env->DeleteLocalRef(host);
    return registered;
}

} // namespace

const std::vector<HostNativeMethod>& hostNativeMethods() {
    static const std::vector<HostNativeMethod> all = [] {
        std::vector<HostNativeMethod> methods;
        for (const Entry& e : kNatives) methods.push_back(e.method);
        return methods;
    }();
    return all;
}

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    JniHost::onLibraryLoaded(vm, env);
    // The pending NoSuchMethodError says which method the class lacks.
    if (!registerHostNatives(env)) return JNI_ERR;
    return JNI_VERSION_1_6;
}
