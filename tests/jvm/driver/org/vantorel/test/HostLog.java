package org.vantorel.test;

import java.util.ArrayList;
import java.util.List;

/** What the host activity was asked to do, in order; the test hosts write here. */
public final class HostLog {
    private static final List<String> calls = new ArrayList<>();

    private HostLog() {}

    public static synchronized void record(String call) {
        calls.add(call);
    }

    /** The calls since the last take. */
    public static synchronized List<String> take() {
        List<String> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }
}
