#include <gtest/gtest.h>

#include <numbers>

#include "battle/OBBRect.h"

namespace vantorel {
namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

void expectNear(eng::Vec2 actual, eng::Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST(OBBRectTest, AtAngleZeroTheCornersAreTheSourceBoxCorners) {
    // The pivot does not matter when nothing turns.
    auto box = OBBRect::createOBBRect({10, 20, 40, 6}, {3, 4}, 0.0f);
    EXPECT_FALSE(box.isCircle());
    EXPECT_EQ(box.getCorner(1), eng::Vec2(10, 26));  // (min x, max y)
    EXPECT_EQ(box.getCorner(2), eng::Vec2(10, 20));  // (min x, min y)
    EXPECT_EQ(box.getCorner(3), eng::Vec2(50, 26));  // (max x, max y)
    EXPECT_EQ(box.getCorner(4), eng::Vec2(50, 20));  // (max x, min y)
    EXPECT_EQ(box.getCentre(), eng::Vec2());
    EXPECT_EQ(box.getRadius(), 0.0f);
}

TEST(OBBRectTest, AQuarterTurnPointsTheHeadUp) {
    // An arrow from x 0 to 40 (head at 40), 10 wide, turned to face straight up.
    auto box = OBBRect::createOBBRect({0, -5, 40, 10}, {0, 0}, kHalfPi);
    expectNear(box.getCorner(1), {-5, 0});
    expectNear(box.getCorner(2), {5, 0});
    expectNear(box.getCorner(3), {-5, 40});
    expectNear(box.getCorner(4), {5, 40});
}

TEST(OBBRectTest, ACircleKeepsItsCentreAndRadiusAndNoCorners) {
    auto circle = OBBRect::createOBBCircle(12.5f, {7, -3});
    EXPECT_TRUE(circle.isCircle());
    EXPECT_EQ(circle.getCentre(), eng::Vec2(7, -3));
    EXPECT_EQ(circle.getRadius(), 12.5f);
    for (int corner = 1; corner <= 4; ++corner)
        EXPECT_EQ(circle.getCorner(corner), eng::Vec2()) << corner;
}

TEST(OBBRectTest, ACircleOverlapsWhenTheNearestPointOfTheRectangleIsWithinItsRadius) {
    const eng::Rect rect(0, 0, 100, 60);
    struct Case {
        const char* what;
        float radius;
        eng::Vec2 centre;
        bool overlaps;
    };
    const Case cases[] = {
        {"touching the right edge", 20, {120, 30}, true},
        {"a hair beyond the right edge", 20, {120.01f, 30}, false},
        {"centre inside", 1, {50, 30}, true},
        // A 3-4-5 triangle off the top-right corner: exactly the radius away.
        {"touching the corner diagonally", 5, {103, 64}, true},
        // Closer than the radius along each axis, farther along the diagonal.
        {"beyond the corner diagonally", 5, {104, 64}, false},
        {"touching the bottom edge from below", 10, {50, -10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OBBRect::createOBBCircle(c.radius, c.centre).overlaps(rect), c.overlaps);
    }
}

TEST(OBBRectTest, ABoxOverlapsOnlyThroughItsFrontCorners) {
    const eng::Rect rect(0, 0, 100, 60);
    struct Case {
        const char* what;
        eng::Rect box;
        bool overlaps;
    };
    const Case cases[] = {
        {"lying across with both ends outside", {-20, 25, 140, 10}, false},
        {"front corners on the right edge", {-120, 25, 220, 10}, true},
        {"only the back corners inside", {50, 25, 100, 10}, false},
        {"front corners inside", {-50, 25, 100, 10}, true},
        // The upper front corner is in, the lower one below the rectangle.
        {"one front corner inside", {-50, -5, 100, 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OBBRect::createOBBRect(c.box, {0, 0}, 0.0f).overlaps(rect), c.overlaps);
    }
}

TEST(OBBRectTest, ATurnedBoxIsTestedAtItsTurnedFrontCorners) {
    // Pointing up from below the rectangle, the head reaches y 40 inside it; the same arrow at
    // angle 0 would have its head at x 40, y below the rectangle.
    const eng::Rect rect(-20, 30, 40, 40);
    EXPECT_TRUE(OBBRect::createOBBRect({0, -5, 40, 10}, {0, 0}, kHalfPi).overlaps(rect));
    EXPECT_FALSE(OBBRect::createOBBRect({0, -5, 40, 10}, {0, 0}, 0.0f).overlaps(rect));
}

}  // namespace
}  // namespace vantorel
