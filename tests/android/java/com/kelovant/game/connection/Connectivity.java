package com.kelovant.game.connection;

/** The host's connectivity query; the test sets the answer, or makes it throw. */
public final class Connectivity {
    private static volatile boolean connected;
    private static volatile boolean throwing;

    private Connectivity() {}

    public static boolean isConnectedToInternet() {
        if (throwing) throw new IllegalStateException("the connectivity service is gone");
        return connected;
    }

    public static void answer(boolean isConnected, boolean isThrowing) {
        connected = isConnected;
        throwing = isThrowing;
    }
}
