#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/engine/EngineFixture.h"

using namespace eng;

namespace {
std::vector<std::string> childNames(const Node& parent) {
    std::vector<std::string> names;
    for (const auto& child : parent.getChildren())
        names.push_back(child->getName());
    return names;
}

RefPtr<Node> named(const char* name) {
    auto node = Node::create();
    node->setName(name);
    return node;
}

// Allows 1e-4 per axis, since scaled and rotated float coordinates can miss the exact value by a
// rounding error.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}
}  // namespace

using NodeTest = EngineTest;

TEST_F(NodeTest, ChildrenSortByZOrderAndKeepArrivalOrderAmongEquals) {
    auto parent = Node::create();
    parent->addChild(named("a"), 1);
    parent->addChild(named("b"), 0);
    parent->addChild(named("c"), 1);
    parent->addChild(named("d"), -1);
    parent->addChild(named("e"), 0);
    EXPECT_EQ(childNames(*parent), (std::vector<std::string>{"d", "b", "e", "a", "c"}));

    // Re-ordering puts the node after the others of its new z-order.
    parent->getChildByName("b")->setLocalZOrder(1);
    EXPECT_EQ(childNames(*parent), (std::vector<std::string>{"d", "e", "a", "c", "b"}));
}

TEST_F(NodeTest, LookupByNameAndTagSeesDirectChildrenOnly) {
    auto parent = Node::create();
    auto child = named("child");
    auto grandchild = named("grandchild");
    // The third argument is the tag: 7 belongs to the grandchild and 88 to the child, so asking
    // the parent for 7 must find nothing.
    child->addChild(grandchild, 0, 7);
    parent->addChild(child, 0, 88);

    EXPECT_EQ(parent->getChildByName("child"), child.get());
    EXPECT_EQ(parent->getChildByTag(88), child.get());
    EXPECT_EQ(parent->getChildByName("grandchild"), nullptr);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    EXPECT_EQ(grandchild->getParent(), child.get());
}

