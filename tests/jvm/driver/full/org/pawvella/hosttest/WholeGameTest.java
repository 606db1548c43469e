package org.pawvella.hosttest;

import static org.pawvella.hosttest.Checks.check;
import static org.pawvella.hosttest.Checks.expectEquals;
import static org.pawvella.hosttest.Checks.setting;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

import org.pawvella.app.CallLog;
import org.pawvella.app.GameAudio;
import org.pawvella.app.GameRenderer;
import org.pawvella.app.HostLog;

/**
 * What a phone shows and plays, from the launch to phase 4. On an OpenGL ES 2 surface, through the
 * library's entry points only, the host replays the desktop autoplay's play script frame for frame
 * (same seed, language and size, 1/60 s frames, a fresh data folder): the splash, the title, the
 * level screen, the four phases each finished and the title again. At every milestone it reads its
 * surface back and compares it with the desktop's headless picture of the same moment. Twice the
 * system takes the surface away (the app goes to the background) and gives a new one, just before
 * a milestone, so the first frame on the new surface is compared too. On the title it shares the
 * picture, drawn off-screen by the same renderer, and at the end it checks what the host was asked
 * to play. Arguments: game library, surface library, resource folder, the desktop's reference folder
 * (play script and pictures), random seed, folder for the frames of a failed comparison.
 */
public final class WholeGameTest {
    private WholeGameTest() {}

    static final int WIDTH = 768;
    static final int HEIGHT = 1024;
    // The milestones just before which the surface is lost and re-created.
    static final Set<String> SURFACE_LOST_BEFORE = Set.of("phase1-ointment", "phase4");
    // The surface presents three buffers in turn, and the host gives each frame its buffer's age,
    // so the play is drawn only where it changed (a buffer holds the frame of three frames ago).
    static final int BUFFERS = 3;

    record Touch(String phase, int finger, float x, float y) {}

    record Milestone(int frame, String name, String picture) {}

    /** The desktop autoplay's play script: touches by the frame that delivers them, and milestones. */
    static final class PlayScript {
        final Map<Integer, List<Touch>> touches = new HashMap<>();
        final List<Milestone> milestones = new ArrayList<>();

        static PlayScript read(Path file) throws IOException {
            PlayScript script = new PlayScript();
            for (String line : Files.readAllLines(file)) {
                if (line.isBlank() || line.startsWith("#")) continue;
                String[] f = line.trim().split(" ");
                if (f[0].equals("touch") && f.length == 6) {
                    script.touches.computeIfAbsent(Integer.parseInt(f[1]), k -> new ArrayList<>())
                        .add(new Touch(f[2], Integer.parseInt(f[3]), Float.parseFloat(f[4]), Float.parseFloat(f[5])));
                } else if (f[0].equals("milestone") && f.length == 4) {
                    script.milestones.add(new Milestone(Integer.parseInt(f[1]), f[2], f[3]));
                } else {
                    throw new IOException("not a play script line: " + line);
                }
            }
            return script;
        }
    }

    private static int framesDrawn = 0;

    /** One frame as the host runs it: the touches the player made since the last one, then the frame. */
    static void nextFrame(PlayScript script) {
        ++framesDrawn;
        for (Touch t : script.touches.getOrDefault(framesDrawn, List.of())) {
            int[] ids = {t.finger()};
            float[] xs = {t.x()};
            float[] ys = {t.y()};
            switch (t.phase()) {
            case "began" -> GameRenderer.nativeTouchesBegin(t.finger(), t.x(), t.y());
            case "moved" -> GameRenderer.nativeTouchesMove(ids, xs, ys);
            case "ended" -> GameRenderer.nativeTouchesEnd(t.finger(), t.x(), t.y());
            case "cancelled" -> GameRenderer.nativeTouchesCancel(ids, xs, ys);
            default -> throw new IllegalArgumentException("touch phase " + t.phase());
            }
        }
        agedFrame(1.0 / 60.0);
    }

    /** A frame on the next buffer of the surface, with that buffer's age. */
    static void agedFrame(double seconds) {
        GameRenderer.nativeRenderWithBufferAge(seconds, TestSurface.nextBuffer());
    }

