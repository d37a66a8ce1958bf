package org.runnergame.host;

// A host without any of the game's methods; its one method has the right name but the wrong signature.
public class EmptyHost {
    public static int getDeviceID() { return 7; }
    public static void isCanShowAdMobAd(int unused) {}
}
