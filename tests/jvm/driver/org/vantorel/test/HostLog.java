package org.vantorel.test;

import java.util.ArrayList;
import java.util.List;
import java.util.function.Supplier;

/** What the host activity was asked to do, in order; the test hosts write here. */
public final class HostLog {
    private static final List<String> calls = new ArrayList<>();
    // What the game looked like at the moment of each call, when a test wants to know.
    private static Supplier<String> witness;

    private HostLog() {}

    public static synchronized void record(String call) {
        calls.add(witness == null ? call : call + " [" + witness.get() + "]");
    }

    /** Null to record the calls alone. */
    static synchronized void setWitness(Supplier<String> seen) {
        witness = seen;
    }

    /** The calls since the last take. */
    public static synchronized List<String> take() {
        List<String> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }
}