    /** The app goes to the background and comes back: its surface and context are new. */
    static boolean loseSurface() {
        int volumeCalls = count("setBackgroundMusicVolume");
        GameRenderer.nativeOnPause();
        TestSurface.destroy();
        if (!TestSurface.create(WIDTH, HEIGHT)) return false;
        TestSurface.useBuffers(BUFFERS);
        GameRenderer.nativeInit(WIDTH, HEIGHT);
        GameRenderer.nativeOnResume();
        List<GameAudio.Call> volumes = GameAudio.calls().stream().filter(c -> c.method().equals("setBackgroundMusicVolume")).toList();
        List<Float> latest = volumes.subList(volumeCalls, volumes.size()).stream().map(GameAudio.Call::volume).toList();
        expectEquals(List.of(0.0f, 0.3f), latest, "music volume going to the background and back");
        return true;
    }

    static int count(String method) {
        return (int) GameAudio.calls().stream().filter(c -> c.method().equals(method)).count();
    }

    public static void main(String[] args) throws Exception {
        final Path resources = Path.of(args[2]);
        final Path reference = Path.of(args[3]);
        final int seed = Integer.parseInt(args[4]);
        final Path failedFrames = Path.of(args[5]);
        final Path writable = Checks.temporaryDirectory();
        if (Files.isDirectory(failedFrames)) Checks.removeDirectory(failedFrames); // from an earlier run
        try {
            System.load(Path.of(args[0]).toAbsolutePath().toString());
            TestSurface.load(args[1]);
            if (!TestSurface.create(WIDTH, HEIGHT)) {
                check(false, "no OpenGL ES 2 surface (Mesa's surfaceless EGL): see the log above");
                System.exit(Checks.finish("WholeGameTest"));
            }
            TestSurface.useBuffers(BUFFERS);
            PlayScript script = PlayScript.read(reference.resolve("play.txt"));

            GameRenderer.nativeSetPaths(resources.toString(), writable.toString());
            GameRenderer.nativeSetDeviceLanguage("en");
            GameRenderer.nativeSetRandomSeed(seed);
            GameRenderer.nativeInit(WIDTH, HEIGHT);

            Set<String> compared = new HashSet<>();
            for (Milestone milestone : script.milestones) {
                while (framesDrawn < milestone.frame() - 1) nextFrame(script);
                final boolean newSurface = SURFACE_LOST_BEFORE.contains(milestone.name());
                if (newSurface && !loseSurface()) {
                    check(false, "no new surface before " + milestone.name());
                    break;
                }
                nextFrame(script);
                if (!milestone.picture().equals("-")) {
                    Path picture = reference.resolve(milestone.picture());
                    int[] frame = TestSurface.readPixels();
                    int[] expected = Pictures.read(picture, WIDTH, HEIGHT);
                    Pictures.compare(milestone.name() + (newSurface ? " (first frame on a new surface)" : ""), frame,
                                     expected, WIDTH, HEIGHT, 0, failedFrames.resolve(picture.getFileName()));
                    // The tolerance still sees a picture two pixels out of place.
                    if (frame != null)
                        check(!Pictures.difference(Pictures.shifted(frame, WIDTH, 2, 2), expected, WIDTH, 0).matches(),
                              milestone.name() + ": the comparison would pass a frame moved by 2 pixels");
                    compared.add(milestone.name());
                }
                if (milestone.name().equals("phase1-complete"))
                    expectEquals("1", setting(writable, "Completlevel"), "progress once phase 1 is finished");
            }
            check(compared.containsAll(List.of("splash", "title", "level-screen", "phase1", "phase1-complete", "phase4", "title-again")),
                  "milestones compared: " + compared);
            sameContextAgain(failedFrames);
            // The play ends on the title screen: share it from the settings panel.
            sharePicture(resources, writable, failedFrames);
            smallerSurface(failedFrames);
            drawsOnlyWhatChanged(failedFrames);
            checkWhatTheHostPlayed(resources);
            check(!HostLog.hasFragment("Failed to find"), "a method of the full host was not found");
            check(!HostLog.hasFragment("threw"), "a host method threw");
        } finally {
            TestSurface.destroy();
            Checks.removeDirectory(writable);
        }
        System.exit(Checks.finish("WholeGameTest"));
    }

