#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/input/VirtualFingers.h"

namespace eng {

class Application;
class SdlRenderer;
class SdlWindowView;

struct DesktopOptions {
    bool fullscreen = false;          // open in desktop fullscreen
    std::string screenshotFolder;     // where F12 saves; "" is the current folder
    std::optional<long long> frames;  // stop after drawing this many frames
    bool audio = true;                // play through the SDL mixer while running
    bool capFrames = true;            // without vsync, hold frames to the director's interval
};

// The game on a desktop: the window the application asks for, SDL's renderer, the mixer, and
// the frame loop. Each turn of the loop reads the window system's events and turns them into
// touches and keys for the InputDispatcher, then draws one frame with the measured time.
//
//  - The left mouse button is the finger with id 0; touch-screen fingers keep SDL's ids.
//  - Escape and the Android back key are KeyCode::Back; a controller's Start button too.
//  - Keys and controller inputs bound in virtualFingers() act as fingers.
//  - F11 or Alt+Enter switch desktop fullscreen; F3 shows frames per second and the 99th
//    percentile frame time; F12 saves a screenshot and logs its path.
//  - Minimising the window (or the system sending the app to the background) tells the
//    application, lifts every finger and pauses the music; restoring undoes it.
//
// The elapsed time handed to a frame is capped at 0.1 s, so a stall is not a jump.
class SdlDesktop {
  public:
    static constexpr float kMaxFrameTime = 0.1f;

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
    // Lets go of the window, the renderer, the controllers and the mixer. Also done on
    // destruction.
    void shutdown();

    SdlWindowView* window() const;
    SdlRenderer* renderer() const;
    bool isInBackground() const;
    std::uint64_t framesDrawn() const;
    // Over the recent frames; 0 before there are any.
    float framesPerSecond() const;
    float frameTimeP99() const;  // seconds
    // The frame-time overlay's current text ("" until shown).
    const std::string& overlayText() const;
    // "" until a screenshot was saved.
    const std::string& lastScreenshotPath() const;
    // What launch() or the loop last failed at, for the program's message.
    const std::string& error() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
