package org.vantorel.test;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;
import org.vantorel.engine.VantorelNative;

/**
 * Hosts that break the rules a phone's activity should keep, and what the game must do anyway.
 *
 * <p>"misbehaving" (with the recording host): frame times that are not times, a second thread
 * calling everything while the first plays, and the surface changing size after the launch.
 * "reentrant" (with a host that presses the back key from inside the advertisement the game asks
 * for): the pause opens once and the host is asked once.
 */
final class MisbehavingHost {
    private static final int SURFACE_WIDTH = 1920;
    private static final int SURFACE_HEIGHT = 1080;
    private static final float FRAME_SECONDS = 1f / 60f;
    private static final String REFUSED = " refused: the game belongs to the thread that launched it";

    private final List<String> failures = new ArrayList<>();

    private MisbehavingHost() {}

    static List<String> run(String scenario) {
        MisbehavingHost host = new MisbehavingHost();
        System.loadLibrary("vantorel");
        HostProbe.load();
        HostProbe.captureLog();
        VantorelNative.nativeStart();
        HostProbe.fixRandomSeed(20261224);
        host.check(VantorelNative.nativeLaunch(SURFACE_WIDTH, SURFACE_HEIGHT), "the game refused to launch");
        frames(30);
        if (scenario.equals("reentrant")) {
            host.backKeyFromInsideTheAdvertisement();
        } else {
            host.framesThatAreNotTimes();
            host.twoThreadsAtOnce();
            host.surfaceChange();
        }
        return host.failures;
    }

    private void framesThatAreNotTimes() {
        HostProbe.takeLog();
        for (float odd : new float[] {Float.NaN, Float.POSITIVE_INFINITY, Float.NEGATIVE_INFINITY, -1f,
                                      1e30f, Float.MAX_VALUE, Float.MIN_VALUE}) {
            VantorelNative.nativeFrame(odd);
        }
        frames(30);
        check(HostProbe.takeLog().length == 0, "odd frame times were logged");
        expectLayers("after odd frame times", "MainLayer", "GiftLayer");
    }

    /** While this thread plays on, another calls every entry point: each call is refused. */
    private void twoThreadsAtOnce() {
        HostProbe.takeLog();
        final int rounds = 500;
        AtomicInteger refusedCalls = new AtomicInteger();
        Thread intruder = new Thread(() -> {
            for (int i = 0; i < rounds; ++i) {
                VantorelNative.nativeFrame(FRAME_SECONDS);
                VantorelNative.nativeTouchBegan(i, 100, 100);
                VantorelNative.nativeTouchEnded(i, 100, 100);
                VantorelNative.nativeBackKey();
                VantorelNative.nativeEnterBackground();
                VantorelNative.nativeEnterForeground();
                refusedCalls.addAndGet(6);
            }
            check(!VantorelNative.nativeLaunch(640, 360), "a second thread could launch");
            VantorelNative.nativeStart();
            refusedCalls.addAndGet(2);
        }, "intruder");
        intruder.start();
        while (intruder.isAlive()) {
            frames(1);
        }
        try {
            intruder.join();
        } catch (InterruptedException e) {
            failures.add("interrupted while the second thread ran");
        }
        frames(30);
        List<String> log = Arrays.asList(HostProbe.takeLog());
        check(log.size() == refusedCalls.get(), "the second thread's " + refusedCalls.get()
                + " calls gave " + log.size() + " log lines");
        for (String line : log) {
            if (!line.startsWith("E/HostedRunner: native") || !line.endsWith(REFUSED)) {
                failures.add("the second thread's calls logged " + line);
                break;
            }
        }
        expectLayers("after the second thread", "MainLayer", "GiftLayer");
    }

    /** The phone turned: the same node is found at half the pixels and a tap there reaches it. */
    private void surfaceChange() {
        String close = giftCloseButton();
        float[] before = HostProbe.nodeCentre("GiftLayer", close);
        check(VantorelNative.nativeLaunch(SURFACE_WIDTH, SURFACE_HEIGHT), "the same surface again was refused");
        check(Arrays.equals(HostProbe.nodeCentre("GiftLayer", close), before), "the same surface moved the button");
        check(VantorelNative.nativeLaunch(SURFACE_WIDTH / 2, SURFACE_HEIGHT / 2), "the relaunch was refused");
        float[] after = HostProbe.nodeCentre("GiftLayer", close);
        if (before == null || after == null) {
            failures.add("no " + close + " on the gift");
            return;
        }
        check(Math.abs(after[0] * 2 - before[0]) < 1 && Math.abs(after[1] * 2 - before[1]) < 1,
                "after the surface change the button is at " + Arrays.toString(after) + ", was "
                        + Arrays.toString(before));
        VantorelNative.nativeTouchBegan(0, after[0], after[1]);
        frames(1);
        VantorelNative.nativeTouchEnded(0, after[0], after[1]);
        frames(30);
        expectLayers("a tap at the new surface's pixels", "MainLayer");
    }

    private void backKeyFromInsideTheAdvertisement() {
        tap(HostProbe.nodeCentre("GiftLayer", giftCloseButton()));
        expectLayers("the gift closed", "MainLayer");
        tap(HostProbe.nodeCentre("MainLayer", "btn_game_1"));
        expectLayers("a match", "GameLayer");
        HostLog.take();
        VantorelNative.nativeBackKey();
        frames(30);
        List<String> calls = HostLog.take();
        check(calls.equals(List.of("showInstlStatic")),
                "one back key with the host pressing it again asked the host " + calls.size() + " times: "
                        + calls.subList(0, Math.min(3, calls.size())));
        check(HostProbe.nodeCentre("GameLayer", "btn_pause_continue") != null, "the pause is not shown");
        // The game is still whole: continue, and the back key works as before.
        tap(HostProbe.nodeCentre("GameLayer", "btn_pause_continue"));
        check(HostProbe.nodeCentre("GameLayer", "btn_pause_continue") == null, "the pause did not close");
    }

    // The gift offer greets every main menu; its small close button declines it.
    private static String giftCloseButton() {
        return HostProbe.nodeCentre("GiftLayer", "btn_close_small") != null ? "btn_close_small" : "btn_close_big";
    }

    private static void frames(int count) {
        for (int i = 0; i < count; ++i) {
            VantorelNative.nativeFrame(FRAME_SECONDS);
        }
    }

    private void tap(float[] at) {
        if (at == null) {
            failures.add("nothing to tap");
            return;
        }
        VantorelNative.nativeTouchBegan(0, at[0], at[1]);
        frames(1);
        VantorelNative.nativeTouchEnded(0, at[0], at[1]);
        frames(30);
    }

    private synchronized void check(boolean ok, String failure) {
        if (!ok) {
            failures.add(failure);
        }
    }

    private void expectLayers(String when, String... layers) {
        List<String> got = Arrays.asList(HostProbe.layerNames());
        check(got.equals(Arrays.asList(layers)), when + ": layers " + got + ", expected " + Arrays.asList(layers));
    }
}
