#include "app/HeadlessMatches.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>

#include "app/AutoplaySession.h"
#include "app/GameApplication.h"
#include "app/InputRecorder.h"
#include "app/MatchReport.h"
#include "app/ReplayFile.h"
#include "app/Replayer.h"
#include "app/ScreenTouch.h"
#include "app/TemporaryProfile.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/base/Ref.h"
#include "engine/platform/Device.h"
#include "engine/platform/ProcessMemory.h"
#include "screens/GameLayer.h"

namespace vantorel {

namespace {

constexpr int kInterrupted = 130;
// A match is 36,000 steps and the menu between two a few hundred: a run that goes this long
// past the last match it started is stuck (a dialog nobody can close) and says so.
constexpr std::uint64_t kStepsPerMatchLimit = 60ull * 60 * 15;

bool stopped(const std::atomic<bool>* stop) {
    return stop && stop->load();
}

// Where the run keeps its profile: the one asked for, else a temporary one ("" when none could
// be made).
struct ProfilePlace {
    explicit ProfilePlace(LaunchOptions& options) {
        if (options.profileDir) {
            folder = *options.profileDir;
        } else {
            temporary = std::make_unique<TemporaryProfile>();
            folder = temporary->folder();
            options.profileDir = folder;
        }
    }
    std::unique_ptr<TemporaryProfile> temporary;
    std::string folder;
};

// One line per simulated minute on a terminal, written over itself.
class Progress {
  public:
    // Progress is drawn only when file descriptor 2 is a terminal, so redirected output gets no
    // carriage returns.
    Progress(std::ostream& err, int matches) : err_(err), matches_(matches), on_(isatty(2)) {}
    void step(int match, const GameLayer* game) {
        if (!on_ || !game)
            return;
        const int elapsed = static_cast<int>(GameLayer::kMatchSeconds - game->getRemainingTime());
        // Redraws only when the minute or the match changes: 125.4 seconds played is minute 2, and
        // nothing more is written until 180.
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
        // A match number above 0 means a line is on screen, so clearing twice writes nothing the
        // second time.
        if (on_ && lastMatch_ > 0)
            err_ << "\r" << std::string(40, ' ') << "\r" << std::flush;
        lastMatch_ = 0;
        // -1 matches no real minute, so the next match draws its line at minute 0.
        lastMinute_ = -1;
    }

