package org.vantorel;

import org.vantorel.test.HostLog;

/**
 * A host activity without the two methods: the names are there, but not with the signatures
 * the game looks for, so the game must skip both (and never call these).
 */
public final class VantorelActivity {
    private VantorelActivity() {}

    public static void showInstlStatic(int unexpected) {
        HostLog.record("showInstlStatic(int) " + unexpected);
    }

    public static void setIsShowExitDialog(boolean show) {
        HostLog.record("setIsShowExitDialog(boolean) " + show);
    }
}
