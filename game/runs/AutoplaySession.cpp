#include "runs/AutoplaySession.h"

#include "engine/platform/Random.h"
#include "replay/InputRecorder.h"

namespace vantorel {

namespace {
AutoplayBot::Options botOptions(const AutoplaySession::Settings& settings) {
    AutoplayBot::Options options;
    options.matches = settings.matches;
    options.fireMode = settings.fireMode;
    options.seed = static_cast<std::uint64_t>(settings.seed);
    options.freshEachMatch = settings.freshEachMatch;
    return options;
}
}  // namespace

AutoplaySession::AutoplaySession(const Settings& settings, MatchTracker::Report report,
                                 InputRecorder* recorder)
    : settings_(settings),
      bot_(botOptions(settings)),
      tracker_(std::move(report)),
      recorder_(recorder) {
    bot_.setMatchStartHook([this](int index, int) {
        const long seed = matchSeed(settings_.seed, index);
        eng::seedRandom(seed);
        if (recorder_)
            recorder_->noteSeed(seed);
        // The bot's generator goes its own way from the same number.
        bot_.reseed(static_cast<std::uint64_t>(seed) * 0x2545f4914f6cdd1dull + 1);
        tracker_.nextMatch(index, seed);
    });
    if (settings_.nextMatch)
        bot_.setNextMatch(settings_.nextMatch);
}

void AutoplaySession::beforeStep(std::uint64_t step) {
    bot_.beforeStep(step);
}

void AutoplaySession::afterStep(std::uint64_t step) {
    tracker_.afterStep(step);
    if (recorder_)
        recorder_->afterStep(step);
}

}  // namespace vantorel
