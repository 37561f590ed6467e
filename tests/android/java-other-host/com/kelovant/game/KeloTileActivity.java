package com.kelovant.game;

/**
 * The main activity of a host made for another version of the game: no cancel method, and a
 * notification method of another signature. Its host has no Connectivity class at all.
 */
public final class KeloTileActivity {
    public static int shown;

    private KeloTileActivity() {}

    public static void showLocalNotification(String text, long delaySeconds, int id) {
        ++shown;
    }
}
