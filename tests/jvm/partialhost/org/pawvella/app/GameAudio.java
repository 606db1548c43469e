package org.pawvella.app;

import java.util.ArrayList;
import java.util.List;

/**
 * An older host's sound players: music only, with a playBackgroundMusic of another signature (no
 * loop flag), and no effects at all. The game must log each missing method once and play on.
 */
public final class GameAudio {
    private GameAudio() {}

    private static final List<String> calls = new ArrayList<>();

    public static synchronized void playBackgroundMusic(String file) { calls.add("playBackgroundMusic(" + file + ")"); }

    public static synchronized void setBackgroundMusicVolume(float volume) {
        calls.add("setBackgroundMusicVolume(" + volume + ")");
    }

    public static synchronized List<String> calls() { return new ArrayList<>(calls); }
}
