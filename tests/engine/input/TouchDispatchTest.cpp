#include "engine/input/InputDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "tests/engine/EngineFixture.h"

using namespace eng;
using input_test::addChild;
using input_test::dispatcher;
using input_test::EventLog;
using Log = std::vector<std::string>;

using TouchDispatchTest = EngineTest;

// --- Priority ------------------------------------------------------------------------------------

TEST_F(TouchDispatchTest, NodeDrawnOnTopIsAskedFirst) {
    EventLog log;
    auto below = addChild(scene.get());
    auto above = addChild(scene.get());  // same z-order, added later: drawn later, so on top
    log.touchListenerOn(below.get(), "below", false);
    log.touchListenerOn(above.get(), "above", false);

    dispatcher().touchBegan(0, {10, 10});
    EXPECT_EQ(log.take(), (Log{"above began 0", "below began 0"}));
}

TEST_F(TouchDispatchTest, HigherZOrderIsAskedFirstWhateverTheOrderOfRegistration) {
    EventLog log;
    auto high = addChild(scene.get(), 5);
    auto low = addChild(scene.get(), 1);
    log.touchListenerOn(high.get(), "high", false);
    log.touchListenerOn(low.get(), "low", false);

    dispatcher().touchBegan(0, {10, 10});
    EXPECT_EQ(log.take(), (Log{"high began 0", "low began 0"}));
}

TEST_F(TouchDispatchTest, ChildAboveItsParentFirstAndNegativeZChildAfterIt) {
    EventLog log;
    auto parent = addChild(scene.get(), 0);
    auto onTop = addChild(parent.get(), 2);
    auto underneath = addChild(parent.get(), -1);
    auto grandchild = addChild(underneath.get(), 3);  // above its own parent, still under `parent`
    auto sibling = addChild(scene.get(), 1);          // drawn after the whole `parent` subtree
    log.touchListenerOn(underneath.get(), "underneath", false);
    log.touchListenerOn(parent.get(), "parent", false);
    log.touchListenerOn(grandchild.get(), "grandchild", false);
    log.touchListenerOn(onTop.get(), "onTop", false);
    log.touchListenerOn(sibling.get(), "sibling", false);
    log.touchListenerOn(scene.get(), "scene", false);

    dispatcher().touchBegan(0, {10, 10});
    EXPECT_EQ(log.take(), (Log{"sibling began 0", "onTop began 0", "parent began 0",
                               "grandchild began 0", "underneath began 0", "scene began 0"}));
}

TEST_F(TouchDispatchTest, OfTwoListenersOnOneNodeTheLaterAddedIsAskedFirst) {
    EventLog log;
    auto node = addChild(scene.get());
    log.touchListenerOn(node.get(), "first", false);
    log.touchListenerOn(node.get(), "second", false);

    dispatcher().touchBegan(0, {10, 10});
    EXPECT_EQ(log.take(), (Log{"second began 0", "first began 0"}));
}

TEST_F(TouchDispatchTest, ZOrderChangedBetweenTouchesTakesEffectAtTheNextTouch) {
    EventLog log;
    auto a = addChild(scene.get(), 0);
    auto b = addChild(scene.get(), 1);
    log.touchListenerOn(a.get(), "a", false);
    log.touchListenerOn(b.get(), "b", false);
    input_test::tap({10, 10});
    EXPECT_EQ(log.take(), (Log{"b began 0", "a began 0"}));

    a->setLocalZOrder(2);
    input_test::tap({10, 10});
    EXPECT_EQ(log.take(), (Log{"a began 0", "b began 0"}));
}

// --- Claiming and swallowing ---------------------------------------------------------------------

TEST_F(TouchDispatchTest, SwallowingClaimHidesTheTouchFromLowerListeners) {
    EventLog log;
    auto lower = addChild(scene.get(), 0);
    auto upper = addChild(scene.get(), 1);
    log.touchListenerOn(lower.get(), "lower");
    log.touchListenerOn(upper.get(), "upper", true, true);

    input_test::drag({10, 10}, {20, 20}, 1);
    EXPECT_EQ(log.take(), (Log{"upper began 0", "upper moved 0", "upper ended 0"}));
}

