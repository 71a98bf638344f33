// Which listeners are reachable as nodes come and go, and what handlers may change while an event
// is being dispatched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "engine/input/InputDispatcher.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/AllocationCounter.h"

using namespace eng;
using input_test::addChild;
using input_test::dispatcher;
using input_test::EventLog;
using Log = std::vector<std::string>;

using InputListenerLifetimeTest = EngineTest;

// --- Reachability --------------------------------------------------------------------------------

TEST_F(InputListenerLifetimeTest, InvisibleNodeStillReceivesTouches) {
    EventLog log;
    auto hidden = addChild(scene.get());
    hidden->setVisible(false);
    auto parentHidden = addChild(scene.get());
    parentHidden->setVisible(false);
    auto child = addChild(parentHidden.get());
    log.touchListenerOn(hidden.get(), "hidden");
    log.touchListenerOn(child.get(), "child");

    input_test::tap({10, 10});
    EXPECT_EQ(log.take(),
              (Log{"child began 0", "hidden began 0", "child ended 0", "hidden ended 0"}));
}

TEST_F(InputListenerLifetimeTest, ListenerOfNodeOutsideTheRunningSceneIsSkippedButKept) {
    EventLog log;
    auto loose = Node::create();  // never added to the scene
    auto listener = log.touchListenerOn(loose.get(), "loose");
    log.touchListenerOn(scene.get(), "scene", false);

    input_test::tap({10, 10});
    EXPECT_EQ(log.take(), (Log{"scene began 0"}));
    EXPECT_TRUE(listener->isRegistered());

    scene->addChild(loose);
    input_test::tap({10, 10});
    EXPECT_EQ(log.take(), (Log{"loose began 0", "scene began 0", "loose ended 0"}));
}

TEST_F(InputListenerLifetimeTest, NodeRemovedWithoutCleanupIsSkippedUntilItReturns) {
    EventLog log;
    auto node = addChild(scene.get());
    auto listener = log.touchListenerOn(node.get(), "node");
    node->removeFromParent(false);

    input_test::tap({10, 10});
    EXPECT_TRUE(log.take().empty());
    EXPECT_TRUE(listener->isRegistered());

    scene->addChild(node);
    input_test::tap({10, 10});
    EXPECT_EQ(log.take(), (Log{"node began 0", "node ended 0"}));
}

