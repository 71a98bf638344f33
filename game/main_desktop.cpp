// vantorel-desktop.so: the `vantorel` program's window, loaded by the program only when a
// window (or SDL's software renderer) is asked for, so that a headless run maps no SDL library.
// The engine and the game it uses are the program's own (see desktop/DesktopModule.h).

#include <atomic>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "app/GameApplication.h"
#include "app/GameStart.h"
#include "app/LaunchOptions.h"
#include "desktop/DesktopControls.h"
#include "desktop/DesktopFocus.h"
#include "desktop/DesktopLog.h"
#include "desktop/DesktopModule.h"
#include "desktop/DesktopTrace.h"
#include "engine/app/StepObserver.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/backends/sdl/OffscreenStepDrawer.h"
#include "engine/backends/sdl/SdlDesktop.h"
#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/backends/sdl/SdlNoise.h"
#include "runs/MatchRuns.h"

namespace {

eng::DesktopOptions desktopOptionsFor(const vantorel::LaunchOptions& options) {
    eng::DesktopOptions desktopOptions;
    desktopOptions.fullscreen = options.fullscreen.value_or(false);
    desktopOptions.frames = options.frames;
    desktopOptions.screenshotFolder = vantorel::profileFolder();
    desktopOptions.iconFile = "icons/vantorel-64.png";
    desktopOptions.openGlEs = options.renderer == "gles";
    // The desktop entry's name and StartupWMClass (assets/desktop), so a dock shows its icon.
    desktopOptions.windowClass = "org.vantorel.Vantorel";
    return desktopOptions;
}

int reportDesktopFailure(const eng::SdlDesktop& desktop) {
    std::cerr << "vantorel: " << desktop.error()
              << "\nTry 'vantorel --headless' to run without a window.\n";
    return 1;
}

// Ends the desktop's loop once `done` says so, checked after every step.
class QuitWhen : public eng::StepObserver {
  public:
    QuitWhen(eng::SdlDesktop& desktop, std::function<bool()> done)
        : desktop_(desktop), done_(std::move(done)) {}
    void afterStep(std::uint64_t) override {
        if (done_())
            desktop_.requestQuit();
    }

  private:
    eng::SdlDesktop& desktop_;
    std::function<bool()> done_;
};

void runLoop(eng::SdlDesktop& desktop, const std::atomic<bool>& stop) {
    while (!stop.load() && desktop.step()) {
    }
}

// A recording shown as it was played, at real speed, with the playback keys; the window's own
// input does not reach the game.
int runDesktopReplay(const vantorel::LaunchOptions& options, const std::atomic<bool>& stop) {
    vantorel::ReplayRun run;
    std::string error;
    if (!run.prepare(options, error)) {
        std::cerr << "vantorel: " << error << '\n';
        return 1;
    }
    vantorel::GameApplication* application = run.startGame();
    eng::DesktopOptions desktopOptions = desktopOptionsFor(options);
    desktopOptions.liveInput = false;
    desktopOptions.playbackControls = true;
    eng::SdlDesktop desktop(desktopOptions);
    if (!desktop.launch(*application))
        return reportDesktopFailure(desktop);
    QuitWhen quit(desktop, [&run] { return run.isFinished(); });
    desktop.addStepObserver(&run.observer());
    desktop.addStepObserver(&quit);
    runLoop(desktop, stop);
    desktop.shutdown();
    return stop.load() ? 130 : run.report(std::cout, std::cerr);
}

int runDesktop(const vantorel::LaunchOptions& options, const std::atomic<bool>& stop) {
    // The window draws pictures and text exactly as the content generator made them.
    eng::installSdlImageDecoder();
    eng::installSdlFontRasterizer();
    if (options.replay)
        return runDesktopReplay(options, stop);
    vantorel::MatchRun run;
    std::string error;
    if (!run.prepare(options, std::cout, error)) {
        std::cerr << "vantorel: " << error << '\n';
        return 1;
    }
    vantorel::GameApplication* application = run.startGame(error);
    if (!application) {
        std::cerr << "vantorel: " << error << '\n';
        return 1;
    }
    eng::SdlDesktop desktop(desktopOptionsFor(options));
    vantorel::desktop_controls::bind(desktop.virtualFingers());
    vantorel::DesktopFocus focus(desktop.virtualFingers(), [&desktop] { desktop.requestQuit(); });
    desktop.addStepObserver(&run.observer());
    desktop.addStepObserver(&focus);
    vantorel::DesktopTrace trace(&focus);
    if (vantorel::logLevelFor(options.verbose, options.quiet, std::getenv("VANTOREL_LOG")) ==
        vantorel::LogLevel::Verbose)
        desktop.addStepObserver(&trace);
    QuitWhen quit(desktop, [&run, &options] { return options.autoplay && run.isDone(); });
    desktop.addStepObserver(&quit);
    if (!desktop.launch(*application)) {
        run.finish(1, std::cerr);
        return reportDesktopFailure(desktop);
    }
    runLoop(desktop, stop);
    desktop.shutdown();
    const bool interrupted = stop.load() && options.autoplay && !run.isDone();
    return run.finish(interrupted ? 130 : 0, std::cerr);
}

// --draw-offscreen: every frame of a headless replay also drawn by the software renderer, so
// that a check can tell whether drawing changes anything the game decides.
void attachOffscreenRenderer(eng::HeadlessRunner& runner) {
    static std::unique_ptr<eng::OffscreenStepDrawer> drawing;
    drawing = std::make_unique<eng::OffscreenStepDrawer>();
    runner.addStepObserver(drawing.get());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const vantorel::DesktopModule*
vantorel_desktop_module(bool verbose) {
    // Before SDL starts, which then leaves the program's Ctrl+C handling alone.
    eng::quietSdlNoise(verbose);
    static const vantorel::DesktopModule module{runDesktop, attachOffscreenRenderer};
    return &module;
}