TEST_F(TouchDispatchTest, NonSwallowingClaimLetsLowerListenersClaimToo) {
    EventLog log;
    auto lower = addChild(scene.get(), 0);
    auto upper = addChild(scene.get(), 1);
    log.touchListenerOn(lower.get(), "lower");
    log.touchListenerOn(upper.get(), "upper", true, false);

    input_test::drag({10, 10}, {20, 20}, 1);
    EXPECT_EQ(log.take(), (Log{"upper began 0", "lower began 0", "upper moved 0", "lower moved 0",
                               "upper ended 0", "lower ended 0"}));
}

TEST_F(TouchDispatchTest, DeclinedTouchGoesOnDownAndOnlyClaimantsGetTheRest) {
    EventLog log;
    auto bottom = addChild(scene.get(), 0);
    auto middle = addChild(scene.get(), 1);
    auto top = addChild(scene.get(), 2);
    log.touchListenerOn(bottom.get(), "bottom", true, true);
    log.touchListenerOn(middle.get(), "middle", true, true);
    log.touchListenerOn(top.get(), "top", false, true);  // swallows only what it claims

    input_test::drag({10, 10}, {20, 20}, 1);
    EXPECT_EQ(log.take(),
              (Log{"top began 0", "middle began 0", "middle moved 0", "middle ended 0"}));
}

TEST_F(TouchDispatchTest, ListenerWithoutBeganHandlerNeverClaims) {
    EventLog log;
    auto lower = addChild(scene.get(), 0);
    auto upper = addChild(scene.get(), 1);
    log.touchListenerOn(lower.get(), "lower");
    auto silent = TouchListener::create();
    silent->setSwallowTouches(true);
    int silentCalls = 0;
    silent->onEnded = [&](const Touch&) { ++silentCalls; };
    dispatcher().addListener(silent, upper.get());

    input_test::tap({10, 10});
    EXPECT_EQ(log.take(), (Log{"lower began 0", "lower ended 0"}));
    EXPECT_EQ(silentCalls, 0);
}

// --- Several fingers -----------------------------------------------------------------------------

TEST_F(TouchDispatchTest, TwoFingersAreDeliveredToTheirOwnClaimants) {
    // Two halves of the screen, each claiming the touches that start on it.
    auto makeHalf = [&](bool left, std::vector<std::pair<int, Vec2>>& seen) {
        auto node = addChild(scene.get());
        auto listener = TouchListener::create();
        listener->setSwallowTouches(true);
        listener->onBegan = [left](const Touch& t) { return (t.getLocation().x < 480) == left; };
        listener->onMoved = [&seen](const Touch& t) {
            seen.emplace_back(t.getId(), t.getLocation());
        };
        listener->onEnded = [&seen](const Touch& t) {
            seen.emplace_back(-t.getId(), t.getLocation());
        };
        dispatcher().addListener(listener, node.get());
        return node;
    };
    std::vector<std::pair<int, Vec2>> leftSeen, rightSeen;
    auto left = makeHalf(true, leftSeen);
    auto right = makeHalf(false, rightSeen);

    dispatcher().touchBegan(1, {100, 100});
    dispatcher().touchBegan(2, {800, 100});
    EXPECT_EQ(dispatcher().getTouchCount(), 2u);
    dispatcher().touchMoved(2, {810, 100});
    dispatcher().touchMoved(1, {110, 100});
    dispatcher().touchMoved(2, {820, 100});
    dispatcher().touchEnded(1, {120, 100});
    dispatcher().touchMoved(2, {830, 100});
    dispatcher().touchEnded(2, {840, 100});
    EXPECT_EQ(dispatcher().getTouchCount(), 0u);

    using Seen = std::vector<std::pair<int, Vec2>>;
    EXPECT_EQ(leftSeen, (Seen{{1, {110, 100}}, {-1, {120, 100}}}));
    EXPECT_EQ(rightSeen,
              (Seen{{2, {810, 100}}, {2, {820, 100}}, {2, {830, 100}}, {-2, {840, 100}}}));
}