TEST_F(NodeTest, ParentKeepsChildAliveAndRemovalReleasesIt) {
    auto parent = Node::create();
    Node* raw;
    {
        auto child = Node::create();
        raw = child.get();
        parent->addChild(child);
    }
    EXPECT_EQ(raw->getReferenceCount(), 1u);
    EXPECT_EQ(raw->getParent(), parent.get());
    // Must come before the removal: the parent has the sole reference, so without this one the
    // node would be destroyed and raw would dangle. The count goes 1, 2, then back to 1.
    RefPtr<Node> held(raw);
    raw->removeFromParent();
    EXPECT_EQ(raw->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(held->getReferenceCount(), 1u);
}

// The anchor is (20, 10) inside inner and (10, 10) in outer, so in the world it is (100 + 2 * 10,
// 50 + 2 * 10) = (120, 70). A point 10 to its right turns to 10 below it, which outer's scale
// doubles: 70 - 20 = 50.
TEST_F(NodeTest, ConvertsPointsBetweenNodeAndWorldSpace) {
    auto outer = Node::create();
    outer->setPosition(100, 50);
    outer->setScale(2.0f);
    auto inner = Node::create();
    inner->setContentSize({40, 20});
    inner->setAnchorPoint({0.5f, 0.5f});
    inner->setPosition(10, 10);
    inner->setRotation(90);  // clockwise
    outer->addChild(inner);
    scene->addChild(outer);

    // The anchor (centre of the content) sits at the node's position.
    expectNear(inner->convertToWorldSpace({20, 10}), {120, 70});
    // Clockwise quarter turn: the node's +x axis points down in the world.
    expectNear(inner->convertToWorldSpace({30, 10}), {120, 50});
    expectNear(inner->convertToNodeSpace({120, 50}), {30, 10});
    expectNear(outer->convertToNodeSpace({100, 50}), {0, 0});
}

// The anchor centres a box of 40 * 2 = 80 by 20 * 0.5 = 10 on (100, 100).
TEST_F(NodeTest, BoundingBoxFollowsAnchorAndScale) {
    auto node = Node::create();
    node->setContentSize({40, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(100, 100);
    node->setScale(2.0f, 0.5f);
    Rect box = node->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMinX(), 60);
    EXPECT_FLOAT_EQ(box.getMaxX(), 140);
    EXPECT_FLOAT_EQ(box.getMinY(), 95);
    EXPECT_FLOAT_EQ(box.getMaxY(), 105);
}

TEST_F(NodeTest, RunningStateFollowsTheSceneGraph) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    parent->removeFromParent(false);
    EXPECT_FALSE(child->isRunning());
}

TEST_F(NodeTest, DrawOrderPutsLaterAndHigherNodesOnTop) {
    auto a = Node::create();
    auto b = Node::create();
    auto under = Node::create();
    scene->addChild(a, 1);
    scene->addChild(b, 1);
    // A child with a negative z-order is drawn before its own parent, but still after a, the
    // parent's earlier sibling.
    b->addChild(under, -1);
    std::uint32_t counter = 0;
    scene->updateDrawOrder(counter);
    EXPECT_LT(a->getDrawOrder(), under->getDrawOrder());
    EXPECT_LT(under->getDrawOrder(), b->getDrawOrder());
}

// Input ranks its listeners by their places alone; the answer must be the full walk's for
// every pair: ancestors and descendants on either side of a negative z-order, siblings,
// cousins, equal z-orders told apart by arrival, and a z-order changed after the fact.
TEST_F(NodeTest, RankingTwoNodesByTheirPlacesAgreesWithTheWholeWalk) {
    std::vector<RefPtr<Node>> nodes;
    auto add = [&](Node* parent, int z) {
        RefPtr<Node> node = Node::create();
        parent->addChild(node, z);
        nodes.push_back(node);
        return node.get();
    };
    Node* left = add(scene.get(), 0);
    Node* right = add(scene.get(), 0);
    Node* back = add(scene.get(), -2);
    add(left, -1);
    Node* leftFront = add(left, 3);
    add(leftFront, -1);
    add(leftFront, 0);
    add(right, 0);
    Node* rightBack = add(right, -5);
    add(rightBack, 1);
    add(back, 0);
    add(back, 0);
    rightBack->setLocalZOrder(2);
    nodes.push_back(scene);

    std::uint32_t counter = 0;
    scene->updateDrawOrder(counter);
    for (const auto& a : nodes)
        for (const auto& b : nodes)
            EXPECT_EQ(Node::isDrawnAfter(*a, *b), a->getDrawOrder() > b->getDrawOrder())
                << a->getDrawOrder() << " vs " << b->getDrawOrder();
    auto stranger = Node::create();
    EXPECT_FALSE(Node::isDrawnAfter(*stranger, *left));
    EXPECT_FALSE(Node::isDrawnAfter(*left, *stranger));
}

TEST(NodeChildren, RemovalsAndArrivalsInAnyMixKeepDrawingOrder) {
    // Removing leaves holes that later arrivals and lookups must never see; z-order changes
    // re-sort the survivors.
    RefPtr<Node> parent = Node::create();
    std::vector<RefPtr<Node>> alive;
    for (int i = 0; i < 12; ++i) {
        alive.push_back(named(("n" + std::to_string(i)).c_str()));
        parent->addChild(alive.back(), i % 3);
    }
    for (int i : {11, 0, 4, 5, 7, 8})
        parent->removeChild(alive[static_cast<std::size_t>(i)].get());
    alive[3]->setLocalZOrder(-1);  // first now
    parent->addChild(named("late"), 1);
    parent->removeChild(alive[11].get());  // already gone: nothing happens
    EXPECT_EQ(parent->getChildrenCount(), 7u);
    EXPECT_EQ(childNames(*parent),
              (std::vector<std::string>{"n3", "n6", "n9", "n1", "n10", "late", "n2"}))
        << "z -1: n3; z 0: n6 n9; z 1: n1 n10 late; z 2: n2";
    EXPECT_EQ(parent->getChildByName("n9"), alive[9].get());
    EXPECT_EQ(alive[4]->getParent(), nullptr);
    // Removing the rest one by one, each found at once, down to none.
    for (const auto& child : std::vector<RefPtr<Node>>(parent->getChildren()))
        child->removeFromParent();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_TRUE(parent->getChildren().empty());
}
