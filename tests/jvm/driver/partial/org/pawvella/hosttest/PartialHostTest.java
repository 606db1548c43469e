package org.pawvella.hosttest;

import static org.pawvella.hosttest.Checks.check;
import static org.pawvella.hosttest.Checks.expectEquals;
import static org.pawvella.hosttest.Checks.frames;
import static org.pawvella.hosttest.Checks.setting;

import java.nio.file.Path;
import java.util.List;

import org.pawvella.app.CallLog;
import org.pawvella.app.GameAudio;
import org.pawvella.app.GameBridge;
import org.pawvella.app.GameRenderer;
import org.pawvella.app.HostLog;

/**
 * An older host without the analytics class, without hideMore, with a mainScreenFalse of another
 * signature, a message box that throws and sound players that know only music volume: the game
 * skips what it cannot find, logs it (once for each sound method), clears the exception and plays
 * on. Arguments: library path, resource folder.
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

            // The splash started the music and the title its jingle: neither method is there.
            frames(60);
            for (String method : List.of("playBackgroundMusic (Ljava/lang/String;Z)V", "playEffect (Ljava/lang/String;Z)I")) {
                String missing = "2 GameAudioJni: Failed to find static method of " + method + ": not played";
                expectEquals(1L, HostLog.count(missing), "log lines \"" + missing + "\"");
            }
            check(GameAudio.calls().contains("setBackgroundMusicVolume(0.3)"), "the host's music volume was not set: " + GameAudio.calls());
        } finally {
            Checks.removeDirectory(writable);
        }
        System.exit(Checks.finish("PartialHostTest"));
    }
}