TEST_F(TouchDispatchTest, OneListenerMayHoldTwoTouchesAtOnce) {
    // A stick that claims every touch starting within its radius, as the joystick does.
    auto stick = addChild(scene.get());
    auto listener = TouchListener::create();
    const Vec2 centre{140, 100};
    std::vector<int> held;
    Log events;
    listener->onBegan = [&](const Touch& t) {
        if (t.getLocation().distance(centre) > 70)
            return false;
        held.push_back(t.getId());
        return true;
    };
    listener->onMoved = [&](const Touch& t) {
        events.push_back("moved " + std::to_string(t.getId()));
    };
    listener->onEnded = [&](const Touch& t) {
        events.push_back("ended " + std::to_string(t.getId()));
    };
    dispatcher().addListener(listener, stick.get());

    dispatcher().touchBegan(4, {150, 100});
    dispatcher().touchBegan(7, {100, 120});
    dispatcher().touchBegan(9, {400, 400});  // outside: declined
    dispatcher().touchMoved(7, {90, 120});
    dispatcher().touchMoved(9, {410, 400});
    dispatcher().touchMoved(4, {160, 100});
    dispatcher().touchEnded(4, {160, 100});
    dispatcher().touchEnded(9, {410, 400});
    dispatcher().touchEnded(7, {90, 120});

    EXPECT_EQ(held, (std::vector<int>{4, 7}));
    EXPECT_EQ(events, (Log{"moved 7", "moved 4", "ended 4", "ended 7"}));
}

TEST_F(TouchDispatchTest, TouchCarriesItsStartAndPreviousLocation) {
    auto node = addChild(scene.get());
    auto listener = TouchListener::create();
    std::vector<Touch> seen;
    listener->onBegan = [&](const Touch& t) {
        seen.push_back(t);
        return true;
    };
    listener->onMoved = [&](const Touch& t) { seen.push_back(t); };
    listener->onEnded = [&](const Touch& t) { seen.push_back(t); };
    dispatcher().addListener(listener, node.get());

    dispatcher().touchBegan(3, {10, 20});
    dispatcher().touchMoved(3, {15, 28});
    dispatcher().touchEnded(3, {16, 30});

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].getId(), 3);
    EXPECT_EQ(seen[0].getLocation(), (Vec2{10, 20}));
    EXPECT_EQ(seen[0].getPreviousLocation(), (Vec2{10, 20}));
    EXPECT_EQ(seen[1].getLocation(), (Vec2{15, 28}));
    EXPECT_EQ(seen[1].getPreviousLocation(), (Vec2{10, 20}));
    EXPECT_EQ(seen[1].getDelta(), (Vec2{5, 8}));
    EXPECT_EQ(seen[2].getLocation(), (Vec2{16, 30}));
    EXPECT_EQ(seen[2].getPreviousLocation(), (Vec2{15, 28}));
    for (const Touch& t : seen)
        EXPECT_EQ(t.getStartLocation(), (Vec2{10, 20}));
}

// --- Ids and phases ------------------------------------------------------------------------------

TEST_F(TouchDispatchTest, CancelledTouchGoesToItsClaimantsOnly) {
    EventLog log;
    auto lower = addChild(scene.get(), 0);
    auto upper = addChild(scene.get(), 1);
    log.touchListenerOn(lower.get(), "lower", false);
    log.touchListenerOn(upper.get(), "upper");

    dispatcher().touchBegan(0, {10, 10});
    dispatcher().touchCancelled(0, {12, 12});
    dispatcher().touchEnded(0, {12, 12});  // no longer down: ignored
    EXPECT_EQ(log.take(), (Log{"upper began 0", "lower began 0", "upper cancelled 0"}));
}

