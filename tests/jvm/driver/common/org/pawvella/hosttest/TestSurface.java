package org.pawvella.hosttest;

/**
 * The rendering surface a phone would give the host: an OpenGL ES 2 context current on the calling
 * thread, from the test-only native library (Mesa's surfaceless EGL). Destroying it and making a
 * new one is what the system does to an app that went to the background.
 */
final class TestSurface {
    private TestSurface() {}

    static void load(String library) { System.load(java.nio.file.Path.of(library).toAbsolutePath().toString()); }

    /** Makes a width x height surface with a new context current on this thread; false if it cannot. */
    static native boolean create(int width, int height);

    /** What the surface shows, 0xAARRGGBB, top row first; null without a surface. */
    static native int[] readPixels();

    /** Textures, shader programs, buffers and framebuffers alive in the context; null without one. */
    static native int[] countObjects();

    static native void destroy();
}
