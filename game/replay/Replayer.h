#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/app/StepObserver.h"
#include "replay/ReplayFile.h"

namespace vantorel {

// Plays a recording back: before each step it hands the engine the events recorded for it,
// exactly as they arrived, and after the step it compares the state hash with the recorded
// one. The game must have been started as the recording says (seed, language, profile).
class Replayer : public eng::StepObserver {
  public:
    struct Mismatch {
        std::uint64_t frame = 0;  // the first step after which the states differ
        std::uint64_t recorded = 0;
        std::uint64_t replayed = 0;
    };

    // Steps are counted from the director's count at this moment.
    explicit Replayer(const Recording& recording);

    void beforeStep(std::uint64_t step) override;
    void afterStep(std::uint64_t step) override;

    // Every recorded step has been played (or a mismatch stopped the check).
    bool isFinished() const { return played_ >= recording_.frames || mismatch_.has_value(); }
    std::uint64_t framesPlayed() const { return played_; }
    const std::optional<Mismatch>& mismatch() const { return mismatch_; }

  private:
    const Recording& recording_;
    std::uint64_t base_ = 0;
    std::size_t nextEvent_ = 0;
    std::uint64_t played_ = 0;
    std::optional<Mismatch> mismatch_;
};

}  // namespace vantorel