  private:
    std::ostream& err_;
    int matches_;
    bool on_;
    int lastMatch_ = 0;
    int lastMinute_ = -1;
};

GameLayer* battleScreen() {
    return dynamic_cast<GameLayer*>(screen_touch::layer("GameLayer"));
}

}  // namespace

int runAutoplayHeadless(const LaunchOptions& asked, std::ostream& out, std::ostream& err,
                        const std::atomic<bool>* stop) {
    LaunchOptions options = asked;
    const ProfilePlace profile(options);
    if (profile.folder.empty()) {
        err << "vantorel: no temporary profile folder could be made\n";
        return 1;
    }
    const long seed = options.seed ? *options.seed : static_cast<long>(std::time(nullptr));
    options.seed = seed;
    const int matches = options.matches.value_or(1);

    std::ofstream json;
    if (options.json) {
        json.open(*options.json, std::ios::trunc);
        if (!json) {
            err << "vantorel: " << *options.json << ": cannot be written\n";
            return 1;
        }
    }
    const std::optional<std::string> profileBytes = readProfileFile(profile.folder);

    GameApplication* application = startGame(options);
    eng::HeadlessRunner runner(*application);

    std::unique_ptr<InputRecorder> recorder;
    if (options.record) {
        recorder = std::make_unique<InputRecorder>();
        Recording header;
        header.program = kProgramVersion;
        header.seed = seed;
        header.language = eng::getLanguageCode();
        header.profile = profileBytes;
        header.note = "autoplay matches " + std::to_string(matches) +
                      (options.fireMode ? " fire-mode " + std::to_string(*options.fireMode) : "");
        std::string error;
        if (!recorder->open(*options.record, header, error)) {
            err << "vantorel: " << error << '\n';
            return 1;
        }
    }

    Progress progress(err, matches);
    // Engine objects alive in the step a match began: its fresh battle and what outlives
    // matches, the same every match unless something leaks.
    std::size_t liveAtStart = 0;
    AutoplaySession session(
        AutoplaySession::Settings{matches, options.fireMode, seed},
        [&](const MatchResult& result) {
            progress.clear();
            out << formatMatchLine(result) << std::endl;
            if (json.is_open()) {
                MatchResult measured = result;
                measured.liveObjects = liveAtStart;
                measured.residentKb = eng::residentMemoryKilobytes();
                json << formatMatchJson(measured) << std::endl;
            }
        },
        recorder.get());
    runner.addStepObserver(&session);

    if (!runner.launch()) {
        err << "vantorel: the game did not launch\n";
        return 1;
    }
    int status = 0;
    std::uint64_t sinceStart = 0;
    int started = 0;
    while (!session.isDone()) {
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
        if (session.matchesStarted() != started) {
            started = session.matchesStarted();
            sinceStart = 0;
            liveAtStart = eng::Ref::liveCount();
        }
        if (++sinceStart > kStepsPerMatchLimit) {
            err << "vantorel: autoplay is stuck in match " << started << "; giving up\n";
            status = 1;
            break;
        }
        progress.step(session.matchesReported() + 1, battleScreen());
    }
    progress.clear();
    runner.removeStepObserver(&session);
    if (recorder) {
        std::string error;
        if (!recorder->finish(error)) {
            err << "vantorel: " << error << '\n';
            status = status ? status : 1;
        }
    }
    if (status == kInterrupted)
        err << "vantorel: interrupted after " << session.matchesReported() << " of " << matches
            << " matches\n";
    return status;
}

int runReplayHeadless(const LaunchOptions& asked, std::ostream& out, std::ostream& err,
                      const std::atomic<bool>* stop, const RendererAttacher& attachRenderer) {
    std::string error;
    const std::optional<Recording> recording = readRecording(*asked.replay, kProgramVersion, error);
    if (!recording) {
        err << "vantorel: " << error << '\n';
        return 1;
    }
    // The run starts where the recorded one did: its seed, its language, its profile, in a
    // folder of its own so the player's profile is never touched.
    LaunchOptions options = asked;
    options.profileDir.reset();
    const ProfilePlace profile(options);
    if (profile.folder.empty() ||
        (recording->profile && !writeProfileFile(profile.folder, *recording->profile))) {
        err << "vantorel: no temporary profile folder could be made\n";
        return 1;
    }
    options.seed = recording->seed;
    options.language = recording->language;

    GameApplication* application = startGame(options);
    eng::HeadlessRunner runner(*application);
    if (!runner.launch()) {
        err << "vantorel: the game did not launch\n";
        return 1;
    }
    if (attachRenderer)
        attachRenderer(runner);
    Replayer replayer(*recording);
    runner.addStepObserver(&replayer);
    while (!replayer.isFinished()) {
        if (stopped(stop)) {
            runner.removeStepObserver(&replayer);
            err << "vantorel: replay interrupted at frame " << replayer.framesPlayed() << '\n';
            return kInterrupted;
        }
        if (!runner.stepFrame())
            break;
    }
    runner.removeStepObserver(&replayer);
    if (const auto& m = replayer.mismatch()) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "the match differs from the recording at frame %llu (recorded %016llx, "
                      "replayed %016llx)",
                      static_cast<unsigned long long>(m->frame),
                      static_cast<unsigned long long>(m->recorded),
                      static_cast<unsigned long long>(m->replayed));
        err << "vantorel: " << *asked.replay << ": " << line << '\n';
        return 1;
    }
    if (replayer.framesPlayed() < recording->frames) {
        err << "vantorel: " << *asked.replay << ": the game stopped at frame "
            << replayer.framesPlayed() << " of " << recording->frames << '\n';
        return 1;
    }
    out << "replay " << *asked.replay << ": " << recording->frames
        << " frames, every state hash matched\n";
    return 0;
}

}  // namespace vantorel
