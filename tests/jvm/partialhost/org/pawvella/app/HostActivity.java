package org.pawvella.app;

/** An older host's base activity: no full-screen ads, and a message box that fails. */
public class HostActivity {
    public static void showMessageBox(String title, String text) {
        CallLog.record("HostActivity", "showMessageBox", title, text);
        throw new IllegalStateException("no window for a message box");
    }
}
