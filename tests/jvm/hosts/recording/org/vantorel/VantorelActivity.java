package org.vantorel;

import org.vantorel.test.HostLog;

/** A host activity that writes down what the game asks of it. */
public final class VantorelActivity {
    private VantorelActivity() {}

    public static void showInstlStatic() {
        HostLog.record("showInstlStatic");
    }

    public static void setIsShowExitDialog(int show) {
        HostLog.record("setIsShowExitDialog " + show);
    }
}
