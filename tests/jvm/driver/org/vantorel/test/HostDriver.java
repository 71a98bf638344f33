package org.vantorel.test;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.vantorel.engine.VantorelNative;

/**
 * Does what an Android host does, in that order: loads libvantorel.so, calls its start hook,
 * launches it on a surface, then drives frames, touches on the layout's nodes and the back key
 * from this one thread. After every step it compares what the host activity was asked (HostLog)
 * and what the game logged with what the host of this scenario must see.
 *
 * <p>Scenarios: "recording", "throwing" and "bare" name the host activity on the classpath;
 * "render-thread" is "recording" with everything after the start hook on a second thread;
 * "exit-dialog-only" has one of the two methods;
 * "none" has no host class at all; "leak-control" only holds local references too long, so that
 * the runner can check that -Xcheck:jni reports such a leak; "misbehaving" and "reentrant" are
 * hosts that break the rules (MisbehavingHost).
 */
public final class HostDriver {
    // A phone's surface: twice the design canvas, so touches go through the pixel conversion.
    private static final int SURFACE_WIDTH = 1920;
    private static final int SURFACE_HEIGHT = 1080;
    private static final float FRAME_SECONDS = 1f / 60f;
    // More host calls inside one native call than a native frame may hold local references (32
    // under -Xcheck:jni), so a reference kept per call would overflow it.
    private static final int PAUSES_IN_ONE_CALL = 36;

    private static final String SHOW_INS = "D/AdsUtils: XXXXXXXXXXXXXXX     SHOW INS";

    private final Host host;
    private final List<String> failures = new ArrayList<>();

    /** What the host activity of a scenario has, and so what each of the game's calls shows. */
    private enum Host {
        RECORDING(true, true, false),
        THROWING(true, true, true),
        EXIT_DIALOG_ONLY(false, true, false),
        WITHOUT_METHODS(false, false, false);

        final boolean hasAd;
        final boolean hasExitDialog;
        final boolean throwsFromThem;

        Host(boolean hasAd, boolean hasExitDialog, boolean throwsFromThem) {
            this.hasAd = hasAd;
            this.hasExitDialog = hasExitDialog;
            this.throwsFromThem = throwsFromThem;
        }

        List<String> adCalls() {
            return hasAd ? List.of("showInstlStatic") : List.of();
        }

        /** The log of one advertisement request; by showIns when {@code announced}. */
        List<String> adLog(boolean announced) {
            List<String> lines = new ArrayList<>();
            if (announced) {
                lines.add(SHOW_INS);
            }
            lines.add("D/AdsUtils: jni:showInstlStatic " + hasAd);
            if (throwsFromThem) {
                lines.add("E/HostBridge: jni:showInstlStatic threw"
                        + " java.lang.IllegalStateException: no advertisement today");
            }
            return lines;
        }

        List<String> exitDialogCalls(int show) {
            return hasExitDialog ? List.of("setIsShowExitDialog " + show) : List.of();
        }

        /** Silent unless the host throws. */
        List<String> exitDialogLog(int show) {
            return throwsFromThem
                    ? List.of("E/HostBridge: jni:setIsShowExitDialog threw"
                            + " java.lang.UnsupportedOperationException: no exit dialog " + show)
                    : List.of();
        }
    }

    private HostDriver(Host host) {
        this.host = host;
    }

    public static void main(String[] args) {
        String scenario = args.length == 1 ? args[0] : "";
        if (scenario.equals("leak-control")) {
            HostProbe.load();
            HostProbe.leakLocalRefs(40);
            System.out.println("jvm host leak-control: held 40 local references in one call");
            return;
        }
        if (scenario.equals("misbehaving") || scenario.equals("reentrant")) {
            report(scenario, MisbehavingHost.run(scenario));
            return;
        }
        Host host;
        switch (scenario) {
            case "recording":
            case "render-thread":
                host = Host.RECORDING;
                break;
            case "throwing":
                host = Host.THROWING;
                break;
            case "exit-dialog-only":
                host = Host.EXIT_DIALOG_ONLY;
                break;
            case "bare":
            case "none":
                host = Host.WITHOUT_METHODS;
                break;
            default:
                System.err.println(
                        "usage: HostDriver recording|render-thread|throwing|exit-dialog-only|bare|none|leak-control"
                                + "|misbehaving|reentrant");
                System.exit(2);
                return;
        }
        HostDriver driver = new HostDriver(host);
        driver.start();
        if (scenario.equals("render-thread")) {
            driver.playOn(new Thread(driver::play, "render"));
        } else {
            driver.play();
        }
        report(scenario, driver.failures);
    }

