package org.vantorel.test;

/** What the tests ask of the running game (tests/jvm/native/HostProbe.cpp). */
final class HostProbe {
    private HostProbe() {}

    static void load() {
        System.loadLibrary("vantorel_hostprobe");
    }

    /** Keeps every native log line from now on for takeLog. */
    static native void captureLog();

    /** The native log lines since the last take, "D/tag: text". */
    static native String[] takeLog();

    /**
     * The middle of a widget in surface pixels, or null when a finger there would not reach it
     * (hidden, not running, missing, not a widget).
     */
    static native float[] nodeCentre(String layer, String node);

    /** The root scene's layers, bottom first. */
    static native String[] layerNames();

    /** After the start hook, before the launch: a fixed seed instead of the time of day. */
    static native void fixRandomSeed(long seed);

    /**
     * From the main menu, a whole match inside this one native call: start, one pause by the
     * pause button and {@code pauses} by the back key, play to the summary, back to the menu.
     * Null when it got through, else what stopped it.
     */
    static native String playWholeMatch(int pauses);

    /** Asks the host to show its exit dialog from a native thread that Java never attached. */
    static native void callHostFromForeignThread();

    /** Holds this many local references until it returns (the leak detector's control). */
    static native void leakLocalRefs(int count);
}
