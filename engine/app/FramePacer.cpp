#include "engine/app/FramePacer.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace eng {

void FramePacer::restart() {
    clockRunning_ = false;
    stepClock_.reset();
}

int FramePacer::beginFrame(double now) {
    double elapsed = 0.0;
    if (clockRunning_) {
        elapsed = std::max(0.0, now - lastClock_);
        noteFrameTime(static_cast<float>(elapsed));
    } else {
        stepClock_.reset();
        elapsed = stepClock_.stepSeconds();
        nextDeadline_ = std::chrono::steady_clock::now();
    }
    lastClock_ = now;
    clockRunning_ = true;
    return stepsDue(elapsed);
}

int FramePacer::stepsDue(double elapsed) {
    if (paused_) {
        stepClock_.reset();
        const int single = std::min(singleSteps_, 1);
        singleSteps_ -= single;
        return single;
    }
    singleSteps_ = 0;
    return stepClock_.advance(elapsed * speed_);
}

void FramePacer::holdToInterval(float interval) {
    using Clock = std::chrono::steady_clock;
    const auto step =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
    nextDeadline_ += step;
    const auto now = Clock::now();
    if (nextDeadline_ + step < now)
        nextDeadline_ = now;
    std::this_thread::sleep_until(nextDeadline_);
}

void FramePacer::faster() {
    speed_ = std::min(kFastestPlayback, speed_ * 2.0);
}

void FramePacer::slower() {
    speed_ = std::max(kSlowestPlayback, speed_ / 2.0);
}

float FramePacer::medianFrameTime() const {
    if (recentCount_ == 0)
        return 0.0f;
    std::array<float, kRecentFrames> sorted = recent_;
    const std::size_t n = recentCount_;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n / 2),
                     sorted.begin() + static_cast<std::ptrdiff_t>(n));
    return sorted[n / 2];
}

void FramePacer::noteFrameTime(float seconds) {
    recent_[recentNext_] = seconds;
    recentNext_ = (recentNext_ + 1) % recent_.size();
    recentCount_ = std::min(recentCount_ + 1, recent_.size());
    sinceStatsRefresh_ += seconds;
    ++framesSinceStatsRefresh_;
    if (sinceStatsRefresh_ < kStatsRefreshSeconds)
        return;
    fps_ = static_cast<float>(static_cast<double>(framesSinceStatsRefresh_) / sinceStatsRefresh_);
    std::array<float, kRecentFrames> sorted = recent_;
    const std::size_t n = recentCount_;
    const std::size_t at = std::min(n - 1, static_cast<std::size_t>(std::ceil(0.99 * n)) - 1);
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at),
                     sorted.begin() + static_cast<std::ptrdiff_t>(n));
    p99_ = sorted[at];
    sinceStatsRefresh_ = 0.0;
    framesSinceStatsRefresh_ = 0;
}

}  // namespace eng
