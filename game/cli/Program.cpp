#include "cli/Program.h"

#include <chrono>
#include <thread>

#include "app/ContentLocation.h"
#include "app/GameApplication.h"
#include "app/GameStart.h"
#include "cli/CommandLine.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "runs/HeadlessMatches.h"
#include "runs/ParallelMatches.h"

namespace vantorel {

int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::atomic<bool>* stop,
               const std::function<void(eng::HeadlessRunner&)>& attachRenderer) {
    const ParsedCommandLine parsed = parseCommandLine(args);
    if (const std::optional<int> answered = answerWithoutGame(parsed, out, err))
        return *answered;
    if (!useContent(err))
        return 1;
    const LaunchOptions& options = parsed.options;
    if (options.replay) {
        if (options.drawOffscreen && !attachRenderer) {
            err << "vantorel: --draw-offscreen is not available here\n";
            return 1;
        }
        return runReplayHeadless(options, out, err, stop,
                                 options.drawOffscreen ? attachRenderer : RendererAttacher{});
    }
    if (options.autoplay) {
        if (options.jobs && *options.jobs > 1)
            return runParallelMatches(options, out, err, stop);
        return runAutoplayHeadless(options, out, err, stop);
    }
    GameApplication* application = startGame(options);

    eng::HeadlessRunner runner(*application);
    if (!runner.launch()) {
        err << "vantorel: the game did not launch\n";
        return 1;
    }
    const auto interrupted = [stop] { return stop && stop->load(); };
    if (options.frames) {
        for (long long i = 0; i < *options.frames; ++i) {
            if (interrupted())
                return 130;
            runner.stepFrame();
        }
        return 0;
    }
    // Real time: one frame per frame interval, on a fixed schedule so that slow frames catch up.
    using Clock = std::chrono::steady_clock;
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(runner.getFrameTime()));
    auto next = Clock::now();
    while (!interrupted()) {
        runner.stepFrame();
        next += interval;
        std::this_thread::sleep_until(next);
    }
    return 0;
}

}  // namespace vantorel
