#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/platform/ProcessMemory.h"
#include "engine/scene/Node.h"

namespace eng {
namespace {

// A new object's count starts at zero, so a raw pointer kept from a factory's handle would
// point at a freed object: a handle never turns into a raw pointer by itself, and taking one
// is spelled out. `Node* n = Node::create();` must not compile.
static_assert(!std::is_convertible_v<RefPtr<Node>, Node*>);
static_assert(!std::is_convertible_v<Node*, RefPtr<Node>>);
static_assert(std::is_constructible_v<RefPtr<Node>, Node*>);
// Handles convert up the class tree, never down.
static_assert(std::is_convertible_v<RefPtr<Node>, RefPtr<Ref>>);
static_assert(!std::is_convertible_v<RefPtr<Ref>, RefPtr<Node>>);

// Long runs tell a leak by the count of live engine objects; it must follow every object
// made and freed, nested trees included.
TEST(RefLiveCountTest, FollowsObjectsMadeAndFreed) {
    const std::size_t before = Ref::liveCount();
    {
        RefPtr<Node> root = Node::create();
        for (int i = 0; i < 10; ++i)
            root->addChild(Node::create());
        EXPECT_EQ(Ref::liveCount(), before + 11);
        root->removeAllChildren();
        EXPECT_EQ(Ref::liveCount(), before + 1);
    }
    EXPECT_EQ(Ref::liveCount(), before);
    EXPECT_GT(residentMemoryKilobytes(), 0);
}

}  // namespace
}  // namespace eng
