package org.pawvella.hosttest;

import static org.pawvella.hosttest.Checks.check;
import static org.pawvella.hosttest.Checks.expectEquals;
import static org.pawvella.hosttest.Checks.floatSetting;
import static org.pawvella.hosttest.Checks.frames;
import static org.pawvella.hosttest.Checks.setting;

import java.nio.file.Path;
import java.util.List;

import org.pawvella.app.CallLog;
import org.pawvella.app.GameAudio;
import org.pawvella.app.GameBridge;
import org.pawvella.app.GameRenderer;
import org.pawvella.app.HostLog;
import org.pawvella.app.PawvellaActivity;

/**
 * A host with all four classes drives the game library as the mobile application would: load,
 * native init, frames, touches, the back key, pause and resume, a re-created surface, and every
 * callback, some from another thread. Arguments: library path, resource folder, tracking id.
 */
public final class HostTest {
    private HostTest() {}

    public static void main(String[] args) throws Exception {
        final String library = args[0];
        final String resources = args[1];
        final String trackingId = args[2];
        final Thread renderThread = Thread.currentThread();
        final Path writable = Checks.temporaryDirectory();
        try {
            System.load(Path.of(library).toAbsolutePath().toString());
            GameRenderer.nativeSetPaths(resources, writable.toString());
            GameRenderer.nativeSetDeviceLanguage("fr");
            check(CallLog.texts().isEmpty(), "the host is called before native init");

            // Launch: tracker, language, then the splash hides the promotion.
            GameRenderer.nativeInit(768, 1024);
            expectEquals(List.of("Analytics.setTrackerWithTrackingId(" + trackingId + ")",
                                 "PawvellaActivity.call_multilang(1)", "PawvellaActivity.hideMore()",
                                 "PawvellaActivity.mainScreenFalse()"),
                         CallLog.texts(), "calls at launch");
            expectEquals(1.0f, floatSetting(writable, "Scale_Ratio"), "Scale_Ratio after launch");
            expectEquals("true", setting(writable, "Ad_Gravity_Bottom"), "Ad_Gravity_Bottom after launch");

            // Touches and the back key during the splash are taken without effect.
            frames(10);
            GameRenderer.nativeTouchesBegin(0, 100, 100);
            GameRenderer.nativeTouchesMove(new int[] {0}, new float[] {120}, new float[] {130});
            GameRenderer.nativeTouchesEnd(0, 120, 130);
            GameRenderer.nativeTouchesBegin(1, 300, 300);
            GameRenderer.nativeTouchesCancel(new int[] {1}, new float[] {300}, new float[] {300});
            GameRenderer.nativeTouchesMove(new int[] {0, 1}, new float[] {1}, new float[] {1}); // mismatched
            GameRenderer.nativeKeyBack();
            frames(2);
            CallLog.clear();

            // A callback on the rendering thread acts at once.
            GameBridge.isAdColonyAdAvailable();
            expectEquals(List.of("HostActivity.showMessageBox(AdColony ad Available, AdColony ad Available)"),
                         CallLog.texts(), "message box for an available ad");
            expectEquals("true", setting(writable, "isAdColonyAdAvailable"), "isAdColonyAdAvailable after the ad");

            // Callbacks from another thread wait for the rendering thread's next frame.
            Thread other = new Thread(() -> {
                GameBridge.AdColonyVideoShown();
                GameBridge.ScaleMyView("89");
            }, "host-ui");
            other.start();
            other.join();
            expectEquals(1, CallLog.texts().size(), "a callback from another thread acted before the next frame");
            expectEquals("true", setting(writable, "isAdColonyAdAvailable"), "setting changed off the game thread");
            frames(1);
            expectEquals(List.of("HostActivity.showMessageBox(AdColony ad Available, AdColony ad Available)",
                                 "HostActivity.showMessageBox(AdColony Video Compelte, AdColony Video Compelte)"),
                         CallLog.texts(), "message boxes");
            expectEquals("false", setting(writable, "isAdColonyAdAvailable"), "isAdColonyAdAvailable after the video");
            expectEquals(0.9f, floatSetting(writable, "Scale_Ratio"), "Scale_Ratio after host value 89");
            check(HostLog.hasFragment("89 View Scale"), "no \"89 View Scale\" line");

            // A scale text that is not a number changes nothing.
            GameBridge.ScaleMyView("full");
            GameBridge.ScaleMyView(null);
            frames(31);
            expectEquals(0.9f, floatSetting(writable, "Scale_Ratio"), "Scale_Ratio after a text that is no number");
            check(HostLog.hasFragment("is not a number"), "no log line for the text that is no number");

            CallLog.clear();
            GameBridge.saveShareCallback();
            frames(1);
            expectEquals(List.of(), CallLog.texts(), "calls after saveShareCallback");

            // Away and back, then the surface is re-created: no second launch. The host's music
            // falls silent in the background and comes back at the title's volume.
            GameAudio.clear();
            GameRenderer.nativeOnPause();
            frames(120);
            GameRenderer.nativeOnResume();
            expectEquals(List.of(new GameAudio.Call("setBackgroundMusicVolume", null, false, 0.0f, 0),
                                 new GameAudio.Call("setBackgroundMusicVolume", null, false, 0.3f, 0)),
                         GameAudio.calls(), "sound requests going to the background and back");
            GameRenderer.nativeInit(768, 1024);
            frames(1);
            expectEquals(List.of(), CallLog.texts(), "calls after a re-created surface");
            check(HostLog.hasFragment("event_come_to_foreground"), "no event_come_to_foreground");

            // A host that asks for a frame or a native init from within a call of the game's (the
            // title calls call_multilang as it is built, in a frame) is refused; the game goes on.
            PawvellaActivity.duringCallMultilang = () -> {
                GameRenderer.nativeRender(1.0 / 60.0);
                GameRenderer.nativeInit(768, 1024);
            };

            // The splash hands over to the title once its second (not counting the pause) is up: the
            // title tells the host it is showing.
            frames(5);
            check(!CallLog.texts().contains("PawvellaActivity.mainScreenTrue()"), "the splash ended early");
            frames(25);
            check(CallLog.texts().contains("PawvellaActivity.mainScreenTrue()"), "the splash did not hand over");
            check(CallLog.texts().contains("Analytics.sendScreen(Pawvella_mainScreen_nail)"), "no sendScreen for the title");
            PawvellaActivity.duringCallMultilang = null;
            check(HostLog.hasFragment("nativeRender called from within another call into the game"),
                  "no log line for a frame asked for from within call_multilang");
            check(HostLog.hasFragment("nativeInit called from within another call into the game"),
                  "no log line for a native init asked for from within call_multilang");
            check(GameAudio.calls().contains(new GameAudio.Call("playBackgroundMusic", "MAIN SCREEN.mp3", true, 0, 0)),
                  "the host was not asked for the title music: " + GameAudio.calls());

            // The same news again and again, from the rendering thread and from another: the first
            // is stored, the rest write nothing.
            GameBridge.isAdColonyAdAvailable();
            GameBridge.ScaleMyView("50");
            frames(31); // the squeeze is over
            final Checks.FileVersion stored = Checks.settingsFileVersion(writable);
            Thread news = new Thread(() -> {
                for (int i = 0; i < 100; ++i) {
                    GameBridge.isAdColonyAdAvailable();
                    GameBridge.ScaleMyView("50");
                }
            }, "host-news");
            news.start();
            for (int i = 0; i < 100; ++i) {
                GameBridge.isAdColonyAdAvailable();
                GameBridge.ScaleMyView("50");
                if (i % 10 == 0) frames(1);
            }
            news.join();
            frames(31);
            expectEquals(stored, Checks.settingsFileVersion(writable), "the settings file after the same news again");
            expectEquals("true", setting(writable, "isAdColonyAdAvailable"), "isAdColonyAdAvailable after the news");
            expectEquals(0.51f, floatSetting(writable, "Scale_Ratio"), "Scale_Ratio after host value 50");

            for (CallLog.Call call : CallLog.calls())
                check(call.thread == renderThread, call.text + " arrived on thread " + call.thread.getName());
            check(!HostLog.hasFragment("Failed to find"), "a method of the full host was not found");
            check(!HostLog.hasFragment("threw"), "a host method threw");
        } finally {
            Checks.removeDirectory(writable);
        }
        System.exit(Checks.finish("HostTest"));
    }
}
