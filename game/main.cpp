// The `vantorel` program: the game without a window, for autoplay and checks, until the
// desktop backend gets its own window.

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/backends/sdl/SdlImageCodec.h"

namespace {
std::atomic<bool> gStop{false};

void onStopSignal(int) {
    gStop.store(true);
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Pictures and text are decoded as on the desktop, so a headless run builds the same
    // screens as a real one.
    eng::installSdlImageDecoder();
    eng::installSdlFontRasterizer();
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    return vantorel::runProgram(args, std::cout, std::cerr, &gStop);
}
