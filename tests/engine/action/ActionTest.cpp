#include <gtest/gtest.h>

#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "tests/engine/EngineFixture.h"

using namespace eng;

using ActionTest = EngineTest;

namespace {
// Two references result, the parent's and the returned one, so a node taken out of its parent
// lives on while the caller keeps the pointer.
RefPtr<Node> addTo(Node* parent) {
    auto node = Node::create();
    parent->addChild(node);
    return node;
}
}  // namespace

TEST_F(ActionTest, DelayThenCallBackFiresInTheFrameThatReachesTheDelay) {
    // Several frame lengths, including ones whose float sum lands a hair below the total.
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f, 0.1f, 0.05f, 1.0f / 90.0f}) {
        auto node = addTo(scene.get());
        int firedAtFrame = -1;
        int frame = 0;
        node->runAction(Sequence::create(
            {Delay::create(0.5), CallBack::create([&] { firedAtFrame = frame; })}));
        float sum = 0;
        int expected = 0;
        while (expected == 0 || firedAtFrame < 0) {
            ++frame;
            sum += dt;
            if (expected == 0 && sum >= 0.5f - 1e-6f)
                expected = frame;
            director->drawFrame(dt);
            ASSERT_LT(frame, 1000);
        }
        EXPECT_EQ(firedAtFrame, expected) << "dt " << dt;
        EXPECT_EQ(node->getRunningActionCount(), 0u);
    }
}

TEST_F(ActionTest, ScaleThenCallBackHidesOnlyWhenTheScaleHasFinished) {
    auto root = addTo(scene.get());
    auto content = addTo(root.get());
    content->runAction(Sequence::create({EaseBackIn::create(ScaleTo::create(0.2, 0.0f)),
                                         CallBack::create([&] { root->setVisible(false); })}));
    stepFrames(11);
    EXPECT_TRUE(root->isVisible());
    EXPECT_NE(content->getScale(), 0.0f);
    stepFrames(1);  // 12 frames of 1/60 s make 0.2 s
    EXPECT_FALSE(root->isVisible());
    EXPECT_EQ(content->getScale(), 0.0f);
}

TEST_F(ActionTest, IntervalActionsReachTheirExactEndValues) {
    auto node = addTo(scene.get());
    node->setPosition(10, 20);
    node->setOpacity(200);
    node->runAction(MoveTo::create(0.3, {100, -50}));
    node->runAction(ScaleTo::create(0.25, 2.0f, 0.5f));
    node->runAction(FadeOut::create(0.1));
    auto other = addTo(scene.get());
    other->setPosition(1, 1);
    other->runAction(MoveBy::create(0.2, {5, -3}));
    stepFrames(3);
    EXPECT_GT(node->getOpacity(), 0);
    EXPECT_LT(node->getOpacity(), 200);
    stepFrames(30);
    EXPECT_EQ(node->getPosition(), Vec2(100, -50));
    EXPECT_EQ(node->getScaleX(), 2.0f);
    EXPECT_EQ(node->getScaleY(), 0.5f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(other->getPosition(), Vec2(6, -2));
    EXPECT_EQ(node->getRunningActionCount(), 0u);
}

TEST_F(ActionTest, BackEasingOvershootsButEndsExactly) {
    EXPECT_EQ(EaseBackOut::curve(0.0f), 0.0f);
    EXPECT_NEAR(EaseBackOut::curve(1.0f), 1.0f, 1e-6f);
    EXPECT_GT(EaseBackOut::curve(0.7f), 1.0f);  // overshoot past the end
    EXPECT_EQ(EaseBackIn::curve(0.0f), 0.0f);
    EXPECT_NEAR(EaseBackIn::curve(1.0f), 1.0f, 1e-6f);
    EXPECT_LT(EaseBackIn::curve(0.3f), 0.0f);  // pull back before the start

    auto node = addTo(scene.get());
    node->setScale(0.0f);
    node->runAction(EaseBackOut::create(ScaleTo::create(0.2, 1.0f)));
    float peak = 0;
    for (int i = 0; i < 12; ++i) {
        stepFrames(1);
        peak = std::max(peak, node->getScale());
    }
    EXPECT_GT(peak, 1.0f);
    EXPECT_EQ(node->getScale(), 1.0f);
}

TEST_F(ActionTest, SequencePassesLeftoverTimeOnward) {
    auto node = addTo(scene.get());
    node->runAction(Sequence::create({MoveBy::create(0.1, {10, 0}), MoveBy::create(0.1, {0, 10})}));
    stepFrames(1, 0.15f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    EXPECT_NEAR(node->getPositionY(), 5.0f, 1e-4f);
}

TEST_F(ActionTest, RepeatForeverKeepsRunningUntilStopped) {
    auto node = addTo(scene.get());
    int count = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({Delay::create(0.1), CallBack::create([&] { ++count; })})));
    stepFrames(10, 0.05f);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(node->getRunningActionCount(), 1u);
    node->stopAllActions();
    stepFrames(10, 0.05f);
    EXPECT_EQ(count, 5);
}

TEST_F(ActionTest, RemovalWithCleanupEndsActionsOfTheWholeSubtree) {
    auto parent = addTo(scene.get());
    auto child = addTo(parent.get());
    int fired = 0;
    parent->runAction(Sequence::create({Delay::create(0.1), CallBack::create([&] { ++fired; })}));
    child->runAction(Sequence::create({Delay::create(0.1), CallBack::create([&] { ++fired; })}));
    parent->removeFromParent();
    EXPECT_EQ(child->getRunningActionCount(), 0u);
    scene->addChild(parent);
    stepFrames(20);
    EXPECT_EQ(fired, 0);
}

TEST_F(ActionTest, CallBackThatRemovesItsNodeEndsTheSequenceSafely) {
    auto node = addTo(scene.get());
    node->setOpacity(255);
    int after = 0;
    Node* raw = node.get();
    node = nullptr;  // the scene holds the only reference
    raw->runAction(Sequence::create(
        {FadeOut::create(0.05), RemoveSelf::create(), CallBack::create([&] { ++after; })}));
    stepFrames(10);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(director->getActionManager().getTargetCount(), 0u);
}

TEST_F(ActionTest, PausedWhileOutsideTheRunningScene) {
    auto node = Node::create();
    node->runAction(MoveBy::create(0.1, {10, 0}));
    // Longer than the 0.1 s move. If time counted outside the scene, the move would be over before
    // the node is added.
    stepFrames(10);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    scene->addChild(node);
    stepFrames(10);
    EXPECT_EQ(node->getPositionX(), 10.0f);
}

TEST_F(ActionTest, StoppingOneActionLeavesTheOthers) {
    auto node = addTo(scene.get());
    auto move = node->runAction(MoveBy::create(1.0, {60, 0}));
    auto tagged = ScaleTo::create(1.0, 3.0f);
    tagged->setTag(5);
    node->runAction(tagged);
    node->stopAction(move);
    stepFrames(60);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(node->getScale(), 3.0f);
    EXPECT_EQ(node->getActionByTag(5), nullptr);
}