    private static void report(String scenario, List<String> failures) {
        if (failures.isEmpty()) {
            System.out.println("jvm host " + scenario + ": passed");
            return;
        }
        for (String failure : failures) {
            System.out.println("FAILED: " + failure);
        }
        System.exit(1);
    }

    /** What the activity does when it is created. */
    private void start() {
        System.loadLibrary("vantorel");
        HostProbe.load();
        HostProbe.captureLog();
        step("the start hook", VantorelNative::nativeStart, List.of(), List.of("D/main: vantorel_main"));
        HostProbe.fixRandomSeed(20261224);
    }

    /**
     * An Android activity loads the library on its UI thread but may drive the game from its
     * surface's render thread: the game's host calls must then use that thread's JNI
     * environment, not the one the start hook was given (-Xcheck:jni reports a wrong one).
     */
    private void playOn(Thread render) {
        render.setUncaughtExceptionHandler((thread, thrown) -> failures.add("the render thread threw " + thrown));
        render.start();
        try {
            render.join();
        } catch (InterruptedException e) {
            failures.add("interrupted while the render thread played");
        }
    }

    /** The surface is up: everything from the launch on, from the thread that calls this. */
    private void play() {
        step("the launch", () -> {
            check(VantorelNative.nativeLaunch(SURFACE_WIDTH, SURFACE_HEIGHT), "the game refused to launch");
            frames(30);
        }, host.exitDialogCalls(1), host.exitDialogLog(1));
        step("a host call from a foreign thread", HostProbe::callHostFromForeignThread, List.of(),
                List.of("E/HostBridge: jni:setIsShowExitDialog skipped: this thread has no JNI environment"));
        closeWelcomeGift();

        // Each panel's way out shows only once the panel is open: hidden while the host is asked.
        for (String[] panel : new String[][] {{"btn_help", "btn_help_back"}, {"btn_info", "btn_info_back"}}) {
            opens(panel[0], () -> tap("MainLayer", panel[0]), "MainLayer", panel[1]);
            tap("MainLayer", panel[1]);
        }
        opens("btn_shop", () -> tap("MainLayer", "btn_shop"), "ShopLayer", "btn_close");
        tap("ShopLayer", "btn_close");
        expectLayers("the shop closed", "MainLayer");

        step("btn_game_1", () -> tap("MainLayer", "btn_game_1"), host.exitDialogCalls(0), host.exitDialogLog(0));
        expectLayers("a match", "GameLayer");
        opens("btn_set", () -> tap("GameLayer", "btn_set"), "GameLayer", "btn_pause_continue");
        tap("GameLayer", "btn_pause_continue");
        opens("the back key", () -> {
            VantorelNative.nativeBackKey();
            frames(30);
        }, "GameLayer", "btn_pause_continue");
        step("the background and back", () -> {
            VantorelNative.nativeEnterBackground();
            frames(60);
            VantorelNative.nativeEnterForeground();
            frames(30);
        }, List.of(), List.of());
        expectShown("GameLayer", "btn_pause_main");
        step("btn_pause_main", () -> tap("GameLayer", "btn_pause_main"), host.exitDialogCalls(1), host.exitDialogLog(1));
        closeWelcomeGift();

        playWholeMatchInOneCall();
    }

