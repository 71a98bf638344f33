#include "platform/UIUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>

namespace vantorel {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Doubling a float is exact, so this equals kPi + kPi bit for bit, which the exact comparisons
// below depend on.
constexpr float kTwoPi = static_cast<float>(2.0 * std::numbers::pi);
constexpr float kDegree = kPi / 180.0f;

struct VectorCase {
    float x1, y1, x2, y2;
    float expected;
};

TEST(UIUtilsTest, VectorRadiansIsTheUnsignedAngleBetweenTwoVectors) {
    const VectorCase cases[] = {
        {1, 0, 1, 0, 0.0f},    {0, 1, 1, 0, kPi / 2},      {-1, 0, 1, 0, kPi},
        {1, 1, 1, 0, kPi / 4}, {0, -1, 1, 0, kPi / 2},     {-3, -3, 1, 0, 3 * kPi / 4},
        {0, 5, 0, -2, kPi},    {470, 270, 470, 270, 0.0f}, {2, 0, 0.5f, 0.5f, kPi / 4},
    };
    for (const VectorCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " / " << c.x2 << "," << c.y2);
        EXPECT_NEAR(UIUtils::getVectorRadians(c.x1, c.y1, c.x2, c.y2), c.expected, 1e-5f);
    }
}

TEST(UIUtilsTest, VectorRadiansStaysANumberAtTheEdges) {
    // In single precision (0.1, 0.4) against itself gives a cosine just above 1.
    EXPECT_EQ(UIUtils::getVectorRadians(0.1f, 0.4f, 0.1f, 0.4f), 0.0f);
    // A zero vector has no direction: 0, never NaN.
    EXPECT_EQ(UIUtils::getVectorRadians(0, 0, 1, 0), 0.0f);
    EXPECT_EQ(UIUtils::getVectorRadians(3, 4, 0, 0), 0.0f);
    EXPECT_EQ(UIUtils::getVectorRadians(0, 0, 0, 0), 0.0f);
    // 1e-30 squared is 1e-60, below the smallest float, so the length comes out as 0 although the
    // vector is not zero.
    EXPECT_EQ(UIUtils::getVectorRadians(1e-30f, 0, 1, 0), 0.0f);  // squares to zero
}

struct RotateCase {
    const char* label;
    float a, delta;
    float expected;
};

// One full turn is added or taken away at most once. From 0, a step of -3pi gives -3pi + 2pi =
// -pi, still negative; 3pi + 2pi = 5pi comes back only to 3pi. Callers must pass steps small
// enough for one wrap.
TEST(UIUtilsTest, RotateDirectionWrapsOnceIntoZeroToTwoPi) {
    const RotateCase cases[] = {
        {"plain", 1.0f, 0.5f, 1.5f},
        {"350 + 20 wraps to 10", 350 * kDegree, 20 * kDegree, 10 * kDegree},
        {"10 - 20 wraps to 350", 10 * kDegree, -20 * kDegree, 350 * kDegree},
        {"2pi + 20 wraps to 20", kTwoPi, 20 * kDegree, 20 * kDegree},
        {"zero stays zero", 0.0f, 0.0f, 0.0f},
        {"one wrap only, downwards", 0.0f, -3 * kPi, -kPi},
        {"one wrap only, upwards", 3 * kPi, 2 * kPi, 3 * kPi},
    };
    for (const RotateCase& c : cases)
        EXPECT_NEAR(UIUtils::rotateDirection(c.a, c.delta), c.expected, 1e-5f) << c.label;
}

TEST(UIUtilsTest, ExactlyTwoPiStaysTwoPi) {
    // An archer starts facing 2pi; a step that lands there must not jump back to 0.
    EXPECT_EQ(UIUtils::rotateDirection(kTwoPi, 0.0f), kTwoPi);
    // The upper bound belongs to the range: wrapping starts above 2pi, not at it.
    EXPECT_EQ(UIUtils::rotateDirection(kPi, kPi), kTwoPi);
    EXPECT_EQ(UIUtils::rotateDirection(0.0f, kTwoPi), kTwoPi);
}

struct PointCase {
    eng::Vec2 point, centre;
    float angle;
    eng::Vec2 expected;
};

TEST(UIUtilsTest, RotateByPointTurnsCounterClockwiseAboutTheCentre) {
    const PointCase cases[] = {
        {{40, 5}, {0, 0}, 0.0f, {40, 5}},
        {{40, 5}, {0, 0}, kPi / 2, {-5, 40}},
        {{40, -5}, {0, 0}, kPi / 2, {5, 40}},
        {{3, 1}, {1, 1}, kPi, {-1, 1}},
        {{100, 200}, {90, 200}, -kPi / 2, {90, 190}},
        {{7, -2}, {7, -2}, 1.3f, {7, -2}},
        {{2, 1}, {1, 1}, kPi / 2, {1, 2}},
        {{2, 1}, {1, 1}, -kPi / 2, {1, 0}},
        {{12, 34}, {5, 5}, kTwoPi, {12, 34}},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y << " by " << c.angle);
        const eng::Vec2 turned = UIUtils::getRotateByPoint(c.point, c.centre, c.angle);
        EXPECT_NEAR(turned.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(turned.y, c.expected.y, 1e-4f);
    }
}

TEST(UIUtilsTest, ToStringWritesPlainDecimals) {
    EXPECT_EQ(UIUtils::toString(0), "0");
    EXPECT_EQ(UIUtils::toString(1200), "1200");
    EXPECT_EQ(UIUtils::toString(-7), "-7");
    EXPECT_EQ(UIUtils::toString(INT_MAX), "2147483647");
    // INT_MIN has no positive counterpart in int, so a conversion that negates first would
    // overflow here.
    EXPECT_EQ(UIUtils::toString(INT_MIN), "-2147483648");
}

}  // namespace
}  // namespace vantorel
