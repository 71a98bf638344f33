#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/LaunchOptions.h"

namespace vantorel {

struct ParsedCommandLine {
    LaunchOptions options;
    std::string error;  // empty when the line was understood
};

// The arguments after the program name, read by getopt_long: each option takes its value as
// the next argument or after '=' ("--lang zh", "--lang=zh"), flags take none, an unambiguous
// start of a name will do ("--head"), and "--" ends the options. No plain arguments.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

std::string usageText(const std::string& programName);

// What the program answers without starting the game: a line it does not understand (2, the
// reason on `err`), --help and --version (0). Nothing when the game is to start.
std::optional<int> answerWithoutGame(const ParsedCommandLine& parsed, std::ostream& out,
                                     std::ostream& err);

}  // namespace vantorel
