package org.vantorel.engine;

/**
 * The game's native library, libvantorel.so, as a host drives it. Call everything from the one
 * thread that runs the game (on Android the GL thread of the game's surface). Touches are in
 * surface pixels, origin top left.
 */
public final class VantorelNative {
    private VantorelNative() {}

    /** Loads the library; its load hook connects the game to the host activity class. */
    public static void load() {
        System.loadLibrary("vantorel");
    }

    /** The start hook: logs "D/main: vantorel_main" and creates the game. */
    public static native void nativeStart();

    /** The surface is ready: its size in pixels. False when the game refused to launch. */
    public static native boolean nativeLaunch(int widthPixels, int heightPixels);

    /** One displayed frame: the seconds since the last one (the game steps 1/60 s at a time). */
    public static native void nativeFrame(float seconds);

    public static native void nativeTouchBegan(int id, float x, float y);

    public static native void nativeTouchMoved(int id, float x, float y);

    public static native void nativeTouchEnded(int id, float x, float y);

    /** The back key was pressed and released. */
    public static native void nativeBackKey();

    public static native void nativeEnterBackground();

    public static native void nativeEnterForeground();
}
