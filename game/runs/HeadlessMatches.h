#pragma once

#include <atomic>
#include <functional>
#include <ostream>

#include "app/LaunchOptions.h"

namespace eng {
class HeadlessRunner;
}

namespace vantorel {

// Whole matches without a window, for the `vantorel` program (after its backends are
// installed). Both return the program's exit status and stop within one step once `stop`
// turns true.

// --autoplay: the bot plays --matches matches back to back in this process, one line each on
// `out` (and --json), a progress line per simulated minute when `err` is a terminal; with
// --record the run is recorded. 0 when every match was played, 130 when stopped first, 1 when
// something failed (the reason on `err`).
int runAutoplayHeadless(const LaunchOptions& options, std::ostream& out, std::ostream& err,
                        const std::atomic<bool>* stop);

// --replay FILE: plays the recording back and checks the state hash after every step. 0 when
// every hash matched, 1 on the first step that differs (named on `err`) or a bad file, 130
// when stopped. `attachRenderer`, when given, runs after the launch: a check that drawing
// changes nothing attaches a renderer (and whatever must run around each step to draw).
using RendererAttacher = std::function<void(eng::HeadlessRunner&)>;
int runReplayHeadless(const LaunchOptions& options, std::ostream& out, std::ostream& err,
                      const std::atomic<bool>* stop, const RendererAttacher& attachRenderer = {});

}  // namespace vantorel