    /** Taps a point given in window pixels of the game (origin bottom-left), as a finger would. */
    static void tap(float x, float y) {
        GameRenderer.nativeTouchesBegin(0, x, HEIGHT - y);
        GameRenderer.nativeRender(1.0 / 60.0);
        GameRenderer.nativeTouchesEnd(0, x, HEIGHT - y);
        GameRenderer.nativeRender(1.0 / 60.0);
    }

    static void sharePicture(Path resources, Path writable, Path failedFrames) throws IOException {
        // The panel's buttons sit at (60, 981) of the canvas; once it is open the share button is
        // two button widths and gaps of 15 pixels to the right (the canvas size: a scale of 1).
        final int[] button = Pictures.size(resources.resolve("share.png"));
        tap(60, 981);
        for (int i = 0; i < 70; ++i) GameRenderer.nativeRender(1.0 / 60.0); // slides open, then takes taps
        final float shareX = 60 + 2 * (button[0] + 15);
        final float shareY = HEIGHT - 981;
        GameRenderer.nativeTouchesBegin(0, shareX, shareY);
        GameRenderer.nativeRender(1.0 / 60.0);
        // The picture is taken as the tap ends, of the scene as this frame drew it.
        final int[] before = TestSurface.readPixels();
        CallLog.clear();
        GameRenderer.nativeTouchesEnd(0, shareX, shareY);
        GameRenderer.nativeRender(1.0 / 60.0);
        // Drawing off-screen leaves the surface as it was: the frame that took the picture still
        // shows the title.
        final int[] afterShare = TestSurface.readPixels();
        // The file is written off the game thread; the call comes with a frame once it is whole.
        // The bound only keeps a broken build from spinning for ever.
        for (int frame = 0; frame < 6000 && CallLog.texts().isEmpty(); ++frame) GameRenderer.nativeRender(1.0 / 60.0);
        expectEquals(List.of("GameBridge.SaveImageAndroidJNI(Image_Save.png)"), CallLog.texts(), "calls for the share");
        final Path shared = writable.resolve("Image_Save.png");
        if (!Files.isRegularFile(shared)) {
            check(false, "no Image_Save.png in the writable folder");
            return;
        }
        // The shared picture leaves out the panel's buttons: compare the rows below them.
        final int belowPanel = (int) shareY + button[1] / 2 + 8;
        Pictures.compare("the shared picture", Pictures.read(shared, WIDTH, HEIGHT), before, WIDTH, HEIGHT, belowPanel,
                         failedFrames.resolve("shared.png"));
        Pictures.compare("the frame after the share", afterShare, before, WIDTH, HEIGHT, belowPanel, false,
                         failedFrames.resolve("after-share.png"));
    }

    /**
     * A host that calls nativeInit again on the context the game already draws in (from
     * onSurfaceChanged as well as onSurfaceCreated, on every rotation): nothing is made anew, no GL
     * object is left behind, and the title is drawn as before.
     */
    static void sameContextAgain(Path failedFrames) throws IOException {
        GameRenderer.nativeRender(1.0 / 60.0);
        final int[] objects = TestSurface.countObjects();
        for (int i = 0; i < 40; ++i) {
            GameRenderer.nativeInit(i % 4 == 3 ? HEIGHT : WIDTH, i % 4 == 3 ? WIDTH : HEIGHT);
            GameRenderer.nativeRender(1.0 / 60.0);
        }
        GameRenderer.nativeInit(WIDTH, HEIGHT);
        GameRenderer.nativeRender(1.0 / 60.0);
        final int[] before = TestSurface.readPixels();
        GameRenderer.nativeRender(1.0 / 60.0);
        expectEquals(Arrays.toString(objects), Arrays.toString(TestSurface.countObjects()),
                     "textures, programs, buffers and framebuffers after 41 native inits on the same context");
        Pictures.compare("the title after native inits on the same context", TestSurface.readPixels(), before, WIDTH,
                         HEIGHT, 0, false, failedFrames.resolve("same-context.png"));
    }

