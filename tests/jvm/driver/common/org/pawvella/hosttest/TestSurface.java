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

    /**
     * How many buffers frames are drawn into and presented from in turn: 1 the surface itself, which
     * keeps its pixels (a preserved swap, as after create); more, a window surface's swap chain.
     * Every buffer starts with no frame in it.
     */
    static native void useBuffers(int buffers);

    /** Binds the buffer the next frame goes to; its age as EGL_BUFFER_AGE_EXT gives it (0: holds no frame). */
    static native int nextBuffer();

    /** Paints a size x size square of that buffer (origin bottom-left) in one colour, 0xAARRGGBB. */
    static native void paintSquare(int x, int y, int size, int argb);

    /** What the surface shows (the buffer drawn last), 0xAARRGGBB, top row first; null without a surface. */
    static native int[] readPixels();

    /** Textures, shader programs, buffers and framebuffers alive in the context; null without one. */
    static native int[] countObjects();

    static native void destroy();
}
