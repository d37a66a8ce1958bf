// What the host activity calls: JNI_OnLoad, and the native methods of org.runnergame.host.HostActivity. Each
// answer reaches the game on its main thread (JniHost::deliverOnMainThread).
#include "api/ApplicationManager.h"
#include "jni/JniHost.h"
#include "jni/JniStrings.h"

#include <jni.h>

#include <string>

#define HOST_ACTIVITY_NATIVE(name) extern "C" JNIEXPORT void JNICALL Java_org_runnergame_host_HostActivity_##name

namespace {
ApplicationManager* game() {
    return ApplicationManager::getInstance();
}
} // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    JniHost::onLibraryLoaded(vm, env);
    return JNI_VERSION_1_6;
}

HOST_ACTIVITY_NATIVE(onUnityAdsComplete)(JNIEnv*, jobject) {
    JniHost::deliverOnMainThread([] { game()->finishedVideoAD(); });
}

HOST_ACTIVITY_NATIVE(onAdColonyComplete)(JNIEnv*, jobject) {
    JniHost::deliverOnMainThread([] { game()->finishedVideoAD(); });
}

HOST_ACTIVITY_NATIVE(nativeCallBackTextInput)(JNIEnv* env, jobject, jstring text) {
    std::string entered = utf8FromJava(env, text);
    JniHost::deliverOnMainThread([entered] { game()->textInputcallBack(entered); });
}

HOST_ACTIVITY_NATIVE(androidPermissionSuccess)(JNIEnv*, jobject) {
    JniHost::deliverOnMainThread([] { game()->permissionSuccess(); });
}

HOST_ACTIVITY_NATIVE(androidPermissionFailed)(JNIEnv*, jobject) {
    JniHost::deliverOnMainThread([] { game()->permissionFailed(); });
}

HOST_ACTIVITY_NATIVE(finishedGoogleLoginCallback)(JNIEnv*, jobject) {
    JniHost::deliverOnMainThread([] { game()->finishedGoogleLoginCallback(); });
}

HOST_ACTIVITY_NATIVE(finishedGoogleLogOutCallback)(JNIEnv*, jobject) {
    JniHost::deliverOnMainThread([] { game()->finishedGoogleLogOutCallback(); });
}

HOST_ACTIVITY_NATIVE(nativeCloseOfferwallCallBack)(JNIEnv*, jobject) {
    JniHost::deliverOnMainThread([] { game()->closeOfferwallCallBack(); });
}
