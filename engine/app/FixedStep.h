#pragma once

#include <cstdint>

namespace eng {

// The game always advances in steps of exactly kFixedStep seconds, whatever the display does:
// every speed in the game is per 1/60 s frame, so a 144 Hz screen must not run it faster.
inline constexpr float kFixedStep = 1.0f / 60.0f;
// The same step for adding up real time, where the float's rounding would drift.
inline constexpr double kFixedStepSeconds = 1.0 / 60.0;

// Turns real time into a count of fixed steps. Real time accumulates; each call hands out the
// whole steps now due, at most maxStepsPerFrame of them, so that a stall (a window drag, a
// debugger) costs a short slow-down instead of a spiral of catch-up frames.
class FixedStepClock {
  public:
    explicit FixedStepClock(int maxStepsPerFrame = 4, double step = kFixedStepSeconds)
        : step_(step), maxSteps_(maxStepsPerFrame) {}

    // Real time passed since the last call (seconds, never negative); returns the steps due.
    int advance(double seconds);
    // Forgets time not yet stepped (after a pause or the background), so nothing catches up.
    void reset() { pending_ = 0.0; }

    double pendingSeconds() const { return pending_; }
    double stepSeconds() const { return step_; }
    std::uint64_t droppedSteps() const { return dropped_; }

  private:
    double step_;
    int maxSteps_;
    double pending_ = 0.0;
    std::uint64_t dropped_ = 0;
};

}  // namespace eng
