package org.pawvella.app;

/**
 * An older host's main activity: it lacks hideMore, and its mainScreenFalse has a different
 * signature (returns nothing), so the game must skip both. It has no analytics class at all.
 */
public class PawvellaActivity extends HostActivity {
    private static final PawvellaActivity instance = new PawvellaActivity();

    public static PawvellaActivity showMore() {
        CallLog.record("PawvellaActivity", "showMore");
        return instance;
    }

    public static void mainScreenFalse() { CallLog.record("PawvellaActivity", "mainScreenFalse"); }

    public static void call_multilang(String languageId) {
        CallLog.record("PawvellaActivity", "call_multilang", languageId);
    }
}
