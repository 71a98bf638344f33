#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Ref.h"
#include "engine/platform/ProcessMemory.h"
#include "engine/scene/Node.h"

namespace eng {
namespace {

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
