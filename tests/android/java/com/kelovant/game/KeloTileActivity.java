package com.kelovant.game;

import java.util.ArrayList;
import java.util.List;
import java.util.TreeMap;

/**
 * The host's main activity as the game sees it: its static notification and message-box
 * methods. This one records what it is asked and keeps the pending notifications, as the
 * system's alarm service would.
 */
public final class KeloTileActivity {
    private static final List<String> calls = new ArrayList<>();
    private static final TreeMap<Integer, String> pending = new TreeMap<>();

    private KeloTileActivity() {}

    public static synchronized void showLocalNotification(String text, int delaySeconds, int id) {
        calls.add("show " + id + " " + delaySeconds + " " + codePoints(text));
        pending.put(id, text);
    }

    public static synchronized void cancelLocalNotification(int id) {
        calls.add("cancel " + id);
        pending.remove(id);
    }

    public static synchronized void showMessageBox(String title, String text) {
        calls.add("box " + codePoints(title) + " / " + codePoints(text));
    }

    public static synchronized void announceForAccessibility(String text) {
        calls.add("announce " + codePoints(text));
    }

    /** The calls since the last time, one a line. */
    public static synchronized String takeCalls() {
        String taken = String.join("\n", calls);
        calls.clear();
        return taken;
    }

    /** The pending ids in order, each with its text: "1=...\n2=...". */
    public static synchronized String pending() {
        List<String> lines = new ArrayList<>();
        pending.forEach((id, text) -> lines.add(id + "=" + text));
        return String.join("\n", lines);
    }

    public static synchronized void forget() {
        calls.clear();
        pending.clear();
    }

    // The text as Java holds it, so that a string made wrongly cannot pass by being read back
    // the same wrong way: "U+48 U+1F345".
    private static String codePoints(String text) {
        StringBuilder out = new StringBuilder();
        text.codePoints().forEach(cp -> out.append(out.length() == 0 ? "" : " ").append("U+").append(Integer.toHexString(cp).toUpperCase()));
        return out.toString();
    }
}
