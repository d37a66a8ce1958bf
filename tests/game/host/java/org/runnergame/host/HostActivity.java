package org.runnergame.host;

import java.util.ArrayList;
import java.util.List;

// A stand-in for the real host activity: it records every call the game makes, answers the questions as
// the test sets them, and calls the game's native methods back on request.
public class HostActivity {
    private static final List<String> calls = new ArrayList<>();
    public static boolean canShowAdMob = false;
    public static boolean canShowUnity = false;
    public static boolean permissionGranted = false;

    // Every call records itself and then throws, as a broken host would.
    public static boolean failCalls = false;

    private static synchronized void record(String call) {
        calls.add(call);
        if (failCalls) throw new IllegalStateException("host failure in " + call);
    }

    public static synchronized String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static void setAnswers(boolean adMob, boolean unity, boolean permission, boolean fail) {
        canShowAdMob = adMob;
        canShowUnity = unity;
        permissionGranted = permission;
        failCalls = fail;
    }

    public static void loadBridge() { System.loadLibrary("runnerbridge"); }

    // The game's calls.
    public static void showAdMobAd() { record("showAdMobAd()"); }
    public static boolean isCanShowAdMobAd() { record("isCanShowAdMobAd()"); return canShowAdMob; }
    public static void showAdmobVideoAd() { record("showAdmobVideoAd()"); }
    public static boolean isCanShowUnityAd() { record("isCanShowUnityAd()"); return canShowUnity; }
    public static void showUnityAds() { record("showUnityAds()"); }
    public static void showBannerAd() { record("showBannerAd()"); }
    public static void hideBannerAd() { record("hideBannerAd()"); }
    public static void showCouponDialog(long memberUID) { record("showCouponDialog(" + memberUID + ")"); }
    public static void openNotice(long memberUID) { record("openNotice(" + memberUID + ")"); }
    public static void showBoard(String nickname, long memberUID) { record("showBoard(" + nickname + "," + memberUID + ")"); }
    public static void retention(String event) { record("retention(" + event + ")"); }
    public static void loadURLOnDeviceBrowser(String url) { record("loadURLOnDeviceBrowser(" + url + ")"); }
    public static void copyTextClipBoard(String text) { record("copyTextClipBoard(" + text + ")"); }
    public static void hideNavigation() { record("hideNavigation()"); }
    public static boolean isPermissionSuccess() { record("isPermissionSuccess()"); return permissionGranted; }
    public static void checkSelfPermission() { record("checkSelfPermission()"); }
    public static void googlePlayServiceSignIn() { record("googlePlayServiceSignIn()"); }
    public static void openTextInput(String title, String message, String ok, String cancel, boolean flag) {
        record("openTextInput(" + title + "," + message + "," + ok + "," + cancel + "," + flag + ")");
    }
    public static void localPush(long delay, String text, int id) { record("localPush(" + delay + "," + text + "," + id + ")"); }
    public static void cancelPush(int id) { record("cancelPush(" + id + ")"); }

    // The game's native methods.
    public static native void onUnityAdsComplete();
    public static native void onAdColonyComplete();
    public static native void nativeCallBackTextInput(String text);
    public static native void androidPermissionSuccess();
    public static native void androidPermissionFailed();
    public static native void finishedGoogleLoginCallback();
    public static native void finishedGoogleLogOutCallback();
    public static native void nativeCloseOfferwallCallBack();

    // Calls one native method by name, with `text` for the text answer.
    public static void report(String name, String text) {
        switch (name) {
            case "onUnityAdsComplete": onUnityAdsComplete(); break;
            case "onAdColonyComplete": onAdColonyComplete(); break;
            case "nativeCallBackTextInput": nativeCallBackTextInput(text); break;
            case "androidPermissionSuccess": androidPermissionSuccess(); break;
            case "androidPermissionFailed": androidPermissionFailed(); break;
            case "finishedGoogleLoginCallback": finishedGoogleLoginCallback(); break;
            case "finishedGoogleLogOutCallback": finishedGoogleLogOutCallback(); break;
            case "nativeCloseOfferwallCallBack": nativeCloseOfferwallCallBack(); break;
            default: throw new IllegalArgumentException(name);
        }
    }

    // The same from a thread of the host's own, as SDK callbacks come; returns once that thread is done.
    public static void reportFromThread(String name, String text) throws InterruptedException {
        Thread thread = new Thread(() -> report(name, text));
        thread.start();
        thread.join();
    }
}
