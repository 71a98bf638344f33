#pragma once

#include <cstdint>

namespace eng {

// Code that runs around each fixed step of the game without being part of it: a bot that
// touches the screen, a replay that feeds recorded input, a recorder that hashes the state.
// The runners (headless and desktop) call it; the Director knows nothing of it. `step` is the
// Director's count of steps taken before (beforeStep) or after (afterStep) the step.
class StepObserver {
  public:
    virtual ~StepObserver() = default;
    // The moment to inject input for the coming step.
    virtual void beforeStep(std::uint64_t step) { (void)step; }
    virtual void afterStep(std::uint64_t step) { (void)step; }
};

}  // namespace eng
