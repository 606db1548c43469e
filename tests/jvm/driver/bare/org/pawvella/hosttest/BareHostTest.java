package org.pawvella.hosttest;

import static org.pawvella.hosttest.Checks.check;
import static org.pawvella.hosttest.Checks.expectEquals;
import static org.pawvella.hosttest.Checks.frames;

import java.nio.file.Path;

import org.pawvella.app.GameRenderer;
import org.pawvella.app.HostLog;

/**
 * A host with no sound players at all (no GameAudio class) and no analytics or activities: the
 * game says once that it plays silently, and plays on through the splash to the title, which
 * starts the music and the jingle. Arguments: library path, resource folder.
 */
public final class BareHostTest {
    private BareHostTest() {}

    public static void main(String[] args) throws Exception {
        final Path writable = Checks.temporaryDirectory();
        try {
            System.load(Path.of(args[0]).toAbsolutePath().toString());
            GameRenderer.nativeSetPaths(args[1], writable.toString());
            GameRenderer.nativeInit(768, 1024);
            frames(150);
            expectEquals(1L, HostLog.count("2 GameAudioJni: The host has no class org/pawvella/app/GameAudio: the game plays silently"),
                         "log lines for the missing sound players");
            check(HostLog.has("0 GoogleAnalyticsJni: Failed to find static method of sendScreen"),
                  "the game did not reach the title");
        } finally {
            Checks.removeDirectory(writable);
        }
        System.exit(Checks.finish("BareHostTest"));
    }
}
