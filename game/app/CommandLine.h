#pragma once

#include <atomic>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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
// and runs it headless (the window options mean nothing here). With --frames it steps that many
// frames and returns; otherwise it runs in real time until `stop` turns true. Returns the exit
// status: 0 done, 1 launch refused, 2 bad command line.
int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::atomic<bool>* stop = nullptr);

}  // namespace vantorel