TEST_F(InputListenerLifetimeTest, NodeRemovedWithCleanupDropsItsAndItsDescendantsListeners) {
    EventLog log;
    auto panel = addChild(scene.get());
    auto button = addChild(panel.get());
    auto panelListener = log.touchListenerOn(panel.get(), "panel");
    auto buttonListener = log.touchListenerOn(button.get(), "button");
    auto keys = log.keyListenerOn(button.get(), "button keys");

    panel->removeFromParent(true);
    EXPECT_FALSE(panelListener->isRegistered());
    EXPECT_FALSE(buttonListener->isRegistered());
    EXPECT_FALSE(keys->isRegistered());
    EXPECT_EQ(buttonListener->getNode(), nullptr);

    // Even back in the scene, they stay gone.
    scene->addChild(panel);
    input_test::tap({10, 10});
    input_test::pressAndRelease(KeyCode::Back);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(InputListenerLifetimeTest, DestroyedNodeUnregistersItsListeners) {
    EventLog log;
    RefPtr<TouchListener> listener;
    {
        auto node = addChild(scene.get());
        listener = log.touchListenerOn(node.get(), "node");
        node->removeFromParent(false);
    }  // the last reference goes here
    EXPECT_FALSE(listener->isRegistered());
    input_test::tap({10, 10});
    EXPECT_TRUE(log.take().empty());
}

TEST_F(InputListenerLifetimeTest, ClaimOfANodeRemovedMidTouchEndsSilently) {
    EventLog log;
    auto node = addChild(scene.get());
    log.touchListenerOn(node.get(), "node");
    log.touchListenerOn(scene.get(), "scene");

    dispatcher().touchBegan(0, {10, 10});
    node->removeFromParent(true);
    dispatcher().touchMoved(0, {11, 11});
    dispatcher().touchEnded(0, {11, 11});
    EXPECT_EQ(log.take(), (Log{"node began 0", "scene began 0", "scene moved 0", "scene ended 0"}));
}

TEST_F(InputListenerLifetimeTest, ClaimantTakenOutOfTheSceneMidTouchIsSkippedWhileOut) {
    EventLog log;
    auto node = addChild(scene.get());
    log.touchListenerOn(node.get(), "node");

    dispatcher().touchBegan(0, {10, 10});
    node->removeFromParent(false);
    dispatcher().touchMoved(0, {11, 11});
    scene->addChild(node);
    dispatcher().touchEnded(0, {12, 12});
    EXPECT_EQ(log.take(), (Log{"node began 0", "node ended 0"}));
}

TEST_F(InputListenerLifetimeTest, DisabledListenerIsPassedOverAndRemainsRegistered) {
    EventLog log;
    auto node = addChild(scene.get());
    auto listener = log.touchListenerOn(node.get(), "node", true, true);
    log.touchListenerOn(scene.get(), "scene");
    listener->setEnabled(false);

    input_test::tap({10, 10});
    EXPECT_EQ(log.take(), (Log{"scene began 0", "scene ended 0"}));

    listener->setEnabled(true);
    input_test::tap({10, 10});
    EXPECT_EQ(log.take(), (Log{"node began 0", "node ended 0"}));
}

TEST_F(InputListenerLifetimeTest, ListenerIsRegisteredOnceAndMayBeAddedAgainAfterRemoval) {
    EventLog log;
    auto a = addChild(scene.get());
    auto b = addChild(scene.get());
    auto listener = log.touchListenerOn(a.get(), "listener");
    dispatcher().addListener(listener, b.get());  // already registered: nothing changes
    EXPECT_EQ(listener->getNode(), a.get());

    input_test::tap({10, 10});
    EXPECT_EQ(log.take(), (Log{"listener began 0", "listener ended 0"}));

    dispatcher().removeListener(listener.get());
    EXPECT_FALSE(listener->isRegistered());
    input_test::tap({10, 10});
    EXPECT_TRUE(log.take().empty());

    dispatcher().addListener(listener, b.get());
    EXPECT_EQ(listener->getNode(), b.get());
    input_test::tap({10, 10});
    EXPECT_EQ(log.take(), (Log{"listener began 0", "listener ended 0"}));
}

TEST_F(InputListenerLifetimeTest, DirectorTeardownUnregistersListenersHeldElsewhere) {
    auto inScene = addChild(scene.get());
    auto loose = Node::create();
    auto sceneListener = TouchListener::create();
    auto looseListener = KeyListener::create();
    dispatcher().addListener(sceneListener, inScene.get());
    dispatcher().addListener(looseListener, loose.get());
    scene = nullptr;
    Director::destroyInstance();
    EXPECT_FALSE(sceneListener->isRegistered());
    EXPECT_FALSE(looseListener->isRegistered());
}

// --- Changes made by handlers during a dispatch --------------------------------------------------

TEST_F(InputListenerLifetimeTest, HandlerRemovingItsOwnListenerDuringBeganLeavesTheOthersAsked) {
    EventLog log;
    auto bottom = addChild(scene.get(), 0);
    auto top = addChild(scene.get(), 2);
    log.touchListenerOn(bottom.get(), "bottom");
    int selfCalls = 0;
    {
        auto self = TouchListener::create();
        TouchListener* raw = self.get();
        self->onBegan = [&selfCalls, raw](const Touch&) {
            ++selfCalls;
            // Drops every reference but the one the dispatch holds.
            dispatcher().removeListener(raw);
            return true;  // a claim after removal holds nothing
        };
        self->onEnded = [&selfCalls](const Touch&) { ++selfCalls; };
        dispatcher().addListener(self, top.get());
    }

    input_test::tap({10, 10});
    input_test::tap({10, 10});
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(log.take(),
              (Log{"bottom began 0", "bottom ended 0", "bottom began 0", "bottom ended 0"}));
}

TEST_F(InputListenerLifetimeTest, HandlerRemovingALowerListenerDuringBeganKeepsItFromBeingAsked) {
    EventLog log;
    auto bottom = addChild(scene.get(), 0);
    auto middle = addChild(scene.get(), 1);
    auto top = addChild(scene.get(), 2);
    log.touchListenerOn(bottom.get(), "bottom", false);
    auto middleListener = log.touchListenerOn(middle.get(), "middle");
    auto remover = TouchListener::create();
    remover->onBegan = [&](const Touch&) {
        dispatcher().removeListener(middleListener.get());
        return false;
    };
    dispatcher().addListener(remover, top.get());

    input_test::tap({10, 10});
    EXPECT_EQ(log.take(), (Log{"bottom began 0"}));
}

TEST_F(InputListenerLifetimeTest, HandlerRemovingItsNodeDuringBeganIsSafe) {
    EventLog log;
    auto bottom = addChild(scene.get(), 0);
    log.touchListenerOn(bottom.get(), "bottom");
    Node* dialog;
    {
        auto node = addChild(scene.get(), 1);
        dialog = node.get();
        auto closer = TouchListener::create();
        closer->onBegan = [dialog](const Touch&) {
            dialog->removeFromParent(true);           // the scene held the only other reference
            EXPECT_EQ(dialog->getParent(), nullptr);  // still alive until the handler returns
            return false;
        };
        dispatcher().addListener(closer, node.get());
    }

    input_test::tap({10, 10});
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(log.take(), (Log{"bottom began 0", "bottom ended 0"}));
}

TEST_F(InputListenerLifetimeTest, HandlerRemovingAnotherClaimantsNodeDuringMovedStopsItsEvents) {
    EventLog log;
    auto bottom = addChild(scene.get(), 0);
    auto middle = addChild(scene.get(), 1);
    auto top = addChild(scene.get(), 2);
    log.touchListenerOn(bottom.get(), "bottom");
    log.touchListenerOn(middle.get(), "middle");
    auto remover = TouchListener::create();
    remover->onBegan = [](const Touch&) { return true; };
    remover->onMoved = [&](const Touch&) { middle->removeFromParent(true); };
    dispatcher().addListener(remover, top.get());

    input_test::drag({10, 10}, {30, 30}, 2);
    EXPECT_EQ(log.take(), (Log{"middle began 0", "bottom began 0", "bottom moved 0",
                               "bottom moved 0", "bottom ended 0"}));
}

TEST_F(InputListenerLifetimeTest, HandlerRemovingItsOwnListenerDuringEndedIsCalledOnce) {
    EventLog log;
    auto node = addChild(scene.get(), 1);
    log.touchListenerOn(scene.get(), "scene");
    auto self = TouchListener::create();
    int ended = 0;
    self->onBegan = [](const Touch&) { return true; };
    self->onEnded = [&](const Touch&) {
        ++ended;
        dispatcher().removeListener(self.get());
    };
    dispatcher().addListener(self, node.get());

    input_test::tap({10, 10});
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(self->isRegistered());
    EXPECT_EQ(log.take(), (Log{"scene began 0", "scene ended 0"}));
}

TEST_F(InputListenerLifetimeTest, ListenerAddedDuringADispatchWaitsForTheNextTouch) {
    EventLog log;
    auto top = addChild(scene.get(), 1);
    auto adder = TouchListener::create();
    adder->onBegan = [&](const Touch& t) {
        if (t.getId() == 0)
            log.touchListenerOn(scene.get(), "added");
        return false;
    };
    dispatcher().addListener(adder, top.get());

    input_test::tap({10, 10}, 0);
    EXPECT_TRUE(log.take().empty());
    input_test::tap({10, 10}, 1);
    EXPECT_EQ(log.take(), (Log{"added began 1", "added ended 1"}));
}

TEST_F(InputListenerLifetimeTest, ListenerRemovedAndReAddedDuringADispatchIsNotCalledTwice) {
    EventLog log;
    auto bottom = addChild(scene.get(), 0);
    auto top = addChild(scene.get(), 1);
    auto bottomListener = log.touchListenerOn(bottom.get(), "bottom");
    auto shuffler = TouchListener::create();
    shuffler->onBegan = [&](const Touch&) {
        dispatcher().removeListener(bottomListener.get());
        dispatcher().addListener(bottomListener, bottom.get());
        return false;
    };
    dispatcher().addListener(shuffler, top.get());

    dispatcher().touchBegan(0, {10, 10});
    EXPECT_TRUE(log.take().empty());  // a new registration: not in this touch's snapshot
    dispatcher().removeListener(shuffler.get());
    input_test::tap({10, 10}, 1);
    EXPECT_EQ(log.take(), (Log{"bottom began 1", "bottom ended 1"}));
}

TEST_F(InputListenerLifetimeTest, HandlerCancellingAllTouchesDuringMovedDeliversEachEventOnce) {
    EventLog log;
    auto bottom = addChild(scene.get(), 0);
    auto top = addChild(scene.get(), 1);
    log.touchListenerOn(bottom.get(), "bottom");
    auto pauser = log.touchListener("top");
    pauser->onMoved = [&](const Touch&) {
        log.entries.push_back("top moved 0");
        dispatcher().cancelAllTouches();
    };
    dispatcher().addListener(pauser, top.get());

    dispatcher().touchBegan(0, {10, 10});
    dispatcher().touchMoved(0, {20, 20});
    dispatcher().touchEnded(0, {20, 20});
    EXPECT_EQ(log.take(), (Log{"top began 0", "bottom began 0", "top moved 0", "top cancelled 0",
                               "bottom cancelled 0"}));
}

TEST_F(InputListenerLifetimeTest, HandlerBeginningATouchWithTheSameIdWhileEndingIsSafe) {
    EventLog log;
    auto listener = log.touchListener("scene");
    bool restarted = false;
    listener->onEnded = [&](const Touch& t) {
        log.entries.push_back("scene ended " + std::to_string(t.getId()));
        if (!restarted) {
            restarted = true;
            dispatcher().touchBegan(t.getId(), t.getLocation());
        }
    };
    dispatcher().addListener(listener, scene.get());

    input_test::tap({10, 10}, 2);
    EXPECT_EQ(dispatcher().getTouchCount(), 1u);
    dispatcher().touchEnded(2, {10, 10});
    EXPECT_EQ(log.take(),
              (Log{"scene began 2", "scene ended 2", "scene began 2", "scene ended 2"}));
}

TEST_F(InputListenerLifetimeTest, KeyHandlerRemovingItsNodeDuringDispatchIsSafe) {
    EventLog log;
    log.keyListenerOn(scene.get(), "scene");
    Node* dialog;
    {
        auto node = addChild(scene.get());
        dialog = node.get();
        auto keys = KeyListener::create();
        keys->onReleased = [dialog](KeyCode) {
            dialog->removeFromParent(true);
            EXPECT_FALSE(dialog->isRunning());
        };
        dispatcher().addListener(keys, node.get());
    }
    dispatcher().keyReleased(KeyCode::Back);
    dispatcher().keyReleased(KeyCode::Back);
    EXPECT_EQ(log.take(), (Log{"scene released", "scene released"}));
}

// --- Allocation ----------------------------------------------------------------------------------

TEST_F(InputListenerLifetimeTest, SteadyStreamOfMovesAllocatesNothing) {
    // Two claimants that each hold both fingers, under a listener that declines them.
    auto stick = addChild(scene.get(), 0);
    auto layer = addChild(scene.get(), 1);
    auto button = addChild(scene.get(), 2);
    int moves = 0;
    auto claimAll = [&](Node* node) {
        auto listener = TouchListener::create();
        listener->onBegan = [](const Touch&) { return true; };
        listener->onMoved = [&moves](const Touch&) { ++moves; };
        dispatcher().addListener(listener, node);
    };
    claimAll(stick.get());
    claimAll(layer.get());
    auto decliner = TouchListener::create();
    decliner->onBegan = [](const Touch&) { return false; };
    dispatcher().addListener(decliner, button.get());

    dispatcher().touchBegan(0, {100, 100});
    dispatcher().touchBegan(1, {120, 100});
    for (int i = 0; i < 4; ++i)
        dispatcher().touchMoved(i % 2, {100.0f + i, 100});  // warm up

    const std::size_t before = alloc_counter::allocationCount();
    for (int i = 0; i < 1000; ++i)
        dispatcher().touchMoved(i % 2, {100.0f + i % 50, 100});
    const std::size_t after = alloc_counter::allocationCount();

    EXPECT_EQ(after - before, 0u);
    EXPECT_EQ(moves, 2 * 1004);
}
