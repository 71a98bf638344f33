#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantorel {

// Where the game's content is: $VANTOREL_CONTENT_DIR when it is set (a test or a modder may
// point it anywhere), else "content" beside the program, else "../share/vantorel" from the
// program's folder (an installed game), and for a program in a folder named "games" (where a
// distribution puts games) then "../share/games/vantorel". A folder counts when it holds the
// main menu's layout.
struct ContentSearch {
    std::optional<std::string> found;
    std::vector<std::string> looked;  // every folder tried, in order
    bool fromEnvironment = false;
};

ContentSearch findContent();
// `programFolder` stands for the running program's folder (tests).
ContentSearch findContent(const std::string& programFolder);

// The one line for a search that found nothing, naming where it looked.
std::string missingContentMessage(const ContentSearch& search);

// Finds the content and makes it the content root; otherwise writes the line to `err`, for
// the program to exit with 1 before its first frame.
bool useContent(std::ostream& err);

}  // namespace vantorel
