#include "engine/app/FixedStep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace eng {
namespace {

// Ten seconds of real time in frames of 1/hz give 600 steps at every display rate.
TEST(FixedStepClockTest, EveryDisplayRateGivesTheSameStepsPerSecond) {
    for (double hz : {24.0, 30.0, 50.0, 60.0, 75.0, 90.0, 120.0, 144.0, 165.0, 240.0, 360.0}) {
        SCOPED_TRACE(hz);
        FixedStepClock clock(8);
        long steps = 0;
        const long frames = std::lround(10.0 * hz);
        // At 24 Hz a frame is worth 2.5 steps, so calls must return a mix of 2 and 3; the limit of
        // 8 is not reached.
        for (long i = 0; i < frames; ++i)
            steps += clock.advance(1.0 / hz);
        EXPECT_EQ(steps, 600);
        EXPECT_EQ(clock.droppedSteps(), 0u);
    }
}

TEST(FixedStepClockTest, AStallIsCutToTheLimitAndNotOwedLater) {
    FixedStepClock clock(4);
    EXPECT_EQ(clock.advance(3.0), 4);
    // 3 s are 180 steps; 4 are returned and the other 176 counted as dropped.
    EXPECT_EQ(clock.droppedSteps(), 176u);
    EXPECT_EQ(clock.advance(1.0 / 60.0), 1) << "no debt carried over";
    EXPECT_EQ(clock.advance(0.25 / 60.0), 0);
    EXPECT_EQ(clock.advance(0.75 / 60.0), 1) << "fractions add up";
}

TEST(FixedStepClockTest, TimeThatIsNotTimeIsIgnored) {
    FixedStepClock clock;
    for (double bad :
         {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(clock.advance(bad), 0) << bad;
    // A bad value, had it been added, would spoil this sum.
    EXPECT_EQ(clock.advance(1.0 / 60.0), 1);
    clock.advance(0.5 / 60.0);
    clock.reset();
    // Without the reset, 0.5 + 0.6 would make a step.
    EXPECT_EQ(clock.advance(0.6 / 60.0), 0) << "reset forgets the half step";
}

TEST(FixedStepClockTest, AnAbsurdlyLongFrameIsAStallLikeAnyOther) {
    FixedStepClock clock(4);
    for (double huge : {1e30, std::numeric_limits<double>::max(), 3600.0}) {
        EXPECT_EQ(clock.advance(huge), 4) << huge;
        EXPECT_EQ(clock.advance(1.0 / 60.0), 1) << "nothing owed after " << huge;
    }
    EXPECT_EQ(clock.droppedSteps(), 3u * (60 * 60 - 4)) << "each counted as the longest frame";
}

}  // namespace
}  // namespace eng
