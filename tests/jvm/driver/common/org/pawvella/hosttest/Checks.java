package org.pawvella.hosttest;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.FileTime;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.Objects;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;

import org.pawvella.app.CallLog;
import org.pawvella.app.GameRenderer;
import org.pawvella.app.HostLog;

/** What both host tests share: checks that collect failures, frames, and the settings file. */
final class Checks {
    private Checks() {}

    static final List<String> failures = new ArrayList<>();

    static void check(boolean ok, String what) {
        if (!ok) failures.add(what);
    }

    static void expectEquals(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual))
            failures.add(what + "\n    expected: " + expected + "\n    actual:   " + actual);
    }

    static void frames(int count) {
        for (int i = 0; i < count; ++i) GameRenderer.nativeRender(1.0 / 60.0);
    }

    /**
     * The value of a stored setting as the settings file writes it ({"key": {"bool": true}}), or null
     * when it is not there.
     */
    static String setting(Path writableDir, String key) {
        String text;
        try {
            text = Files.readString(writableDir.resolve("settings.json"), StandardCharsets.UTF_8);
        } catch (IOException e) {
            return null;
        }
        Matcher m = Pattern.compile("\"" + Pattern.quote(key) + "\"\\s*:\\s*\\{\\s*\"(?:bool|int|float)\"\\s*:\\s*([^,}\\s]+)").matcher(text);
        return m.find() ? m.group(1) : null;
    }

    /** One write of a file: every write makes a new file (written aside, then renamed over the old). */
    record FileVersion(Object inode, FileTime modified) {}

    static FileVersion settingsFileVersion(Path writableDir) {
        Path file = writableDir.resolve("settings.json");
        try {
            return new FileVersion(Files.getAttribute(file, "unix:ino"), Files.getLastModifiedTime(file));
        } catch (IOException e) {
            return null;
        }
    }

    static float floatSetting(Path writableDir, String key) {
        String value = setting(writableDir, key);
        return value == null ? Float.NaN : (float) Double.parseDouble(value);
    }

    static Path temporaryDirectory() throws IOException { return Files.createTempDirectory("pawvella-jvm-"); }

    static void removeDirectory(Path dir) throws IOException {
        try (Stream<Path> paths = Files.walk(dir)) {
            for (Path path : paths.sorted(Comparator.reverseOrder()).toList()) Files.deleteIfExists(path);
        }
    }

    /** Prints the outcome; the exit status tells CTest. */
    static int finish(String name) {
        if (failures.isEmpty()) {
            System.out.println(name + ": all host checks passed");
            return 0;
        }
        System.out.println(name + ": " + failures.size() + " host check(s) failed:");
        for (String failure : failures) System.out.println("  - " + failure);
        System.out.println("Calls the host received:");
        for (String call : CallLog.texts()) System.out.println("    " + call);
        System.out.println("Log lines the host received:");
        for (String line : HostLog.lines()) System.out.println("    " + line);
        return 1;
    }
}
