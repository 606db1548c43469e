package org.pawvella.app;

/** The host's bridge class: the game calls SaveImageAndroidJNI, the host calls the natives. */
public final class GameBridge {
    private GameBridge() {}

    public static void SaveImageAndroidJNI(String fileName) {
        CallLog.record("GameBridge", "SaveImageAndroidJNI", fileName);
    }

    public static native void ScaleMyView(String text);
    public static native void isAdColonyAdAvailable();
    public static native void AdColonyVideoShown();
    public static native void saveShareCallback();
}
