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
#include "desktop/DesktopSettings.h"
#include "desktop/DesktopTrace.h"
#include "desktop/SettingsPanel.h"
#include "engine/app/StepObserver.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/backends/sdl/OffscreenStepDrawer.h"
#include "engine/backends/sdl/SdlDesktop.h"
#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/backends/sdl/SdlNoise.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "platform/SoundManager.h"
#include "runs/MatchRuns.h"

namespace {

// `shots`: the player's profile folder, taken before a run may swap in a throwaway profile (a
// replay's, the bot's), whose folder goes at exit with the pictures in it.
eng::DesktopOptions desktopOptionsFor(const vantorel::LaunchOptions& options,
                                      const std::string& shots) {
    eng::DesktopOptions desktopOptions;
    desktopOptions.fullscreen = options.fullscreen.value_or(false);
    desktopOptions.frames = options.frames;
    desktopOptions.screenshotFolder = shots;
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

// Once `done` says so (checked after every step), the window keeps the last frame with `text`
// in its bar until a key or a click closes it: a watcher sees how it ended.
class HoldEndWhen : public eng::StepObserver {
  public:
    HoldEndWhen(eng::SdlDesktop& desktop, std::string text, std::function<bool()> done)
        : desktop_(desktop), text_(std::move(text)), done_(std::move(done)) {}
    void afterStep(std::uint64_t) override {
        if (!desktop_.isHoldingEnd() && done_()) {
            eng::logMessage(eng::LogPriority::Debug, "desktop", "%s", text_.c_str());
            desktop_.holdEnd(text_);
        }
    }

  private:
    eng::SdlDesktop& desktop_;
    std::string text_;
    std::function<bool()> done_;
};

void runLoop(eng::SdlDesktop& desktop, const std::atomic<bool>& stop) {
    while (!stop.load() && desktop.step()) {
    }
}

// A recording shown as it was played, at real speed, with the playback keys; the window's own
// input does not reach the game.
int runDesktopReplay(const vantorel::LaunchOptions& options, const std::atomic<bool>& stop) {
    const std::string shots = options.profileDir.value_or(vantorel::profileFolder());
    vantorel::ReplayRun run;
    std::string error;
    if (!run.prepare(options, error)) {
        std::cerr << "vantorel: " << error << '\n';
        return 1;
    }
    vantorel::GameApplication* application = run.startGame();
    eng::DesktopOptions desktopOptions = desktopOptionsFor(options, shots);
    desktopOptions.liveInput = false;
    desktopOptions.playbackControls = true;
    desktopOptions.bannerTitle = "REPLAY";
    eng::SdlDesktop desktop(desktopOptions);
    if (!desktop.launch(*application))
        return reportDesktopFailure(desktop);
    HoldEndWhen quit(desktop, "replay ended - press a key to close",
                     [&run] { return run.isFinished(); });
    desktop.addStepObserver(&run.observer());
    desktop.addStepObserver(&quit);
    runLoop(desktop, stop);
    desktop.shutdown();
    return stop.load() ? 130 : run.report(std::cout, std::cerr);
}

// The desktop's settings, applied around a windowed run: what the window opens with before it,
// the panel's effects during it, and the window's place and fullscreen kept after it.
class DesktopSettingsRun {
  public:
    DesktopSettingsRun() {
        eng::logMessage(
            eng::LogPriority::Debug, "desktop",
            "settings from %s: music %d effects %d fullscreen %s picture %s",
            settings_.filePath().c_str(), settings_.musicVolume(), settings_.effectsVolume(),
            settings_.fullscreen() ? "on" : "off",
            settings_.pictureFill() == vantorel::PictureFill::Bars ? "bars" : "stretch");
        // Before the game picks its content folders.
        if (const std::string language = settings_.language(); !language.empty())
            eng::setLanguageOverride(language);
    }
    void prepare(eng::DesktopOptions& desktopOptions, const vantorel::LaunchOptions& options) {
        if (!options.fullscreen)
            desktopOptions.fullscreen = settings_.fullscreen();
        if (const auto place = settings_.window()) {
            desktopOptions.window =
                eng::WindowPlace{place->x, place->y, place->width, place->height};
            eng::logMessage(eng::LogPriority::Debug, "desktop", "window kept at %dx%d",
                            place->width, place->height);
        }
    }
    void attach(eng::SdlDesktop& desktop, vantorel::DesktopFocus& focus) {
        desktop_ = &desktop;
        vantorel::SettingsPanel::Effects effects;
        effects.fullscreen = [&desktop](bool on) {
            if (desktop.window())
                desktop.window()->setFullscreen(on);
        };
        effects.keepProportions = [&desktop](bool keep) { desktop.setKeepProportions(keep); };
        effects.rebindKey = [&desktop](eng::KeyCode from, eng::KeyCode to) {
            desktop.virtualFingers().rebindKey(from, to);
        };
        effects.musicVolume = [](int percent) {
            vantorel::SoundManager::getInstance().setMusicVolume(static_cast<float>(percent) /
                                                                 100.0f);
        };
        effects.effectsVolume = [](int percent) {
            vantorel::SoundManager::getInstance().setEffectsVolume(static_cast<float>(percent) /
                                                                   100.0f);
        };
        panel_ = std::make_unique<vantorel::SettingsPanel>(settings_, std::move(effects));
        focus.setSettingsPanel(panel_.get(),
                               [this] { return settings_.key(vantorel::KeyAction::Pause); });
    }
    // After the launch, once the window and the game's view exist.
    void applyAll() {
        if (panel_)
            panel_->applyAll();
    }
    void keepWindow() {
        if (!desktop_ || !desktop_->window())
            return;
        const eng::WindowPlace place = desktop_->window()->windowedPlace();
        settings_.setWindow({place.x, place.y, place.width, place.height});
        settings_.setFullscreen(desktop_->window()->isFullscreen());
    }

  private:
    vantorel::DesktopSettings settings_;
    std::unique_ptr<vantorel::SettingsPanel> panel_;
    eng::SdlDesktop* desktop_ = nullptr;
};

int runDesktop(const vantorel::LaunchOptions& options, const std::atomic<bool>& stop) {
    // The window draws pictures and text exactly as the content generator made them.
    eng::installSdlImageDecoder();
    eng::installSdlFontRasterizer();
    if (options.replay)
        return runDesktopReplay(options, stop);
    const std::string shots = options.profileDir.value_or(vantorel::profileFolder());
    DesktopSettingsRun desktopSettings;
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
    eng::DesktopOptions desktopOptions = desktopOptionsFor(options, shots);
    if (options.autoplay)
        desktopOptions.bannerTitle = "AUTOPLAY";
    desktopSettings.prepare(desktopOptions, options);
    eng::SdlDesktop desktop(desktopOptions);
    vantorel::desktop_controls::bind(desktop.virtualFingers());
    vantorel::DesktopFocus focus(desktop.virtualFingers(), [&desktop] { desktop.requestQuit(); });
    desktopSettings.attach(desktop, focus);
    desktop.addStepObserver(&run.observer());
    desktop.addStepObserver(&focus);
    vantorel::DesktopTrace trace(&focus);
    if (vantorel::logLevelFor(options.verbose, options.quiet, std::getenv("VANTOREL_LOG")) ==
        vantorel::LogLevel::Verbose)
        desktop.addStepObserver(&trace);
    HoldEndWhen quit(desktop, "autoplay ended - press a key to close",
                     [&run, &options] { return options.autoplay && run.isDone(); });
    desktop.addStepObserver(&quit);
    if (!desktop.launch(*application)) {
        run.finish(1, std::cerr);
        return reportDesktopFailure(desktop);
    }
    desktopSettings.applyAll();
    runLoop(desktop, stop);
    desktopSettings.keepWindow();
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
