package org.pawvella.app;

/** The host's rendering surface: the native doors of the game library it drives. */
public final class GameRenderer {
    private GameRenderer() {}

    public static native void nativeSetPaths(String resourceDir, String writableDir);
    public static native void nativeSetDeviceLanguage(String code);
    public static native void nativeSetRandomSeed(int seed);
    public static native void nativeInit(int width, int height);
    public static native void nativeRender(double seconds);
    public static native void nativeRenderWithBufferAge(double seconds, int bufferAge);
    public static native void nativeTouchesBegin(int id, float x, float y);
    public static native void nativeTouchesEnd(int id, float x, float y);
    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    public static native void nativeKeyBack();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
}
