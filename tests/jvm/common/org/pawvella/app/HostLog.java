package org.pawvella.app;

import java.util.ArrayList;
import java.util.List;

/** Where the game's log lines go on this host (level 0 debug, 1 info, 2 warning, 3 error). */
public final class HostLog {
    private HostLog() {}

    private static final List<String> lines = new ArrayList<>();

    public static synchronized void write(int level, String tag, String message) {
        lines.add(level + " " + tag + ": " + message);
    }

    public static synchronized List<String> lines() { return new ArrayList<>(lines); }

    public static synchronized boolean has(String line) { return lines.contains(line); }

    public static synchronized long count(String line) { return lines.stream().filter(line::equals).count(); }

    public static synchronized boolean hasFragment(String fragment) {
        for (String line : lines)
            if (line.contains(fragment)) return true;
        return false;
    }
}