    private void playWholeMatchInOneCall() {
        List<String> calls = new ArrayList<>(host.exitDialogCalls(0));
        List<String> log = new ArrayList<>(host.exitDialogLog(0));
        for (int pause = 0; pause < 1 + PAUSES_IN_ONE_CALL; ++pause) {  // the button, then the key
            calls.addAll(host.adCalls());
            log.addAll(host.adLog(true));
        }
        calls.addAll(host.adCalls());  // game over
        log.addAll(host.adLog(false));
        calls.addAll(host.exitDialogCalls(1));
        log.addAll(host.exitDialogLog(1));
        step("a whole match in one native call", () -> {
            String stopped = HostProbe.playWholeMatch(PAUSES_IN_ONE_CALL);
            check(stopped == null, "the match did not play through: " + stopped);
        }, calls, log);
        expectLayers("back from the match", "MainLayer", "GiftLayer");
    }

    // The gift offer greets every main menu; its small close button declines it.
    private void closeWelcomeGift() {
        expectLayers("the main menu", "MainLayer", "GiftLayer");
        String close = HostProbe.nodeCentre("GiftLayer", "btn_close_small") != null
                ? "btn_close_small" : "btn_close_big";
        step("the gift's " + close, () -> tap("GiftLayer", close), List.of(), List.of());
        expectLayers("the gift closed", "MainLayer");
    }

    /**
     * A step that asks the host for an advertisement and then opens a panel or dialog: the host
     * must be asked while the panel's node is still hidden, and the node must show afterwards.
     */
    private void opens(String what, Runnable action, String layer, String node) {
        HostLog.setWitness(() -> node + (HostProbe.nodeCentre(layer, node) != null ? " shown" : " hidden"));
        List<String> calls = new ArrayList<>();
        for (String call : host.adCalls()) {
            calls.add(call + " [" + node + " hidden]");
        }
        step(what, action, calls, host.adLog(true));
        HostLog.setWitness(null);
        expectShown(layer, node);
    }

    // --- Driving ----------------------------------------------------------------------------

    private static void frames(int count) {
        for (int i = 0; i < count; ++i) {
            VantorelNative.nativeFrame(FRAME_SECONDS);
        }
    }

    /** A finger down and up on the node's middle, then half a second for what it opens. */
    private void tap(String layer, String node) {
        float[] at = HostProbe.nodeCentre(layer, node);
        if (at == null) {
            failures.add("no " + node + " shown in " + layer);
            return;
        }
        VantorelNative.nativeTouchBegan(0, at[0], at[1]);
        frames(1);
        VantorelNative.nativeTouchEnded(0, at[0], at[1]);
        frames(30);
    }

    // --- Checking ---------------------------------------------------------------------------

    /** Runs the action, then compares the host calls and the log lines it caused. */
    private void step(String what, Runnable action, List<String> calls, List<String> log) {
        HostLog.take();
        HostProbe.takeLog();
        action.run();
        compare(what + ": the host was asked", HostLog.take(), calls);
        compare(what + ": the game logged", Arrays.asList(HostProbe.takeLog()), log);
    }

    /** Names the first difference only: a whole match makes long lists. */
    private void compare(String what, List<String> got, List<String> expected) {
        int same = 0;
        while (same < got.size() && same < expected.size() && got.get(same).equals(expected.get(same))) {
            ++same;
        }
        if (same == got.size() && same == expected.size()) {
            return;
        }
        failures.add(what + " " + got.size() + " lines, expected " + expected.size()
                + "; from line " + (same + 1) + " on: "
                + got.subList(same, Math.min(got.size(), same + 3)) + " instead of "
                + expected.subList(same, Math.min(expected.size(), same + 3)));
    }

    private void check(boolean ok, String failure) {
        if (!ok) {
            failures.add(failure);
        }
    }

    private void expectShown(String layer, String node) {
        check(HostProbe.nodeCentre(layer, node) != null, node + " is not shown in " + layer);
    }

    private void expectLayers(String when, String... layers) {
        List<String> got = Arrays.asList(HostProbe.layerNames());
        check(got.equals(Arrays.asList(layers)), when + ": layers " + got + ", expected " + Arrays.asList(layers));
    }
}
