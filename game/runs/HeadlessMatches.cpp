#include "runs/HeadlessMatches.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/GameApplication.h"
#include "app/ScreenTouch.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "runs/MatchRuns.h"
#include "screens/GameLayer.h"

namespace vantorel {

namespace {

constexpr int kInterrupted = 130;
// A match is 36,000 steps and the menu between two a few hundred: a run that goes this long
// past the last match it started is stuck (a dialog nobody can close) and says so.
constexpr std::uint64_t kStepsPerMatchLimit = 60ull * 60 * 15;
constexpr std::uint64_t kStepsPerAliveLine = 60ull * 60;

bool stopped(const std::atomic<bool>* stop) {
    return stop && stop->load();
}

// One line per simulated minute on a terminal, written over itself.
class Progress {
  public:
    Progress(std::ostream& err, int matches) : err_(err), matches_(matches), on_(isatty(2)) {}
    void step(int match, const GameLayer* game) {
        if (!on_ || !game)
            return;
        const int elapsed = static_cast<int>(GameLayer::kMatchSeconds - game->getRemainingTime());
        if (elapsed / 60 == lastMinute_ && match == lastMatch_)
            return;
        lastMinute_ = elapsed / 60;
        lastMatch_ = match;
        char line[96];
        std::snprintf(line, sizeof line, "\rmatch %d/%d  minute %d of 10 ", match, matches_,
                      lastMinute_);
        err_ << line << std::flush;
    }
    void clear() {
        if (on_ && lastMatch_ > 0)
            err_ << "\r" << std::string(40, ' ') << "\r" << std::flush;
        lastMatch_ = 0;
        lastMinute_ = -1;
    }

  private:
    std::ostream& err_;
    int matches_;
    bool on_;
    int lastMatch_ = 0;
    int lastMinute_ = -1;
};

}  // namespace

int runAutoplayHeadless(const LaunchOptions& options, std::ostream& out, std::ostream& err,
                        const std::atomic<bool>* stop) {
    MatchRun run;
    std::string error;
    if (!run.prepare(options, out, error)) {
        err << "vantorel: " << error << '\n';
        return 1;
    }
    GameApplication* application = run.startGame(error);
    if (!application) {
        err << "vantorel: " << error << '\n';
        return 1;
    }
    eng::HeadlessRunner runner(*application);
    runner.addStepObserver(&run.observer());
    if (!runner.launch()) {
        err << "vantorel: the game did not launch\n";
        return 1;
    }
    Progress progress(err, run.matchesAsked());
    int status = 0;
    std::uint64_t sinceStart = 0;
    int started = 0;
    int reported = 0;
    while (!run.isDone()) {
        if (stopped(stop)) {
            status = kInterrupted;
            break;
        }
        if (options.frames && static_cast<long long>(runner.getSteppedFrames()) >= *options.frames)
            break;
        if (!runner.stepFrame()) {
            err << "vantorel: the frame loop stopped\n";
            status = 1;
            break;
        }
        if (run.matchesStarted() != started) {
            started = run.matchesStarted();
            sinceStart = 0;
            run.matchBegan();
        }
        if (++sinceStart > kStepsPerMatchLimit) {
            err << "vantorel: autoplay is stuck in match " << started << "; giving up\n";
            status = 1;
            break;
        }
        if (run.matchesReported() != reported) {
            reported = run.matchesReported();
            progress.clear();
        }
        progress.step(reported + 1, screen_touch::battleScreen());
        // A worker says it is alive once a simulated minute, so that its parent can tell a
        // long match from a stopped process.
        if (run.isWorker() && runner.getSteppedFrames() % kStepsPerAliveLine == 0)
            out << "alive" << std::endl;
    }
    progress.clear();
    runner.removeStepObserver(&run.observer());
    status = run.finish(status, err);
    // A worker's count would mislead: its parent says how far the whole run got.
    if (status == kInterrupted && !run.isWorker())
        err << "vantorel: interrupted after " << run.matchesReported() << " of "
            << run.matchesAsked() << " matches\n";
    return status;
}

int runReplayHeadless(const LaunchOptions& options, std::ostream& out, std::ostream& err,
                      const std::atomic<bool>* stop, const RendererAttacher& attachRenderer) {
    ReplayRun run;
    std::string error;
    if (!run.prepare(options, error, stop)) {
        err << "vantorel: " << error << '\n';
        return stopped(stop) ? kInterrupted : 1;
    }
    eng::HeadlessRunner runner(*run.startGame());
    if (!runner.launch()) {
        err << "vantorel: the game did not launch\n";
        return 1;
    }
    if (attachRenderer)
        attachRenderer(runner);
    runner.addStepObserver(&run.observer());
    while (!run.isFinished()) {
        if (stopped(stop)) {
            err << "vantorel: replay interrupted\n";
            runner.removeStepObserver(&run.observer());
            return kInterrupted;
        }
        if (!runner.stepFrame())
            break;
    }
    runner.removeStepObserver(&run.observer());
    return run.report(out, err);
}

}  // namespace vantorel