    /**
     * The system gives a new surface of half the size: the title is shown stretched over all of it
     * (not cropped to a corner), and a tap on the play button where it now is opens the level screen.
     */
    static void smallerSurface(Path failedFrames) throws IOException {
        for (int i = 0; i < 60; ++i) GameRenderer.nativeRender(1.0 / 60.0); // the share's pause is over
        final int[] before = TestSurface.readPixels();
        final int width = WIDTH / 2, height = HEIGHT / 2;
        if (before == null || !TestSurface.create(width, height)) {
            check(false, "no half-size surface");
            return;
        }
        GameRenderer.nativeInit(width, height);
        GameRenderer.nativeRender(1.0 / 60.0);
        Pictures.compare("the title on a half-size surface", TestSurface.readPixels(), Pictures.halved(before, WIDTH), width,
                         height, 0, false, failedFrames.resolve("half-size.png"));
        // The play button's middle is at (415, 543) of the canvas; the title looks 44 pixels below
        // the finger. In the half-size surface's own pixels, origin top-left:
        CallLog.clear();
        final float x = 415 / 2f, y = (HEIGHT - 590) / 2f;
        GameRenderer.nativeTouchesBegin(0, x, y);
        GameRenderer.nativeRender(1.0 / 60.0);
        GameRenderer.nativeTouchesEnd(0, x, y);
        for (int i = 0; i < 60; ++i) GameRenderer.nativeRender(1.0 / 60.0);
        check(CallLog.texts().contains("Analytics.sendScreen(Pawvella_levelScreen)"),
              "a tap on the play button of the half-size surface did not open the level screen: " + CallLog.texts());
    }

    // Squares of a colour the game never shows, a grid of them over the buffer a frame goes to.
    static final int STALE = 0xffff00ff;
    static final int SQUARE = 4;
    static final int SPACING = 64;

    /**
     * Paints stale squares over the buffer the next frame goes to (after `prepare`), draws the
     * frame, and counts the squares it left showing: the parts it did not draw again.
     */
    static int staleSquaresLeft(Runnable prepare, java.util.function.IntConsumer frame) {
        prepare.run();
        final int age = TestSurface.nextBuffer();
        for (int y = SPACING / 2; y < HEIGHT; y += SPACING)
            for (int x = SPACING / 2; x < WIDTH; x += SPACING) TestSurface.paintSquare(x, y, SQUARE, STALE);
        frame.accept(age);
        final int[] shown = TestSurface.readPixels();
        int left = 0;
        if (shown == null) return -1;
        for (int y = SPACING / 2; y < HEIGHT; y += SPACING)
            for (int x = SPACING / 2; x < WIDTH; x += SPACING)
                left += shown[(HEIGHT - 1 - (y + SQUARE / 2)) * WIDTH + x + SQUARE / 2] == STALE ? 1 : 0;
        // Every buffer drawn whole again: the stale squares left in this one are gone.
        TestSurface.useBuffers(BUFFERS);
        for (int i = 0; i < 2 * BUFFERS; ++i) agedFrame(1.0 / 60.0);
        return left;
    }

