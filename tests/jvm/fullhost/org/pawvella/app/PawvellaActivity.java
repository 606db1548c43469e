package org.pawvella.app;

/** Stand-in for the host's main activity: promotion and the language. */
public class PawvellaActivity extends HostActivity {
    private static final PawvellaActivity instance = new PawvellaActivity();

    public static PawvellaActivity showMore() { return record("showMore"); }
    public static PawvellaActivity hideMore() { return record("hideMore"); }
    public static PawvellaActivity mainScreenTrue() { return record("mainScreenTrue"); }
    public static PawvellaActivity mainScreenFalse() { return record("mainScreenFalse"); }
    public static PawvellaActivity getInstance() { return record("getInstance"); }

    /** What a host does from within call_multilang, if anything (a test of a host that calls back in). */
    public static volatile Runnable duringCallMultilang;

    public static void call_multilang(String languageId) {
        CallLog.record("PawvellaActivity", "call_multilang", languageId);
        Runnable reentry = duringCallMultilang;
        if (reentry != null) reentry.run();
    }

    private static PawvellaActivity record(String method) {
        CallLog.record("PawvellaActivity", method);
        return instance;
    }
}
