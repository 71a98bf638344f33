#pragma once

#include <atomic>
#include <ostream>

#include "app/LaunchOptions.h"

namespace vantorel {

// --autoplay --jobs J: the matches played by worker processes of this program (--worker), each
// single-threaded and headless. Workers are started as they are needed (never more than the
// matches, nor kMaxWorkers) and kept for the whole run; each is handed one match index at a
// time on its standard input and the next when it reports, so a long match holds up no other.
//
// Every match a worker plays starts from the profile the run started from (items do not carry
// over from one match to the next as they do in a serial run), with the seed a serial run gives
// it (the run's seed plus its index): its line depends on the seed, its index and the starting
// profile only, never on which worker played it or on --jobs. The lines are printed in match
// order as soon as the matches before them are in, then the aggregate frames per second.
//
// A worker that dies, or says nothing for kSilenceSeconds (VANTOREL_WORKER_SILENCE overrides)
// while it plays, is named on stderr with its match; a stopped one is killed. Its match is
// played again by another worker once; a match that fails twice is reported missing. Returns 0,
// 1 when a worker failed or a line could not be written, 130 when stopped by SIGINT/SIGTERM.
int runParallelMatches(const LaunchOptions& options, std::ostream& out, std::ostream& err,
                       const std::atomic<bool>* stop);

namespace parallel_matches {
// More workers than this never help on the machines the game is measured on (and each costs
// some 40 MB): --jobs above it is capped, with a note.
constexpr int kMaxWorkers = 64;
// A worker that plays a match says it is alive once a simulated minute (a few milliseconds).
constexpr double kSilenceSeconds = 10.0;
}  // namespace parallel_matches

}  // namespace vantorel
