#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/backends/sdl/SdlWindow.h"
#include "engine/input/VirtualFingers.h"

namespace eng {

class Application;
class SdlRenderer;
class SdlWindowView;
class StepObserver;

struct DesktopOptions {
    bool fullscreen = false;          // open in desktop fullscreen
    std::string screenshotFolder;     // where F12 saves; "" is the current folder
    std::optional<long long> frames;  // stop after drawing this many frames
    bool audio = true;                // play through the SDL mixer while running
    bool capFrames = true;            // without vsync, hold frames to the director's interval
    // Real time in seconds, monotonic; null is SDL's performance counter. Tests pass a fake
    // clock to play a display of any refresh rate. A given clock also turns off frame capping.
    std::function<double()> clock;
    // False while a recording plays: the window's mouse, keys and controllers no longer reach
    // the game (the desktop's own keys still work).
    bool liveInput = true;
    // Space pauses, Right steps one frame, + and - change the speed (for watching a replay).
    bool playbackControls = false;
    // A picture found through the content's search paths, shown as the window's icon.
    std::string iconFile;
    // Not empty: a small bar at the top of the window says what is playing ("REPLAY"), with
    // the speed and pause of the playback controls and the time played.
    std::string bannerTitle;
    // Where the window was last time (out of fullscreen); none: a first size that suits the
    // screen.
    std::optional<WindowPlace> window;
    // Draw with OpenGL ES 2, the phone's renderer, through an SDL GL ES context, instead of
    // SDL's own renderer.
    bool openGlEs = false;
    // The class the window system files the window under (X11's WM_CLASS, Wayland's app id),
    // which a desktop entry names as its StartupWMClass; "" leaves SDL's (the program's file
    // name), and so does one given in SDL's own environment variables.
    std::string windowClass;
};

// The game on a desktop: the window the application asks for, SDL's renderer, the mixer, and
// the frame loop. Each turn of the loop reads the window system's events and turns them into
// touches and keys for the InputDispatcher, runs the fixed 1/60 s steps that the real time
// since the last turn asks for (at most a few, so a stall does not spiral), and draws once.
//
//  - The left mouse button is the finger with id 0; touch-screen fingers keep SDL's ids.
//  - Escape and the Android back key are KeyCode::Back; a controller's Start button too.
//  - Keys and controller inputs bound in virtualFingers() act as fingers.
//  - F11 or Alt+Enter switch desktop fullscreen; F3 shows frames per second and the 99th
//    percentile frame time; F12 saves a screenshot, logs its path and says so on screen.
//  - Minimising the window, switching to another window or the system sending the app to the
//    background tells the application, lifts every finger and pauses the music; once the window
//    is back and has the focus again this is undone.
//  - B on a controller is the back key too; Ctrl+Q quits; hold fingers report their small move
//    before every step (VirtualFingers::everyFrame).
//
class SdlDesktop {
  public:
    // Steps a turn of the loop may run; below 15 displayed frames a second the game slows down
    // instead of jumping.
    static constexpr int kMaxStepsPerFrame = 4;

    explicit SdlDesktop(DesktopOptions options = {});
    ~SdlDesktop();
    SdlDesktop(const SdlDesktop&) = delete;
    SdlDesktop& operator=(const SdlDesktop&) = delete;

    // The game binds its desktop controls here before run().
    VirtualFingers& virtualFingers();

    // Launches the application and runs it until the window closes, `stop` turns true or the
    // frame count is reached. Returns 0, or 1 when there is no window or the launch failed
    // (error() says why).
    int run(Application& app, const std::atomic<bool>* stop = nullptr);

    // --- run() in steps, for tests --------------------------------------------------------------
    bool launch(Application& app);
    // One turn of the loop; false once the desktop is asked to quit or the frames are done.
    bool step();
    // Observers run around every fixed step, in the order added (not owned).
    void addStepObserver(StepObserver* observer);
    // The loop ends at its next turn, as if the window had been closed.
    void requestQuit();
    // Kept proportions (bars where the window is not the design's shape), or stretched to the
    // window. After launch().
    void setKeepProportions(bool keep);
    // What played has ended: no more steps, the last frame stays with `text` in the bar, and
    // the next key or click ends the loop.
    void holdEnd(const std::string& text);
    bool isHoldingEnd() const;
    // The bar's current text ("" without a banner title).
    const std::string& bannerText() const;
    // Lets go of the window, the renderer, the controllers and the mixer. Also done on
    // destruction.
    void shutdown();

    SdlWindowView* window() const;
    SdlRenderer* renderer() const;
    bool isInBackground() const;
    std::uint64_t framesDrawn() const;
    // Fixed steps run by this desktop.
    std::uint64_t stepsRun() const;
    // Playback: 1 is real time.
    double playbackSpeed() const;
    bool isPlaybackPaused() const;
    // Over the recent frames; 0 before there are any.
    float framesPerSecond() const;
    float frameTimeP99() const;  // seconds
    // The frame-time overlay's current text ("" until shown).
    const std::string& overlayText() const;
    // "" until a screenshot was saved.
    const std::string& lastScreenshotPath() const;
    // A brief line at the top of the window for a few seconds (a screenshot saved says so);
    // never in a screenshot. "" once it has gone.
    void showNotice(const std::string& text);
    const std::string& noticeText() const;
    // What launch() or the loop last failed at, for the program's message.
    const std::string& error() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