TEST_F(TouchDispatchTest, EventsForAnIdThatIsNotDownAreIgnored) {
    EventLog log;
    log.touchListenerOn(scene.get(), "scene");

    dispatcher().touchMoved(5, {1, 1});
    dispatcher().touchEnded(5, {1, 1});
    dispatcher().touchCancelled(5, {1, 1});
    input_test::tap({1, 1}, 6);
    dispatcher().touchMoved(6, {2, 2});
    dispatcher().touchEnded(6, {2, 2});
    EXPECT_EQ(log.take(), (Log{"scene began 6", "scene ended 6"}));
}

TEST_F(TouchDispatchTest, BeganForAnIdAlreadyDownCancelsTheOldTouchFirst) {
    EventLog log;
    log.touchListenerOn(scene.get(), "scene");

    dispatcher().touchBegan(1, {10, 10});
    dispatcher().touchBegan(1, {50, 50});
    EXPECT_EQ(dispatcher().getTouchCount(), 1u);
    dispatcher().touchEnded(1, {50, 50});
    EXPECT_EQ(log.take(),
              (Log{"scene began 1", "scene cancelled 1", "scene began 1", "scene ended 1"}));
}

TEST_F(TouchDispatchTest, CancelAllTouchesCancelsEveryFingerDown) {
    EventLog log;
    log.touchListenerOn(scene.get(), "scene");

    dispatcher().touchBegan(1, {10, 10});
    dispatcher().touchBegan(2, {20, 20});
    dispatcher().touchBegan(3, {30, 30});
    dispatcher().touchEnded(2, {20, 20});
    log.take();

    dispatcher().cancelAllTouches();
    EXPECT_EQ(dispatcher().getTouchCount(), 0u);
    Log cancelled = log.take();
    std::sort(cancelled.begin(), cancelled.end());
    EXPECT_EQ(cancelled, (Log{"scene cancelled 1", "scene cancelled 3"}));

    // Afterwards the ids are free again.
    dispatcher().touchMoved(1, {11, 11});
    input_test::tap({5, 5}, 1);
    EXPECT_EQ(log.take(), (Log{"scene began 1", "scene ended 1"}));
}

