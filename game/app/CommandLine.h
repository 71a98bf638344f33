#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace eng {
class HeadlessRunner;
}

namespace vantorel {

inline constexpr const char* kProgramVersion = "0.1.0";

// What the `vantorel` program was asked to do.
struct LaunchOptions {
    bool help = false;
    bool version = false;
    bool headless = false;                  // --headless: no window even with a display
    std::optional<bool> fullscreen;         // --fullscreen / --windowed; the last one given wins
    std::optional<std::string> language;    // --lang CODE
    std::optional<std::string> profileDir;  // --profile DIR
    std::optional<long> seed;               // --seed N
    std::optional<long long> frames;        // --frames N
    // Whole matches.
    bool autoplay = false;              // --autoplay: the bot plays
    std::optional<int> matches;         // --matches K
    std::optional<int> fireMode;        // --fire-mode 1|2
    std::optional<std::string> json;    // --json FILE
    std::optional<int> jobs;            // --jobs J
    std::optional<std::string> record;  // --record FILE
    std::optional<std::string> replay;  // --replay FILE
    bool drawOffscreen = false;         // --draw-offscreen (headless replay)
    bool worker = false;                // --worker: matches to play come on stdin (--jobs)
};

struct ParsedCommandLine {
    LaunchOptions options;
    std::string error;  // empty when the line was understood
};

// The arguments after the program name. Each option takes its value as the next argument or
// after '=' ("--lang zh", "--lang=zh"); flags take none.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

std::string usageText(const std::string& programName);

class GameApplication;

// What the program answers without starting the game: a line it does not understand (2, the
// reason on `err`), --help and --version (0). Nothing when the game is to start.
std::optional<int> answerWithoutGame(const ParsedCommandLine& parsed, std::ostream& out,
                                     std::ostream& err);
// Applies --lang and --profile, then starts the game through its start hook, seeded by --seed.
// The application still has to be launched by a runner.
GameApplication* startGame(const LaunchOptions& options);
// The folder holding the player's profile, as the settings store will use it.
std::string profileFolder();

// The program without a window, once the backends are installed: parses the line, answers
// --help and --version, applies --lang and --profile, starts the game through its start hook
// and runs it headless (the window options mean nothing here). --autoplay plays whole matches
// (--jobs in worker processes), --replay checks a recording; otherwise, with --frames it steps
// that many frames and returns, and without it runs in real time until `stop` turns true.
// Returns the exit status: 0 done, 1 failed, 2 bad command line, 130 stopped.
// `attachRenderer` serves --draw-offscreen (the program's entry point has the backends).
int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::atomic<bool>* stop = nullptr,
               const std::function<void(eng::HeadlessRunner&)>& attachRenderer = {});

}  // namespace vantorel
