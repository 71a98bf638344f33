#include "engine/app/FixedStep.h"

#include <algorithm>
#include <cmath>

namespace eng {

int FixedStepClock::advance(double seconds) {
    // A host may report any number (a clock jump, a bad conversion): past a minute it is a
    // stall like any other, and a bound keeps the step count far inside an integer.
    constexpr double kLongestFrame = 60.0;
    if (seconds > 0.0 && std::isfinite(seconds))
        pending_ += std::min(seconds, kLongestFrame);
    // A hair of tolerance: 144 frames of 1/144 s are exactly 60 steps, not 59 and a rounding
    // error.
    constexpr double kTolerance = 1e-6;
    double due = std::floor(pending_ / step_ + kTolerance);
    if (due <= 0.0)
        return 0;
    if (due > maxSteps_) {
        dropped_ += static_cast<std::uint64_t>(due) - static_cast<std::uint64_t>(maxSteps_);
        pending_ = 0.0;
        return maxSteps_;
    }
    pending_ = std::max(0.0, pending_ - due * step_);
    return static_cast<int>(due);
}

}  // namespace eng
