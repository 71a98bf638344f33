#include "engine/scene/Scheduler.h"

#include <gtest/gtest.h>

#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "tests/engine/EngineFixture.h"

using namespace eng;

using SchedulerTest = EngineTest;

namespace {
// The parent and the returned RefPtr each hold a reference, so the caller can remove the node and
// still use it.
RefPtr<Node> addTo(Node* parent) {
    auto node = Node::create();
    parent->addChild(node);
    return node;
}
}  // namespace

TEST_F(SchedulerTest, ActionsRunBeforeCallbacksAndCallbacksInSchedulingOrder) {
    std::vector<std::string> log;
    auto a = addTo(scene.get());
    auto b = addTo(scene.get());
    b->schedule([&](float) { log.push_back("b"); }, "tick");
    a->schedule([&](float) { log.push_back("a"); }, "tick");
    a->runAction(CallBack::create([&] { log.push_back("action"); }));
    stepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"action", "b", "a"}));
}

TEST_F(SchedulerTest, CallbacksReceiveTheElapsedTimeAndOnlyWhileRunning) {
    float total = 0;
    auto node = Node::create();
    node->schedule([&](float dt) { total += dt; }, "tick");
    stepFrames(1, 0.25f);
    EXPECT_EQ(total, 0.0f) << "a node outside the running scene is paused";
    scene->addChild(node);
    // Two frames of 0.25 add up to 0.5; the frame spent outside the scene is not made up for.
    stepFrames(2, 0.25f);
    EXPECT_FLOAT_EQ(total, 0.5f);
}

TEST_F(SchedulerTest, UnschedulingDuringAFrameStopsLaterCallbacksAtOnce) {
    std::vector<std::string> log;
    auto a = addTo(scene.get());
    auto b = addTo(scene.get());
    auto c = addTo(scene.get());
    a->schedule(
        [&](float) {
            log.push_back("a");
            a->unschedule("tick");  // itself
            c->unschedule("tick");  // a later one in the same frame
        },
        "tick");
    b->schedule([&](float) { log.push_back("b"); }, "tick");
    c->schedule([&](float) { log.push_back("c"); }, "tick");
    stepFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "b"}));
}

TEST_F(SchedulerTest, RemovingNodesDuringAFrameIsSafeAndStopsTheirCallbacks) {
    std::vector<std::string> log;
    auto a = addTo(scene.get());
    auto b = addTo(scene.get());
    auto c = addTo(scene.get());
    auto grandchild = addTo(c.get());
    Node* rawB = b.get();
    b = nullptr;  // only the scene holds b now
    // a removes b (destroying it) and the whole subtree of c; then a removes itself.
    a->schedule(
        [&](float) {
            log.push_back("a");
            rawB->removeFromParent();
            c->removeFromParent();
            a->removeFromParent();
        },
        "tick");
    rawB->schedule([&](float) { log.push_back("b"); }, "tick");
    c->schedule([&](float) { log.push_back("c"); }, "tick");
    grandchild->schedule([&](float) { log.push_back("grandchild"); }, "tick");
    stepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    // Re-adding a cleaned-up node does not bring its callbacks back.
    scene->addChild(c);
    stepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(director->getScheduler().getScheduledCount(), 0u);
}

TEST_F(SchedulerTest, CallbackScheduledDuringAFrameStartsNextFrame) {
    std::vector<std::string> log;
    auto a = addTo(scene.get());
    auto b = addTo(scene.get());
    a->schedule(
        [&](float) {
            log.push_back("a");
            if (!b->isScheduled("tick"))
                b->schedule([&](float) { log.push_back("b"); }, "tick");
        },
        "tick");
    stepFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(SchedulerTest, ReschedulingAKeyReplacesItsCallbackInPlace) {
    std::vector<std::string> log;
    auto a = addTo(scene.get());
    auto b = addTo(scene.get());
    a->schedule([&](float) { log.push_back("a1"); }, "tick");
    b->schedule([&](float) { log.push_back("b"); }, "tick");
    // Replacing the running callback from inside itself must not destroy it mid-call.
    a->schedule(
        [&](float) {
            a->schedule([&](float) { log.push_back("a3"); }, "tick");
            log.push_back("a2");
        },
        "tick");
    stepFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "b", "a3", "b"}));
}

TEST_F(SchedulerTest, RemovalWithoutCleanupKeepsCallbacksForLater) {
    int calls = 0;
    auto node = addTo(scene.get());
    node->scheduleUpdate();
    node->schedule([&](float) { ++calls; }, "tick");
    node->removeFromParent(false);
    stepFrames(1);
    scene->addChild(node);
    stepFrames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, StoppedFrameLoopStepsNothing) {
    int calls = 0;
    auto node = addTo(scene.get());
    node->schedule([&](float) { ++calls; }, "tick");
    director->stopFrameLoop();
    stepFrames(3);
    director->startFrameLoop();
    stepFrames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, RemovalsBetweenFramesKeepTheOrderOfTheRest) {
    // Enough removals that the sweep between frames runs, and reuses entries for new callbacks.
    std::vector<int> log;
    std::vector<RefPtr<Node>> nodes;
    for (int i = 0; i < 12; ++i) {
        nodes.push_back(addTo(scene.get()));
        nodes.back()->schedule([&log, i](float) { log.push_back(i); }, "tick");
    }
    for (int i = 0; i < 12; i += 3) {
        nodes[static_cast<std::size_t>(i)]->removeFromParent();
        nodes[static_cast<std::size_t>(i) + 1]->unschedule("tick");
    }
    nodes[2]->schedule([&log](float) { log.push_back(102); }, "tick");  // replaced in place
    auto late = addTo(scene.get());
    late->schedule([&log](float) { log.push_back(99); }, "tick");
    stepFrames(1);
    EXPECT_EQ(log, (std::vector<int>{102, 5, 8, 11, 99}));
    EXPECT_EQ(director->getScheduler().getScheduledCount(), 5u);
}
