#include <gtest/gtest.h>

#include "battle/ZhangaiRect.h"

namespace vantorel {
namespace {

TEST(ZhangaiRectTest, TheGrownRectangleKeeps25PointsOnEverySide) {
    auto obstacle = ZhangaiRect::createZhangaiRect({100, 200}, {72, 72});
    EXPECT_EQ(obstacle->getRealRect(), eng::Rect(100, 200, 72, 72));
    EXPECT_EQ(obstacle->getRect(), eng::Rect(75, 175, 122, 122));
}

}  // namespace
}  // namespace vantorel
