// The `vantorel` program: the game in a desktop window when there is a display, and without one
// (autoplay, checks, machines with no screen) with --headless or when there is none. The window
// is a module loaded only when it is wanted (desktop/DesktopModule.h): a headless run maps no
// SDL library.

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/ContentLocation.h"
#include "cli/CommandLine.h"
#include "cli/Program.h"
#include "desktop/DesktopLog.h"
#include "desktop/DesktopModule.h"
#include "engine/backends/decoders/FreeTypeFontRasterizer.h"
#include "engine/backends/decoders/PngDecoder.h"
#include "engine/backends/headless/HeadlessRunner.h"

namespace {
std::atomic<bool> gStop{false};

void onStopSignal(int) {
    gStop.store(true);
}

bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Decoders that need no SDL; the window installs SDL's own when it starts.
    eng::installPngImageDecoder();
#if VANTOREL_HAS_FREETYPE
    eng::installFreeTypeFontRasterizer();
#endif
    // Set before SDL can start, which then leaves them alone: Ctrl+C ends either loop cleanly.
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);

    const vantorel::ParsedCommandLine parsed = vantorel::parseCommandLine(args);
    if (const std::optional<int> answered =
            vantorel::answerWithoutGame(parsed, std::cout, std::cerr))
        return *answered;
    const vantorel::LogLevel level = vantorel::logLevelFor(
        parsed.options.verbose, parsed.options.quiet, std::getenv("VANTOREL_LOG"));
    vantorel::installDesktopLog(level);
    const bool verbose = level == vantorel::LogLevel::Verbose;
    // Before anything else is said or opened: without its content the game cannot start.
    if (!vantorel::useContent(std::cerr))
        return 1;
    if (!parsed.options.headless && !hasDisplay()) {
        std::cerr << "vantorel: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                  << (parsed.options.autoplay ? "the bot plays without a window\n"
                                              : "running without a window\n");
    }
    // Worker processes are headless whatever the display.
    const bool workers = parsed.options.jobs && *parsed.options.jobs > 1;
    if (parsed.options.headless || !hasDisplay() || workers) {
        std::function<void(eng::HeadlessRunner&)> attachRenderer;
        if (parsed.options.drawOffscreen) {
            const vantorel::DesktopModule* desktop =
                vantorel::loadDesktopModule(std::cerr, verbose);
            if (!desktop)
                return 1;
            attachRenderer = desktop->attachOffscreenRenderer;
        }
        return vantorel::runProgram(args, std::cout, std::cerr, &gStop, attachRenderer);
    }
    const vantorel::DesktopModule* desktop = vantorel::loadDesktopModule(std::cerr, verbose);
    if (!desktop) {
        std::cerr << "Try 'vantorel --headless' to run without a window.\n";
        return 1;
    }
    return desktop->runDesktop(parsed.options, gStop);
}
