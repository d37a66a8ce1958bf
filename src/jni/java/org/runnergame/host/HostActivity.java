package org.runnergame.host;

import android.app.AlertDialog;
import android.content.ClipData;
import android.content.ClipboardManager;
import android.content.Context;
import android.content.Intent;
import android.net.Uri;
import android.util.Log;
import android.view.View;
import android.widget.EditText;

import org.runnergame.engine.EngineActivity;

// The host activity: what only the phone can do, as static methods the game calls by name and signature from
// its own thread, and the game's native methods the host answers through (registered by the library when it
// loads; they may be called from any thread, the game queues them for its own).
//
// The advertisement networks, the game services' sign-in, analytics and the community boards are SDKs and
// accounts of whoever publishes the game; they are not in this project, so their calls answer as a phone
// without them would: no advertisement can be shown, the sign-in is done at once, events go to the log.
public class HostActivity extends EngineActivity {
    private static final String TAG = "runner";

    private static HostActivity host() {
        EngineActivity activity = current();
        return activity instanceof HostActivity ? (HostActivity) activity : null;
    }

    // On the activity's UI thread, where Android's views and dialogs live.
    private static void onUiThread(Runnable work) {
        HostActivity activity = host();
        if (activity != null) activity.runOnUiThread(work);
    }

    // ---- advertisements ----

    public static void showAdMobAd() {}
    public static boolean isCanShowAdMobAd() { return false; }
    public static void showAdmobVideoAd() {}
    public static boolean isCanShowUnityAd() { return false; }
    public static void showUnityAds() {}
    public static void showBannerAd() {}
    public static void hideBannerAd() {}

    // ---- boards and analytics ----

    public static void showCouponDialog(long memberUID) { Log.i(TAG, "the coupon dialog was asked for"); }
    public static void openNotice(long memberUID) { Log.i(TAG, "the notice board was asked for"); }
    public static void showBoard(String nickname, long memberUID) { Log.i(TAG, "the community board was asked for"); }
    public static void retention(String event) { Log.i(TAG, "event " + event); }

    // ---- the phone's own services ----

    // Only web addresses: the game never opens anything else.
    public static void loadURLOnDeviceBrowser(final String url) {
        if (url == null || !(url.startsWith("https://") || url.startsWith("http://"))) return;
        onUiThread(() -> {
            HostActivity activity = host();
            if (activity != null) activity.startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(url)));
        });
    }

    public static void copyTextClipBoard(final String text) {
        onUiThread(() -> {
            HostActivity activity = host();
            if (activity == null) return;
            ClipboardManager clipboard = (ClipboardManager) activity.getSystemService(Context.CLIPBOARD_SERVICE);
            if (clipboard != null) clipboard.setPrimaryClip(ClipData.newPlainText("runner", text));
        });
    }

    public static void hideNavigation() {
        onUiThread(() -> {
            HostActivity activity = host();
            if (activity == null) return;
            activity.getWindow().getDecorView().setSystemUiVisibility(View.SYSTEM_UI_FLAG_HIDE_NAVIGATION
                | View.SYSTEM_UI_FLAG_FULLSCREEN | View.SYSTEM_UI_FLAG_IMMERSIVE_STICKY);
        });
    }

    // This build needs no runtime permission: the question is always answered yes.
    public static boolean isPermissionSuccess() { return true; }
    public static void checkSelfPermission() { androidPermissionSuccess(); }

    public static void googlePlayServiceSignIn() { finishedGoogleLoginCallback(); }

    // The system's text dialog; OK hands the text to the game, Cancel hands nothing.
    public static void openTextInput(final String title, final String message, final String ok,
                                     final String cancel, boolean flag) {
        onUiThread(() -> {
            HostActivity activity = host();
            if (activity == null) return;
            final EditText field = new EditText(activity);
            field.setSingleLine(true);
            new AlertDialog.Builder(activity)
                .setTitle(title)
                .setMessage(message)
                .setView(field)
                .setPositiveButton(ok, (dialog, which) -> nativeCallBackTextInput(field.getText().toString()))
                .setNegativeButton(cancel, (dialog, which) -> dialog.dismiss())
                .show();
        });
    }

    // Local notifications need a receiver and a channel of the publisher's app; here they are only logged.
    public static void localPush(long delay, String text, int id) { Log.i(TAG, "notification " + id + " in " + delay); }
    public static void cancelPush(int id) { Log.i(TAG, "notification " + id + " cancelled"); }

    // ---- the game's native methods ----

    public static native void onUnityAdsComplete();
    public static native void onAdColonyComplete();
    public static native void nativeCallBackTextInput(String text);
    public static native void androidPermissionSuccess();
    public static native void androidPermissionFailed();
    public static native void finishedGoogleLoginCallback();
    public static native void finishedGoogleLogOutCallback();
    public static native void nativeCloseOfferwallCallBack();
}