    /**
     * A host that gives its buffers' age: on the level screen and the title at rest only what
     * changed is drawn again, and the picture is the same as a whole frame's. A frame of no time
     * drawn whole at once after a stretch of such frames must be the same to the last bit. The
     * buffer's contents are not built on where they are unknown: an age of 0, a host that gives
     * none, a native init (a rotation), a new context, a call that drew nothing (the game paused).
     */
    static void drawsOnlyWhatChanged(Path failedFrames) throws IOException {
        if (!TestSurface.create(WIDTH, HEIGHT)) {
            check(false, "no full-size surface");
            return;
        }
        TestSurface.useBuffers(BUFFERS);
        GameRenderer.nativeInit(WIDTH, HEIGHT);
        for (String screen : List.of("title", "level screen")) {
            if (screen.equals("title")) {
                GameRenderer.nativeKeyBack();
            } else { // the play button, as in smallerSurface
                GameRenderer.nativeTouchesBegin(0, 415, HEIGHT - 590);
                agedFrame(1.0 / 60.0);
                GameRenderer.nativeTouchesEnd(0, 415, HEIGHT - 590);
            }
            for (int i = 0; i < 150; ++i) agedFrame(1.0 / 60.0); // the pictures fly in and settle
            for (int stretch = 0; stretch < 4; ++stretch) {
                for (int i = 0; i < 20; ++i) agedFrame(1.0 / 60.0);
                final int[] onlyChanges = TestSurface.readPixels();
                GameRenderer.nativeRender(0.0); // the same moment, whole, on the same buffer
                final int[] whole = TestSurface.readPixels();
                final boolean same = onlyChanges != null && Arrays.equals(onlyChanges, whole);
                check(same, "the " + screen + " drawn only where it changed is not the whole frame's picture (stretch "
                                + stretch + ")");
                if (!same && onlyChanges != null && whole != null) {
                    Pictures.write(failedFrames.resolve("only-changes-" + stretch + ".png"), onlyChanges, WIDTH, HEIGHT);
                    Pictures.write(failedFrames.resolve("whole-" + stretch + ".png"), whole, WIDTH, HEIGHT);
                }
            }
        }
        final Runnable nothing = () -> {};
        final java.util.function.IntConsumer withAge = age -> GameRenderer.nativeRenderWithBufferAge(1.0 / 60.0, age);
        final int squares = (WIDTH / SPACING) * (HEIGHT / SPACING);
        // A preserved swap (the buffer keeps the last frame) and a swap chain of three.
        for (int buffers : new int[] {1, BUFFERS}) {
            final int left = staleSquaresLeft(() -> {
                TestSurface.useBuffers(buffers);
                for (int i = 0; i < 2 * BUFFERS; ++i) agedFrame(1.0 / 60.0);
            }, withAge);
            System.out.println("a frame on the level screen on " + buffers + " buffer(s), with its age, drew "
                               + (squares - left) + " of " + squares + " squares of the surface again");
            check(left > squares / 2, "with the buffer's age (" + buffers + " buffers), the level screen was drawn whole again ("
                                          + left + " of " + squares + " squares left): the age is not used");
        }
        record Case(String name, Runnable prepare, java.util.function.IntConsumer frame) {}
        final List<Case> whole = List.of(
            new Case("an age of 0", nothing, age -> GameRenderer.nativeRenderWithBufferAge(1.0 / 60.0, 0)),
            new Case("a host that gives no age", nothing, age -> GameRenderer.nativeRender(1.0 / 60.0)),
            new Case("a native init on the same context", () -> GameRenderer.nativeInit(WIDTH, HEIGHT), withAge),
            new Case("a paused frame before", () -> {
                GameRenderer.nativeOnPause();
                agedFrame(1.0 / 60.0);
                GameRenderer.nativeOnResume();
            }, withAge),
            // A host that goes on giving an age (wrongly) on a new context.
            new Case("a new context", () -> {
                TestSurface.create(WIDTH, HEIGHT);
                TestSurface.useBuffers(BUFFERS);
                GameRenderer.nativeInit(WIDTH, HEIGHT);
            }, age -> GameRenderer.nativeRenderWithBufferAge(1.0 / 60.0, 1)));
        for (Case c : whole)
            expectEquals(0, staleSquaresLeft(c.prepare(), c.frame()), "stale squares left after a frame with " + c.name());
    }

    static void checkWhatTheHostPlayed(Path resources) {
        List<GameAudio.Call> calls = GameAudio.calls();
        Set<Integer> handedOut = new HashSet<>();
        Map<Integer, GameAudio.Call> loops = new HashMap<>();
        boolean loopStopped = false;
        for (GameAudio.Call call : calls) {
            if (call.file() != null)
                check(Files.isRegularFile(resources.resolve(call.file())), "the host was asked to play a file that is not there: " + call);
            if (call.method().equals("playEffect")) {
                handedOut.add(call.id());
                if (call.loop()) loops.put(call.id(), call);
            }
            if (call.method().equals("stopEffect")) {
                check(handedOut.contains(call.id()), "stopEffect with an id the host never handed out: " + call.id());
                loopStopped |= loops.containsKey(call.id());
            }
        }
        check(calls.contains(new GameAudio.Call("playBackgroundMusic", "MAIN SCREEN.mp3", true, 0, 0)),
              "the title music was not played, looping");
        check(calls.stream().anyMatch(c -> c.method().equals("playEffect") && c.file().equals("Other button.mp3")),
              "no click was heard");
        check(calls.stream().anyMatch(c -> c.method().equals("playEffect") && c.file().equals("hey tibbet is injured can you help her.mp3")),
              "phase 1's first voice line was not heard");
        check(!loops.isEmpty(), "phase 1 started no looping sound");
        check(loopStopped, "no looping sound of phase 1 was stopped by its host id");
    }
}
