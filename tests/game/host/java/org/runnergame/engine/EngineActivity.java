package org.runnergame.engine;

// A stand-in for the engine's activity: the device getters.
public class EngineActivity {
    public static String getDeviceID() { return "기기-\uD83C\uDFC3-0042"; }
    public static long getDeviceCtn() { return 1234567890123L; }
    public static String getDeviceModel() { return "테스트폰 X"; }
    public static String getOsVersion() { return "14"; }
}
