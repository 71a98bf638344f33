package org.vantorel;

import org.vantorel.test.HostLog;

/** A host activity whose methods fail: the game must log that and go on. */
public final class VantorelActivity {
    private VantorelActivity() {}

    public static void showInstlStatic() {
        HostLog.record("showInstlStatic");
        throw new IllegalStateException("no advertisement today");
    }

    public static void setIsShowExitDialog(int show) {
        HostLog.record("setIsShowExitDialog " + show);
        throw new UnsupportedOperationException("no exit dialog " + show);
    }
}
