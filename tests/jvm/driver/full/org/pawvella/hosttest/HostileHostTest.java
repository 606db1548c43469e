package org.pawvella.hosttest;

import static org.pawvella.hosttest.Checks.check;
import static org.pawvella.hosttest.Checks.expectEquals;
import static org.pawvella.hosttest.Checks.frames;
import static org.pawvella.hosttest.Checks.setting;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.FileTime;
import java.time.Instant;
import java.util.ArrayList;
import java.util.List;

import org.pawvella.app.GameBridge;
import org.pawvella.app.GameRenderer;
import org.pawvella.app.HostLog;

/**
 * A host that breaks the rules, against a returning player's data folder: a callback before the
 * folders are given, folders that are null, frames and folders from two threads at once, a thread
 * flooding the input queue with moves, then with taps, and touches while new surfaces come. Nothing
 * is lost and nothing breaks. Arguments: library path, resource folder. Run from an empty working
 * folder.
 */
public final class HostileHostTest {
    private HostileHostTest() {}

    private static boolean modifiedSince(Path file, FileTime start) {
        try {
            return Files.getLastModifiedTime(file).compareTo(start) >= 0;
        } catch (java.io.IOException e) {
            return true;
        }
    }

    /** What the process holds in memory now (VmRSS), in kB; 0 if it cannot be read. */
    private static long residentKilobytes() {
        try {
            for (String line : Files.readAllLines(Path.of("/proc/self/status")))
                if (line.startsWith("VmRSS:")) return Long.parseLong(line.replaceAll("[^0-9]", ""));
        } catch (java.io.IOException e) {
            // the figure stays 0 and the check passes: nothing to measure with
        }
        return 0;
    }

    public static void main(String[] args) throws Exception {
        final String library = args[0];
        final String resources = args[1];
        final Path workingFolder = Path.of("").toAbsolutePath();
        final FileTime start = FileTime.from(Instant.now().minusSeconds(1));
        final Path writable = Checks.temporaryDirectory();
        try {
            Files.writeString(writable.resolve("settings.json"),
                              "{\"format\":1,\"values\":{\"Completlevel\":{\"int\":3},"
                                  + "\"IsLocalAppLanguage\":{\"bool\":true},\"MyMultiLanguageID\":{\"int\":4}}}\n",
                              StandardCharsets.UTF_8);
            System.load(Path.of(library).toAbsolutePath().toString());

            // Too early, and without folders: nothing is read or written, the ad news waits.
            GameBridge.isAdColonyAdAvailable();
            GameRenderer.nativeSetPaths(null, null);
            GameRenderer.nativeSetPaths(resources, null);
            GameRenderer.nativeSetPaths(resources, "");
            check(HostLog.hasFragment("nativeSetPaths without a writable folder: refused"),
                  "no log line for a missing writable folder");
            GameRenderer.nativeSetPaths(resources, writable.toString());
            GameRenderer.nativeInit(768, 1024);
            frames(2);
            expectEquals("3", setting(writable, "Completlevel"), "the player's progress after launch");
            expectEquals("4", setting(writable, "MyMultiLanguageID"), "the player's language after launch");
            expectEquals("true", setting(writable, "isAdColonyAdAvailable"), "the early ad news");
            try (var written = Files.list(workingFolder)) {
                expectEquals(List.of(), written.filter(file -> modifiedSince(file, start)).toList(),
                             "files written in the working folder");
            }

            // A second thread rendering, and folders given again from another thread, while the
            // rendering thread draws.
            List<Thread> hostile = new ArrayList<>();
            hostile.add(new Thread(() -> {
                for (int i = 0; i < 400; ++i) {
                    if (i % 2 == 0) GameRenderer.nativeRender(1.0 / 60.0);
                    else GameRenderer.nativeRenderWithBufferAge(1.0 / 60.0, 2);
                }
            }, "second-renderer"));
            hostile.add(new Thread(() -> {
                for (int i = 0; i < 400; ++i) GameRenderer.nativeSetPaths(resources, writable.toString());
            }, "paths-again"));
            // A flood of moves from a touch thread: the queue stays bounded and the end arrives.
            hostile.add(new Thread(() -> {
                GameRenderer.nativeTouchesBegin(7, 10, 10);
                int[] id = {7};
                for (int i = 0; i < 100000; ++i)
                    GameRenderer.nativeTouchesMove(id, new float[] {i % 500}, new float[] {20});
                GameRenderer.nativeTouchesEnd(7, 30, 30);
            }, "touch-flood"));
            for (Thread thread : hostile) thread.start();
            while (hostile.stream().anyMatch(Thread::isAlive)) frames(1);
            for (Thread thread : hostile) thread.join();
            frames(2);
            check(HostLog.hasFragment("nativeRender from a thread that is not the rendering thread"),
                  "no log line for frames from a second thread");

            // A touch thread floods taps and cancels while no frame runs (the rendering thread is
            // stalled): the input queue stays bounded.
            final long residentBefore = residentKilobytes();
            Thread taps = new Thread(() -> {
                int[] id = {0};
                float[] at = {10};
                for (int i = 0; i < 1_000_000; ++i) {
                    GameRenderer.nativeTouchesBegin(i, 10, 10);
                    id[0] = i;
                    if (i % 2 == 0)
                        GameRenderer.nativeTouchesEnd(i, 10, 10);
                    else
                        GameRenderer.nativeTouchesCancel(id, at, at);
                }
            }, "tap-flood");
            taps.start();
            taps.join();
            final long grownKilobytes = residentKilobytes() - residentBefore;
            System.out.println("HostileHostTest: a million taps while no frame ran took " + grownKilobytes + " kB");
            frames(2);
            // The address sanitizer keeps freed memory aside for a while, so the figure counts only
            // without it.
            if (System.getenv("ASAN_OPTIONS") == null)
                check(grownKilobytes < 32 * 1024, "the queue of a million taps took " + grownKilobytes + " kB");
            check(HostLog.hasFragment("touches (begun and ended)"), "no log line for the taps dropped");

            // Touches from a touch thread while the rendering thread gives surfaces of two sizes.
            Thread touches = new Thread(() -> {
                for (int i = 0; i < 2000; ++i) {
                    GameRenderer.nativeTouchesBegin(3, 100, 100);
                    GameRenderer.nativeTouchesMove(new int[] {3}, new float[] {110}, new float[] {120});
                    GameRenderer.nativeTouchesEnd(3, 110, 120);
                }
            }, "touches-during-init");
            touches.start();
            for (int i = 0; touches.isAlive() || i < 20; ++i) {
                GameRenderer.nativeInit(i % 2 == 0 ? 384 : 768, i % 2 == 0 ? 512 : 1024);
                frames(1);
            }
            touches.join();
            GameRenderer.nativeInit(768, 1024);
            frames(2);
            expectEquals("3", setting(writable, "Completlevel"), "the player's progress at the end");
        } finally {
            Checks.removeDirectory(writable);
        }
        System.exit(Checks.finish("HostileHostTest"));
    }
}
