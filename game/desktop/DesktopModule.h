#pragma once

#include <atomic>
#include <ostream>

namespace eng {
class HeadlessRunner;
}

namespace vantorel {

struct LaunchOptions;

// The SDL desktop lives in a module of its own (vantorel-desktop.so, game/main_desktop.cpp),
// loaded only when a window, or SDL's software renderer, is asked for: a headless run then maps
// no SDL library at all. The module resolves the engine and the game against the program that
// loads it, so there is one of each in the process.
struct DesktopModule {
    // The game in a window (or a recording shown in one) until it ends or `stop` turns true;
    // returns the program's exit status.
    int (*runDesktop)(const LaunchOptions& options, const std::atomic<bool>& stop);
    // --draw-offscreen: every step of a headless run drawn by SDL's software renderer too.
    void (*attachOffscreenRenderer)(eng::HeadlessRunner& runner);
};

// The name of the entry point the module exports: `const DesktopModule* (bool verbose)`.
inline constexpr const char* kDesktopModuleEntry = "vantorel_desktop_module";

// Loads the module once (from the program's folder, then from the installed library folder
// relative to it); nullptr, with one line on `err` saying why, when it cannot be loaded.
// `verbose` lets SDL and ALSA write their own lines.
const DesktopModule* loadDesktopModule(std::ostream& err, bool verbose);

}  // namespace vantorel
