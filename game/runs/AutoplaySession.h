#pragma once

#include <cstdint>
#include <optional>

#include "engine/app/StepObserver.h"
#include "runs/AutoplayBot.h"
#include "runs/MatchTracker.h"

namespace vantorel {

class InputRecorder;

// The autoplay bot with what a run around it needs: each match reseeded with its own seed
// (the run's seed plus the match's index, so a match line names what decided it), the bot's
// own generator reseeded from it too, each match reported when its summary comes up, and the
// reseeds written into the recording when one is made. One observer for a runner to attach,
// headless or in a window.
class AutoplaySession : public eng::StepObserver {
  public:
    struct Settings {
        int matches = 1;
        std::optional<int> fireMode;
        long seed = 0;
        // Where the indices of the matches to play come from, when not 0 to matches - 1 (a
        // worker process is handed its matches one by one).
        AutoplayBot::NextMatch nextMatch;
        // Each match played as by a fresh process (AutoplayBot::Options::freshEachMatch).
        bool freshEachMatch = false;
    };

    AutoplaySession(const Settings& settings, MatchTracker::Report report,
                    InputRecorder* recorder = nullptr);

    void beforeStep(std::uint64_t step) override;
    void afterStep(std::uint64_t step) override;

    bool isDone() const { return bot_.isDone(); }
    int matchesReported() const { return tracker_.matchesReported(); }
    int matchesStarted() const { return bot_.matchesStarted(); }

    static long matchSeed(long runSeed, int index) { return runSeed + index; }

  private:
    Settings settings_;
    AutoplayBot bot_;
    MatchTracker tracker_;
    InputRecorder* recorder_;
};

}  // namespace vantorel
