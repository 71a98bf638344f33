// The `vantorel` program: the game in a desktop window when there is a display, and without one
// (autoplay, checks, machines with no screen) with --headless or when there is none.

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DesktopControls.h"
#include "app/GameApplication.h"
#include "engine/backends/sdl/SdlDesktop.h"
#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/backends/sdl/SdlImageCodec.h"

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

int runDesktop(const vantorel::LaunchOptions& options) {
    vantorel::GameApplication* application = vantorel::startGame(options);
    eng::DesktopOptions desktopOptions;
    desktopOptions.fullscreen = options.fullscreen.value_or(false);
    desktopOptions.frames = options.frames;
    desktopOptions.screenshotFolder = vantorel::profileFolder();
    eng::SdlDesktop desktop(desktopOptions);
    vantorel::desktop_controls::bind(desktop.virtualFingers());
    const int status = desktop.run(*application, &gStop);
    if (status != 0)
        std::cerr << "vantorel: " << desktop.error()
                  << "\nTry 'vantorel --headless' to run without a window.\n";
    return status;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Pictures and text are decoded the same way with and without a window, so a headless run
    // builds the same screens as a real one.
    eng::installSdlImageDecoder();
    eng::installSdlFontRasterizer();
    // Set before SDL starts, which then leaves them alone: Ctrl+C ends either loop cleanly.
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);

    const vantorel::ParsedCommandLine parsed = vantorel::parseCommandLine(args);
    if (const std::optional<int> answered =
            vantorel::answerWithoutGame(parsed, std::cout, std::cerr))
        return *answered;
    if (!parsed.options.headless && !hasDisplay()) {
        std::cerr << "vantorel: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                     "running without a window\n";
    }
    if (parsed.options.headless || !hasDisplay())
        return vantorel::runProgram(args, std::cout, std::cerr, &gStop);
    return runDesktop(parsed.options);
}
