package com.kelovant.game;

/**
 * The game's native library, as the host application drives it. Plain Java, so that it builds
 * and is tested without the Android SDK; the activity and the surface view that call it are
 * outlined in hosts/android/README.md.
 *
 * <p>Threads: {@link #nativeStart} on the UI thread before the surface view is made; the surface
 * calls, {@link #nativeRender} and {@link #nativeStep} on the view's render thread; the rest on
 * any thread (they take effect at the next frame, so ask for one afterwards).
 */
public final class GameLibrary {
    static {
        System.loadLibrary("kelotile");
    }

    private GameLibrary() {}

    // What nativeRender and nativeStep answer: when the next call is wanted. A value of 0 or
    // more asks for nativeStep on the render thread after that many milliseconds.
    /** Render a frame at the next vertical sync. */
    public static final int RENDER = -3;
    /** The game has ended: finish the activity. */
    public static final int END = -2;
    /** Nothing until input or a lifecycle call. */
    public static final int IDLE = -1;

    // The finger's actions, for nativeTouch (one finger at a time: the first pointer).
    public static final int TOUCH_BEGAN = 0;
    public static final int TOUCH_MOVED = 1;
    public static final int TOUCH_ENDED = 2;
    public static final int TOUCH_CANCELLED = 3;

    /**
     * Starts the game once per process (a recreated activity may call it again). Returns the bits
     * of the drawing surface the game asks for: red, green, blue, alpha, depth, stencil.
     *
     * @param assetRoots folders holding the unpacked asset tree
     * @param writablePath the folder where the game keeps the player's files
     * @param language the device's language, a two-letter code
     */
    public static native int[] nativeStart(String[] assetRoots, String writablePath, String language);

    /** A new GL context exists (everything of an earlier one is gone). */
    public static native void nativeSurfaceCreated();

    /** The surface's size in pixels; the first call launches the game. */
    public static native void nativeSurfaceChanged(int width, int height);

    /** One frame, drawn completely into the buffer the view swaps next. */
    public static native int nativeRender();

    /** A frame for timers and pumps, where no swap follows. */
    public static native int nativeStep();

    public static native void nativePause();

    public static native void nativeResume();

    /** The first pointer's action at a pixel of the surface (origin top-left). */
    public static native void nativeTouch(int action, float x, float y);

    public static native void nativeBackKey();
}