// A phone reports at most ten fingers. An eleventh cancels the one down longest, and however
// many began events arrive (a hostile recording sends hundreds of thousands) no more are down.
TEST_F(TouchDispatchTest, AnEleventhFingerCancelsTheOldestAndTheCountStaysAtTen) {
    EventLog log;
    log.touchListenerOn(scene.get(), "scene");
    for (int id = 1; id <= 10; ++id)
        dispatcher().touchBegan(id, {10, 10});
    dispatcher().touchEnded(4, {10, 10});
    dispatcher().touchBegan(4, {10, 10});  // now the youngest of ten
    log.take();

    dispatcher().touchBegan(11, {10, 10});
    EXPECT_EQ(log.take(), (Log{"scene cancelled 1", "scene began 11"}));
    dispatcher().touchBegan(12, {10, 10});
    EXPECT_EQ(log.take(), (Log{"scene cancelled 2", "scene began 12"}));
    EXPECT_EQ(dispatcher().getTouchCount(), InputDispatcher::kMaxTouches);

    for (int id = 100; id < 20'000; ++id)
        dispatcher().touchBegan(id, {10, 10});
    EXPECT_EQ(dispatcher().getTouchCount(), InputDispatcher::kMaxTouches);
    log.take();
    // The ten youngest are the ones still down: each answers its end.
    for (int id = 19'990; id < 20'000; ++id)
        dispatcher().touchEnded(id, {10, 10});
    dispatcher().touchEnded(19'989, {10, 10});  // cancelled long ago: ignored
    EXPECT_EQ(log.take().size(), 10u);
    EXPECT_EQ(dispatcher().getTouchCount(), 0u);
}

// A handler of the cancelled oldest finger that begins a touch of its own still leaves room
// for the new one and no more than ten down.
TEST_F(TouchDispatchTest, AHandlerBeginningATouchWhileTheOldestIsCancelledKeepsTheCap) {
    auto listener = TouchListener::create();
    int extra = 1000;
    listener->onBegan = [](const Touch&) { return true; };
    listener->onCancelled = [&](const Touch&) { dispatcher().touchBegan(extra++, {5, 5}); };
    dispatcher().addListener(listener.get(), scene.get());
    for (int id = 0; id < 30; ++id) {
        dispatcher().touchBegan(id, {10, 10});
        ASSERT_LE(dispatcher().getTouchCount(), InputDispatcher::kMaxTouches) << id;
    }
    EXPECT_EQ(dispatcher().getTouchCount(), InputDispatcher::kMaxTouches);
}

TEST_F(TouchDispatchTest, UnclaimedTouchIsStillDownUntilItEnds) {
    EventLog log;
    log.touchListenerOn(scene.get(), "scene", false);
    dispatcher().touchBegan(0, {10, 10});
    EXPECT_EQ(dispatcher().getTouchCount(), 1u);
    dispatcher().touchEnded(0, {10, 10});
    EXPECT_EQ(dispatcher().getTouchCount(), 0u);
    EXPECT_EQ(log.take(), (Log{"scene began 0"}));
}

TEST_F(TouchDispatchTest, TapNodeTouchesTheCentreOfTheNode) {
    auto button = addChild(scene.get());
    button->setPosition(200, 100);
    button->setAnchorPoint({0.5f, 0.5f});
    button->setContentSize({40, 20});
    auto listener = TouchListener::create();
    Vec2 touched;
    listener->onBegan = [&](const Touch& t) {
        touched = t.getLocation();
        return true;
    };
    dispatcher().addListener(listener, button.get());

    input_test::tapNode(*button);
    EXPECT_EQ(touched, (Vec2{200, 100}));
}

// --- The observer (recordings) ---------------------------------------------------------------

// It hears each event injected from outside once, before the listeners do, and not the events
// that handlers inject themselves: replaying the outer event makes those again.
TEST_F(TouchDispatchTest, TheObserverHearsOnlyWhatComesFromOutside) {
    struct Recorder : InputObserver {
        void touchInjected(TouchPhase phase, int id, Vec2 at) override {
            seen.push_back("touch " + std::to_string(static_cast<int>(phase)) + " " +
                           std::to_string(id) + " " + std::to_string(static_cast<int>(at.x)));
        }
        void allTouchesCancelled() override { seen.push_back("cancel all"); }
        void keyInjected(KeyCode code, bool pressed) override {
            seen.push_back("key " + std::to_string(static_cast<int>(code)) +
                           (pressed ? " down" : " up"));
        }
        Log seen;
    } recorder;
    EventLog log;
    auto node = addChild(scene.get());
    auto listener = log.touchListenerOn(node.get(), "pad");
    // A handler that starts a second touch of its own, as a widget forwarding a press might.
    listener->onBegan = [](const Touch& t) {
        if (t.getId() == 0)
            dispatcher().touchBegan(9, {1, 1});
        return true;
    };
    dispatcher().setObserver(&recorder);
    dispatcher().touchBegan(0, {10, 10});
    dispatcher().touchMoved(0, {20, 10});
    dispatcher().cancelAllTouches();
    dispatcher().keyPressed(KeyCode::Back);
    dispatcher().keyReleased(KeyCode::Back);
    dispatcher().setObserver(nullptr);
    dispatcher().touchEnded(0, {20, 10});
    EXPECT_EQ(recorder.seen,
              (Log{"touch 0 0 10", "touch 1 0 20", "cancel all", "key 1 down", "key 1 up"}));
}
