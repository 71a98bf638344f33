#include "engine/app/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace eng {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// Frame times that add up exactly in binary, so that every half second ends on a frame.
constexpr double kShort = 1.0 / 64.0;
constexpr double kSpike = 0.25;

// Drives the pacer with frames of the given lengths from a start at t = 0; returns the steps
// of every frame after the first.
std::vector<int> stepsOver(FramePacer& pacer, const std::vector<double>& frameSeconds) {
    double t = 0.0;
    pacer.beginFrame(t);
    std::vector<int> steps;
    for (double seconds : frameSeconds) {
        t += seconds;
        steps.push_back(pacer.beginFrame(t));
    }
    return steps;
}

TEST(FramePacerTest, FirstFrameRunsOneStepAndLaterFramesFollowRealTime) {
    FramePacer pacer(4);
    EXPECT_EQ(pacer.beginFrame(100.0), 1) << "a first frame shows the game moving at once";
    EXPECT_EQ(pacer.beginFrame(100.0 + 2 * kFrame), 2);
    EXPECT_EQ(pacer.beginFrame(100.0 + 2 * kFrame), 0) << "no time passed";
    EXPECT_EQ(pacer.beginFrame(103.0), 4) << "a stall is cut to the limit";
    EXPECT_EQ(pacer.beginFrame(103.0 + kFrame), 1) << "and not owed later";
    EXPECT_EQ(pacer.beginFrame(50.0), 0) << "a clock going back is no frame";

    // After the background the time away is not a frame: one step, and no frame time noted.
    const std::size_t kept = pacer.framesKept();
    pacer.restart();
    EXPECT_EQ(pacer.beginFrame(500.0), 1);
    EXPECT_EQ(pacer.framesKept(), kept);
}

TEST(FramePacerTest, PausedPlaybackRunsOnlyTheSingleStepsAskedFor) {
    FramePacer pacer(4);
    pacer.beginFrame(0.0);
    pacer.togglePause();
    EXPECT_TRUE(pacer.isPaused());
    EXPECT_EQ(pacer.beginFrame(1.0), 0);
    pacer.stepOnce();
    pacer.stepOnce();
    EXPECT_EQ(pacer.beginFrame(1.0 + kFrame), 1) << "one single step a frame";
    EXPECT_EQ(pacer.beginFrame(1.0 + 2 * kFrame), 1);
    EXPECT_EQ(pacer.beginFrame(1.0 + 3 * kFrame), 0);
    pacer.togglePause();
    EXPECT_EQ(pacer.beginFrame(1.0 + 4 * kFrame), 1) << "the paused time is not caught up";
}

TEST(FramePacerTest, PlaybackSpeedScalesTimeBetweenItsLimits) {
    FramePacer pacer(8);
    pacer.faster();
    EXPECT_EQ(pacer.speed(), 2.0);
    EXPECT_EQ(stepsOver(pacer, {kFrame, kFrame}), (std::vector<int>{2, 2}));
    for (int i = 0; i < 10; ++i)
        pacer.faster();
    EXPECT_EQ(pacer.speed(), FramePacer::kFastestPlayback);
    for (int i = 0; i < 20; ++i)
        pacer.slower();
    EXPECT_EQ(pacer.speed(), FramePacer::kSlowestPlayback);
    // An eighth of real time: eight frames make one step.
    const std::vector<int> steps = stepsOver(pacer, std::vector<double>(8, kFrame));
    int total = 0;
    for (int s : steps)
        total += s;
    EXPECT_EQ(total, 1);
}

TEST(FramePacerTest, StatisticsGiveTheRateThe99thPercentileAndTheMedian) {
    struct Case {
        const char* name;
        std::vector<double> frames;
        float p99;
    };
    auto spikesThenShort = [](int spikes, int shortFrames) {
        std::vector<double> frames(static_cast<std::size_t>(spikes), kSpike);
        frames.insert(frames.end(), static_cast<std::size_t>(shortFrames), kShort);
        return frames;
    };
    const Case cases[] = {
        {"steady", spikesThenShort(0, 128), static_cast<float>(kShort)},
        {"one spike in 145 is above the 99th percentile", spikesThenShort(1, 144),
         static_cast<float>(kShort)},
        {"two spikes in 130 reach it", spikesThenShort(2, 128), static_cast<float>(kSpike)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer(4);
        EXPECT_EQ(pacer.framesPerSecond(), 0.0f) << "nothing before the first half second";
        EXPECT_EQ(pacer.medianFrameTime(), 0.0f);
        stepsOver(pacer, c.frames);
        EXPECT_EQ(pacer.framesKept(), c.frames.size());
        EXPECT_FLOAT_EQ(pacer.framesPerSecond(), 64.0f) << "32 frames in the last half second";
        EXPECT_FLOAT_EQ(pacer.frameTimeP99(), c.p99);
        EXPECT_FLOAT_EQ(pacer.medianFrameTime(), static_cast<float>(kShort));
    }
}

TEST(FramePacerTest, OnlyTheLatestFramesCount) {
    FramePacer pacer(4);
    // Slow frames first, then more fast ones than are kept: the slow ones are forgotten.
    std::vector<double> frames(100, 0.25);
    frames.insert(frames.end(), FramePacer::kRecentFrames + 32, 1.0 / 64.0);
    stepsOver(pacer, frames);
    EXPECT_EQ(pacer.framesKept(), FramePacer::kRecentFrames);
    EXPECT_FLOAT_EQ(pacer.frameTimeP99(), 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(pacer.medianFrameTime(), 1.0f / 64.0f);
}

}  // namespace
}  // namespace eng
