package org.pawvella.app;

import java.util.ArrayList;
import java.util.List;

/**
 * Stand-in for the host's sound players: records every request the game makes. Effect ids are the
 * host's own (from 5001, in steps of 7), unlike the game's, so a game that stops an effect by its
 * own id instead of the host's is caught.
 */
public final class GameAudio {
    private GameAudio() {}

    /** One request: the method, the file (or null), the loop flag, the volume and the effect id. */
    public record Call(String method, String file, boolean loop, float volume, int id) {}

    private static final List<Call> calls = new ArrayList<>();
    private static int nextEffectId = 5001;

    public static synchronized void playBackgroundMusic(String file, boolean loop) {
        calls.add(new Call("playBackgroundMusic", file, loop, 0, 0));
    }

    public static synchronized void stopBackgroundMusic() { calls.add(new Call("stopBackgroundMusic", null, false, 0, 0)); }

    public static synchronized void setBackgroundMusicVolume(float volume) {
        calls.add(new Call("setBackgroundMusicVolume", null, false, volume, 0));
    }

    public static synchronized int playEffect(String file, boolean loop) {
        int id = nextEffectId;
        nextEffectId += 7;
        calls.add(new Call("playEffect", file, loop, 0, id));
        return id;
    }

    public static synchronized void stopEffect(int id) { calls.add(new Call("stopEffect", null, false, 0, id)); }

    public static synchronized void stopAllEffects() { calls.add(new Call("stopAllEffects", null, false, 0, 0)); }

    public static synchronized void pauseAll() { calls.add(new Call("pauseAll", null, false, 0, 0)); }

    public static synchronized void resumeAll() { calls.add(new Call("resumeAll", null, false, 0, 0)); }

    public static synchronized List<Call> calls() { return new ArrayList<>(calls); }

    public static synchronized void clear() { calls.clear(); }
}
