#pragma once

#include <optional>
#include <string>

namespace vantorel {

inline constexpr const char* kProgramVersion = "0.1.0";

// What the `vantorel` program was asked to do.
struct LaunchOptions {
    bool help = false;
    bool version = false;
    bool headless = false;                  // --headless: no window even with a display
    std::optional<bool> fullscreen;         // --fullscreen / --windowed (not both)
    std::optional<std::string> renderer;    // --renderer sdl|gles (windows only)
    std::optional<std::string> language;    // --lang CODE
    std::optional<std::string> profileDir;  // --profile DIR
    std::optional<long> seed;               // --seed N
    std::optional<long long> frames;        // --frames N
    bool verbose = false;                   // --verbose: debug lines, SDL's and ALSA's own too
    bool quiet = false;                     // --quiet: errors only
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

}  // namespace vantorel
