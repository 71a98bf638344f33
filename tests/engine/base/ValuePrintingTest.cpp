// What a failed expectation on a value type shows: its numbers, not its bytes.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace eng {
namespace {

TEST(ValuePrintingTest, ValueTypesPrintTheirNumbers) {
    EXPECT_EQ(testing::PrintToString(Vec2{8.0f, -32.5f}), "(8, -32.5)");
    EXPECT_EQ(testing::PrintToString(Size{960, 540}), "960 x 540");
    EXPECT_EQ(testing::PrintToString(Rect{465, 565, 70, 70}), "origin (465, 565), size 70 x 70");
    EXPECT_EQ(testing::PrintToString(Color3B{255, 0, 16}), "rgb(255, 0, 16)");
    EXPECT_EQ(testing::PrintToString(Color4B{1, 2, 3, 4}), "rgba(1, 2, 3, 4)");
    EXPECT_EQ(testing::PrintToString(Color4F{1.0f, 0.5f, 0.25f, 0.0f}), "rgba(1, 0.5, 0.25, 0)");
}

TEST(ValuePrintingTest, FloatsThatDifferPrintDifferently) {
    // Three shrinks of a prop from full size, and the 0.7 they are meant to be.
    EXPECT_EQ(testing::PrintToString(Vec2{0.69999993f, 0.7f}), "(0.6999999, 0.7)");
}

}  // namespace
}  // namespace eng
