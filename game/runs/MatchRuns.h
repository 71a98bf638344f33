#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/LaunchOptions.h"
#include "replay/ReplayFile.h"

#include "engine/app/StepObserver.h"
#include "engine/platform/OutputFile.h"

namespace vantorel {

class AutoplaySession;
class GameApplication;
class InputRecorder;
class Replayer;
struct MatchResult;

// What a run of matches needs around the game, the same headless and in a window: with
// --autoplay a profile (kept in memory only, unless --profile), the JSON file and the session
// that plays and reports the matches; with --record the recording (of the bot's play or of a
// player's); a seed (the time unless --seed). Prepare, start the game, attach observer() to
// the runner, step until isDone() (never, without autoplay), then finish().
class MatchRun {
  public:
    MatchRun();
    ~MatchRun();

    // False, with the reason, when a file cannot be made.
    bool prepare(const LaunchOptions& options, std::ostream& out, std::string& error);
    // Starts the game through its start hook, then opens the recording; null, with the reason,
    // when the recording cannot be written.
    GameApplication* startGame(std::string& error);
    // What to attach to the runner (the bot, the recorder, or both); valid after startGame.
    eng::StepObserver& observer();
    bool isDone() const;
    int matchesStarted() const;
    int matchesReported() const;
    int matchesAsked() const { return matches_; }
    // Called by a loop that sees a match begin: the engine objects alive then go into that
    // match's JSON line, for long runs that look for leaks.
    void matchBegan();
    // A worker (--worker) plays matches handed to it one by one, each from the profile the run
    // started from.
    bool isWorker() const { return options_.worker; }
    // Closes the recording and the JSON file; returns `status`, or 1 (each failure named on
    // `err`) when the recording, the JSON file or the match lines could not all be written.
    int finish(int status, std::ostream& err);

  private:
    void report(const MatchResult& result);
    // The next match index from stdin, the profile put back as the run found it first.
    std::optional<int> nextWorkerMatch();

    LaunchOptions options_;
    int matches_ = 1;
    bool profileInMemory_ = false;
    std::optional<std::string> profileBytes_;
    eng::OutputFile json_;
    int outError_ = 0;  // errno of the first match line that could not be written
    bool outFailed_ = false;
    std::unique_ptr<InputRecorder> recorder_;
    std::unique_ptr<AutoplaySession> session_;
    eng::StepObserver idle_;  // what a run with nothing to do around the steps attaches
    std::ostream* out_ = nullptr;
    std::size_t liveAtStart_ = 0;
};

// A recording played back from the start it records (seed, language, profile kept in
// memory), headless or in a window: prepare, start the game, attach observer(), step until
// isFinished(), then report().
class ReplayRun {
  public:
    ReplayRun();
    ~ReplayRun();

    // `stop`, when set, ends the reading of a long recording early.
    bool prepare(const LaunchOptions& options, std::string& error,
                 const std::atomic<bool>* stop = nullptr);
    GameApplication* startGame();
    // Made at the first call, which must come after the launch: its steps count from there.
    eng::StepObserver& observer();
    bool isFinished() const;
    // 0 when every recorded step was played with its hash, else 1 with the reason on `err`.
    int report(std::ostream& out, std::ostream& err) const;

  private:
    LaunchOptions options_;
    std::optional<Recording> recording_;
    std::unique_ptr<Replayer> replayer_;
};

}  // namespace vantorel
