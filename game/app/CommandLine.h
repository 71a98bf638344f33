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
// after '=' ("--lang zh", "--lang=zh").
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

std::string usageText(const std::string& programName);

// The whole program once the backends are installed: parses the line, answers --help and
// --version, applies --lang and --profile, starts the game through its start hook and runs it
// headless. With --frames it steps that many frames and returns; otherwise it runs in real time
// until `stop` turns true. Returns the exit status: 0 done, 1 launch refused, 2 bad command line.
int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::atomic<bool>* stop = nullptr);

}  // namespace vantorel
