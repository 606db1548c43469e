package org.pawvella.app;

/** Stand-in for the host's base activity: ads and message boxes. */
public class HostActivity {
    public static void showInterstitialAd() { CallLog.record("HostActivity", "showInterstitialAd"); }

    public static void showMessageBox(String title, String text) {
        CallLog.record("HostActivity", "showMessageBox", title, text);
    }
}
