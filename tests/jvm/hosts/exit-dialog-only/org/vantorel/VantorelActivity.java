package org.vantorel;

import org.vantorel.test.HostLog;

/** A host activity that offers its exit dialog but shows no advertisements. */
public final class VantorelActivity {
    private VantorelActivity() {}

    public static void setIsShowExitDialog(int show) {
        HostLog.record("setIsShowExitDialog " + show);
    }
}
