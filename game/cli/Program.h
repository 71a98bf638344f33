#pragma once

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace eng {
class HeadlessRunner;
}

namespace vantorel {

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
