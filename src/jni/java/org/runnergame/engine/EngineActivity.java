package org.runnergame.engine;

import android.os.Build;
import android.os.Bundle;
import android.provider.Settings;

import org.libsdl.app.SDLActivity;

// The engine's activity: SDL's (which makes the surface and the game's thread, and calls SDL_main in the last
// library it loads), with the game's library, and the device getters the game calls by name (static, from
// the game's thread).
public class EngineActivity extends SDLActivity {
    private static volatile EngineActivity current;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        current = this;
        super.onCreate(savedInstanceState);
    }

    @Override
    protected void onDestroy() {
        super.onDestroy();
        if (current == this) current = null;
    }

    // SDL's libraries, then librunnerbridge.so: the engine and the game, and SDL_main.
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_image", "SDL2_ttf", "SDL2_mixer", "runnerbridge"};
    }

    // The activity the game runs in, while there is one.
    protected static EngineActivity current() { return current; }

    // Who the player is to the servers: Android's id of this app on this device (kept until a factory reset).
    public static String getDeviceID() {
        EngineActivity activity = current;
        if (activity == null) return "";
        String id = Settings.Secure.getString(activity.getContentResolver(), Settings.Secure.ANDROID_ID);
        return id == null ? "" : id;
    }

    // The phone number's CTN would need the phone permission, which this build does not ask for.
    public static long getDeviceCtn() { return 0; }

    public static String getDeviceModel() { return Build.MODEL == null ? "" : Build.MODEL; }

    public static String getOsVersion() { return Build.VERSION.RELEASE == null ? "" : Build.VERSION.RELEASE; }
}
