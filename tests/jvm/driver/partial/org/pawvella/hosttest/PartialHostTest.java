package org.pawvella.hosttest;

import static org.pawvella.hosttest.Checks.check;
import static org.pawvella.hosttest.Checks.expectEquals;
import static org.pawvella.hosttest.Checks.frames;
import static org.pawvella.hosttest.Checks.setting;

import java.nio.file.Path;
import java.util.List;

import org.pawvella.app.CallLog;
import org.pawvella.app.GameBridge;
import org.pawvella.app.GameRenderer;
import org.pawvella.app.HostLog;

/**
 * An older host without the analytics class, without hideMore, with a mainScreenFalse of another
 * signature and a message box that throws: the game skips what it cannot find, logs it, clears
 * the exception and plays on. Arguments: library path, resource folder.
 */
public final class PartialHostTest {
    private PartialHostTest() {}

    public static void main(String[] args) throws Exception {
        final Path writable = Checks.temporaryDirectory();
        try {
            System.load(Path.of(args[0]).toAbsolutePath().toString());
            GameRenderer.nativeSetPaths(args[1], writable.toString());
            GameRenderer.nativeSetDeviceLanguage("");
            GameRenderer.nativeInit(1080, 1920);
            expectEquals(List.of("PawvellaActivity.call_multilang(10)"), CallLog.texts(), "calls at launch");
            for (String missing : List.of("0 GoogleAnalyticsJni: Failed to find static method of setTrackerWithTrackingId",
                                          "0 demoClassJni: Failed to find static method of hideMore",
                                          "0 demoClassJni: Failed to find static method of mainScreenFalse"))
                check(HostLog.has(missing), "no log line \"" + missing + "\"");

            GameBridge.isAdColonyAdAvailable();
            GameBridge.isAdColonyAdAvailable(); // again, after the host threw the first time
            expectEquals(2, CallLog.texts().size() - 1, "message boxes asked for");
            check(HostLog.hasFragment("showMessageBox threw"), "no log line for the host's exception");
            expectEquals("true", setting(writable, "isAdColonyAdAvailable"), "isAdColonyAdAvailable");
            frames(90);
            expectEquals(1.0f, Checks.floatSetting(writable, "Scale_Ratio"), "Scale_Ratio");
        } finally {
            Checks.removeDirectory(writable);
        }
        System.exit(Checks.finish("PartialHostTest"));
    }
}
