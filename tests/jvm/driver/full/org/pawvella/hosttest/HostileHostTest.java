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
 * folders are given, folders that are null, frames and folders from two threads at once, and a
 * thread flooding the input queue. Nothing is lost and nothing breaks. Arguments: library path,
 * resource folder. Run from an empty working folder.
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
                for (int i = 0; i < 400; ++i) GameRenderer.nativeRender(1.0 / 60.0);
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
            expectEquals("3", setting(writable, "Completlevel"), "the player's progress at the end");
        } finally {
            Checks.removeDirectory(writable);
        }
        System.exit(Checks.finish("HostileHostTest"));
    }
}
