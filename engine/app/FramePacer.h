#pragma once

#include <array>
#include <chrono>
#include <cstddef>

#include "engine/app/FixedStep.h"

namespace eng {

// The desktop loop's sense of time, with no window system in it: how many fixed steps each
// drawn frame runs (real time, or what the playback controls allow), holding frames to an
// interval when nothing else does, and the recent frame times behind the frames-per-second
// overlay.
//
// Cost: beginFrame() is a few additions; every half second of frames it also finds the 99th
// percentile of the last 240 frame times (one nth_element over a copy on the stack).
class FramePacer {
  public:
    // Frame times kept for the statistics: four seconds at 60 frames a second.
    static constexpr std::size_t kRecentFrames = 240;
    // How often the frames per second and the 99th percentile are worked out again.
    static constexpr double kStatsRefreshSeconds = 0.5;
    // Playback speeds halve and double between these.
    static constexpr double kSlowestPlayback = 0.125;
    static constexpr double kFastestPlayback = 16.0;

    explicit FramePacer(int maxStepsPerFrame) : stepClock_(maxStepsPerFrame) {}

    // The next frame is a first frame (a start, a return from the background): it runs one step,
    // so the screen shows the game moving at once, and the time away is no frame time.
    void restart();
    // A frame starts at `now` (seconds, monotonic): notes the time since the previous frame and
    // returns the fixed steps this frame runs.
    int beginFrame(double now);
    // Sleeps until `interval` seconds after the previous frame's deadline. Far behind (a stall),
    // the schedule starts again instead of rushing to catch up.
    void holdToInterval(float interval);

    // --- Playback (watching a replay) -----------------------------------------------------------
    // While paused no time is stepped, only the single steps asked for, one a frame.
    void togglePause() { paused_ = !paused_; }
    void stepOnce() { ++singleSteps_; }
    void faster();
    void slower();
    double speed() const { return speed_; }  // 1 is real time
    bool isPaused() const { return paused_; }

    // --- Statistics, over the recent frames; 0 before there are any -----------------------------
    float framesPerSecond() const { return fps_; }
    float frameTimeP99() const { return p99_; }  // seconds
    float medianFrameTime() const;               // seconds, of the frames kept now
    std::size_t framesKept() const { return recentCount_; }

  private:
    int stepsDue(double elapsed);
    void noteFrameTime(float seconds);

    FixedStepClock stepClock_;
    double lastClock_ = 0.0;
    bool clockRunning_ = false;
    std::chrono::steady_clock::time_point nextDeadline_;

    double speed_ = 1.0;
    bool paused_ = false;
    int singleSteps_ = 0;

    std::array<float, kRecentFrames> recent_{};
    std::size_t recentCount_ = 0;
    std::size_t recentNext_ = 0;
    float fps_ = 0.0f;
    float p99_ = 0.0f;
    double sinceStatsRefresh_ = 0.0;
    std::size_t framesSinceStatsRefresh_ = 0;
};

}  // namespace eng
