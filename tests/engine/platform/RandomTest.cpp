/*
 * Tests seeded draws, whose shared generator state seedRandom resets, and feeds raw values
 * straight to randomFloatFrom and randomIntFrom to reach the top edge that sampling would rarely
 * hit.
 */
#include "engine/platform/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace eng {
namespace {

constexpr long kLargestRaw = 2147483647L;  // 2^31 - 1, the top of lrand48()

// Reseeds first, so the result doesn't depend on earlier draws.
std::vector<float> draw(long seed, int count) {
    seedRandom(seed);
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
        values.push_back(randomFloat());
    return values;
}

TEST(RandomTest, SameSeedReplaysTheSameSequence) {
    const std::vector<float> first = draw(1234, 200);
    EXPECT_EQ(draw(1234, 200), first);
    EXPECT_NE(draw(4321, 200), first);
}

TEST(RandomTest, DrawsStayInRange) {
    seedRandom(99);
    for (int i = 0; i < 100000; ++i) {
        const float r = randomFloat();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        const int k = randomInt(7);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 7);
    }
}

TEST(RandomTest, RawValuesNearTheTopStayBelowOne) {
    EXPECT_EQ(randomFloatFrom(0), 0.0f);
    EXPECT_EQ(randomFloatFrom(1L << 30), 0.5f);
    // These convert to exactly 1.0f without the clamp.
    for (const long raw : {kLargestRaw, kLargestRaw - 63, kLargestRaw - 127}) {
        // Floats just below 2^31 are 128 apart, so 2^31 - 64 lies halfway and rounds up to 2^31;
        // the largest float below one is 1 - 2^-24.
        EXPECT_EQ(randomFloatFrom(raw), std::nextafter(1.0f, 0.0f)) << raw;
    }
}

TEST(RandomTest, IntegerDrawFromTheTopRawValueStaysInBounds) {
    for (const int n : {1, 2, 3, 10, 1000, 1 << 20, 1 << 24, (1 << 25) + 3, INT_MAX}) {
        const int k = randomIntFrom(kLargestRaw, n);
        EXPECT_LT(k, n) << n;
        // Up to 2^24 every value, including the last, is still reachable.
        if (n <= (1 << 24)) {
            // For n = 2^24, n * (1 - 2^-24) is exactly n - 1; above that, float can't represent
            // every integer.
            EXPECT_EQ(k, n - 1) << n;
        }
    }
    EXPECT_EQ(randomIntFrom(0, 5), 0);
}

}  // namespace
}  // namespace eng
