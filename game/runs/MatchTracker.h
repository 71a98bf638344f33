#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "engine/app/StepObserver.h"
#include "engine/base/Ref.h"
#include "runs/MatchReport.h"

namespace vantorel {

class GameLayer;

// Watches the battle screens go by, step after step, and reports each match when its summary
// comes up: score, kills, deaths, rank, level, frames and the wall time it took.
class MatchTracker : public eng::StepObserver {
  public:
    using Report = std::function<void(const MatchResult&)>;
    explicit MatchTracker(Report report);
    ~MatchTracker() override;

    // The next match to begin is match `index` of the run (counted from 0), seeded with `seed`.
    void nextMatch(int index, long seed) {
        nextIndex_ = index;
        nextSeed_ = seed;
    }

    void afterStep(std::uint64_t step) override;

    int matchesReported() const { return reported_; }

  private:
    using Clock = std::chrono::steady_clock;

    Report report_;
    // Held, so that a new battle screen is never taken for one that has gone.
    eng::RefPtr<GameLayer> current_;
    eng::RefPtr<GameLayer> finished_;
    MatchResult result_;
    long nextSeed_ = 0;
    int nextIndex_ = 0;
    bool playerAlive_ = true;
    int reported_ = 0;
    Clock::time_point started_;
};

}  // namespace vantorel
