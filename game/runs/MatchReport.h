#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vantorel {

// What one played match came to, as the headless runner reports it.
struct MatchResult {
    int match = 0;  // counted from 1 within the run
    long seed = 0;  // the random source's seed at the match's start
    int fireMode = 1;
    int score = 0;
    int kills = 0;
    int deaths = 0;
    int rank = 0;
    int level = 1;
    std::uint64_t frames = 0;  // fixed steps from the match's creation to its summary
    double wallSeconds = 0.0;
    // For long runs that look for leaks: engine objects alive in the step the match began, and
    // resident memory at its summary (0 when not measured).
    std::size_t liveObjects = 0;
    long residentKb = 0;

    double realTimeMultiple() const;
};

// "match 1  seed 7  fire mode 2  score 1310  kills 4  deaths 1  rank 2  level 9  frames 36000
//  wall 0.52 s  1154x real time", on one line.
std::string formatMatchLine(const MatchResult& result);
// The same as one JSON object on one line.
std::string formatMatchJson(const MatchResult& result);
// Reads a line formatMatchJson wrote; none for anything else.
std::optional<MatchResult> parseMatchJson(const std::string& line);

}  // namespace vantorel
