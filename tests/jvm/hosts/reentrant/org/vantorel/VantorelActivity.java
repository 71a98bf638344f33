package org.vantorel;

import org.vantorel.engine.VantorelNative;
import org.vantorel.test.HostLog;

/**
 * A host activity that answers the game's advertisement request by pressing the back key from
 * inside it, as a host whose advertisement closes on the back key might.
 */
public final class VantorelActivity {
    private VantorelActivity() {}

    public static void showInstlStatic() {
        HostLog.record("showInstlStatic");
        VantorelNative.nativeBackKey();
    }

    public static void setIsShowExitDialog(int show) {
        HostLog.record("setIsShowExitDialog " + show);
    }
}
