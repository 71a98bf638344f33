/*
 * Runs the game in an SDL window on the desktop. After launch has set up video, audio and a
 * renderer around the application's own launch, a call to step drains SDL's events, then either
 * sleeps while nothing can be drawn or lets drawFrame turn elapsed time into fixed steps, draw
 * once and present. The state lives in Impl, and the public methods mostly forward to it. Launch
 * comes before step; shutdown undoes a full or partial launch and may be called again. Player
 * input reaches the game through the director's dispatcher, partly by way of the virtual fingers.
 */
#include "engine/backends/sdl/SdlDesktop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/FixedStep.h"
#include "engine/app/StepObserver.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backends/sdl/SdlAudioEngine.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/input/InputDispatcher.h"
#include "engine/platform/Log.h"
#include "engine/scene/Layer.h"
#include "engine/text/TextLabel.h"

namespace eng {

namespace {

constexpr const char* kTag = "desktop";
// The left mouse button acts as a touch; began, moved, ended and cancelled share this id so that
// they belong to the same one.
constexpr int kMouseFinger = 0;
// A controller stick rests a little off centre; inside this radius it counts as centred.
constexpr float kStickDeadZone = 0.25f;
// Triggers are analogue: pressed past the first level, let go below the second.
constexpr float kTriggerPress = 0.5f;
constexpr float kTriggerRelease = 0.3f;
constexpr double kOverlayRefreshSeconds = 0.5;
constexpr int kVsyncCheckFrames = 120;
// Both limits are powers of two, so halving and doubling from 1.0 land on them exactly: three
// halvings down, four doublings up.
constexpr double kSlowestPlayback = 0.125;
constexpr double kFastestPlayback = 16.0;

std::optional<KeyCode> keyFor(SDL_Scancode scancode) {
    // Physical positions, so WASD stays under the left hand on every keyboard layout.
    switch (scancode) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            return KeyCode::Back;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::Enter;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_LEFT:
            return KeyCode::Left;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::Right;
        case SDL_SCANCODE_UP:
            return KeyCode::Up;
        case SDL_SCANCODE_DOWN:
            return KeyCode::Down;
        case SDL_SCANCODE_W:
            return KeyCode::W;
        case SDL_SCANCODE_A:
            return KeyCode::A;
        case SDL_SCANCODE_S:
            return KeyCode::S;
        case SDL_SCANCODE_D:
            return KeyCode::D;
        case SDL_SCANCODE_J:
            return KeyCode::J;
        // Zero has its own case because SDL places it after 9, outside the range handled below.
        case SDL_SCANCODE_0:
            return KeyCode::Digit0;
        default:
            break;
    }
    // KeyCode must keep Digit1 to Digit9 in a row, as SDL does: SDL_SCANCODE_3 lies 2 past
    // SDL_SCANCODE_1 and becomes Digit1 + 2. The same goes for F1 to F12 below.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit1) +
                                    (scancode - SDL_SCANCODE_1));
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (scancode - SDL_SCANCODE_F1));
    return std::nullopt;
}

// Triggers have no entry, because SDL reports them as axes and padAxis turns them into button
// changes. Buttons without a case, such as the directional pad, give nothing and are ignored.
std::optional<PadButton> padButtonFor(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        default:
            return std::nullopt;
    }
}

// A Sint16 reaches -32768, which divides to slightly below -1, so the clamp keeps both ends
// symmetric.
float axisValue(Sint16 raw) {
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

// A stick's deflection with y up, centred inside the dead zone and rescaled outside it so that
// the push still starts from zero.
Vec2 stickDeflection(float x, float y) {
    const Vec2 raw{x, -y};
    const float length = raw.length();
    // This return also covers a length of 0, by which the code below could not divide.
    if (length <= kStickDeadZone)
        return {};
    // The factor changes the length and keeps the direction. A push of 0.625 along x gives (0.625
    // - 0.25) / 0.75 = 0.5; a corner push of (1, 1) has length 1.41 and is held to 1.
    const float scaled = std::min(1.0f, (length - kStickDeadZone) / (1.0f - kStickDeadZone));
    return raw * (scaled / length);
}

// One open controller. Copying it copies the bare handle and nothing closes it automatically, so
// padRemoved and shutdown close it once per entry.
struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    // The last value of each axis: an SDL event carries one axis, while a stick's deflection needs
    // both.
    std::array<float, SDL_CONTROLLER_AXIS_MAX> axes{};
    bool leftTrigger = false;
    bool rightTrigger = false;
};

}  // namespace

// The renderer is lent to the director as a raw pointer and the window factory captures this
// object, so shutdown must take both back before the members go.
struct SdlDesktop::Impl {
    DesktopOptions options;
    VirtualFingers fingers;
    // Set from launch until shutdown; while it is null, step returns false and the background
    // calls do nothing.
    Application* app = nullptr;
    RefPtr<SdlWindowView> window;
    std::unique_ptr<SdlRenderer> renderer;
    std::string error;

    // These three record what launch managed to start, so that shutdown undoes just that after a
    // failure halfway.
    bool videoUp = false;
    bool padsUp = false;
    bool audioInstalled = false;
    std::unique_ptr<AudioEngine> previousAudio;
    std::vector<Pad> pads;

    bool quit = false;
    bool background = false;
    // Music that was already silent must stay silent on return, so this is true only when the
    // pause was made here.
    bool musicPausedByUs = false;
    bool mouseDown = false;

    // Timing.
    Uint64 frequency = SDL_GetPerformanceFrequency();
    // Time of the previous drawn frame in seconds; it means something only while clockRunning is
    // true.
    double lastClock = 0.0;
    bool clockRunning = false;
    FixedStepClock stepClock{SdlDesktop::kMaxStepsPerFrame};
    std::vector<StepObserver*> observers;
    std::uint64_t steps = 0;
    double speed = 1.0;
    bool playbackPaused = false;
    // Single steps asked for but not yet run. stepsDue takes one per drawn frame while paused and
    // drops them otherwise.
    int singleSteps = 0;
    std::chrono::steady_clock::time_point nextDeadline;
    bool capping = false;
    std::uint64_t frames = 0;
    // Ring buffer of frame times in seconds. recentNext is the slot written next and recentCount
    // stops at 240, so while the buffer fills, the valid entries are the first recentCount.
    std::array<float, 240> recent{};
    std::size_t recentCount = 0;
    std::size_t recentNext = 0;
    float fps = 0.0f;
    float p99 = 0.0f;
    double sinceOverlayRefresh = 0.0;
    std::uint64_t framesSinceOverlayRefresh = 0;

    RefPtr<ColorLayer> overlayBox;
    RefPtr<TextLabel> overlayLabel;
    std::string overlayText;

    bool screenshotWanted = false;
    std::string lastScreenshot;

    InputDispatcher& input() { return Director::getInstance()->getInputDispatcher(); }

    // --- Launch and shutdown --------------------------------------------------------------------

    bool launch(Application& application) {
        // The failure paths below return without undoing anything; the flags and pointers set so
        // far tell shutdown what to take down.
        app = &application;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no video: ") + SDL_GetError();
            return false;
        }
        videoUp = true;
        // With no display to reach SDL falls back to drivers that show nothing; unless they
        // were asked for (tests), that is no desktop.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        // An empty variable counts as not asked. A test that names "dummy" gets it, while the same
        // driver reached as SDL's own fallback is refused.
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
            error =
                "no display could be opened (only SDL's \"" + driver + "\" video driver started)";
            return false;
        }
        // Controllers are a bonus: the game plays without them.
        padsUp = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (options.audio) {
            // Installed before the application launches, so sounds started during its launch
            // already go to this engine.
            previousAudio = setAudioEngine(std::make_unique<SdlAudioEngine>());
            audioInstalled = true;
        }

        Director* director = Director::getInstance();
        // The application opens its window through this factory while it launches, so it must be
        // in place first.
        director->setWindowViewFactory([this](const std::string& title, Rect rect, float zoom) {
            RefPtr<SdlWindowView> created =
                SdlWindowView::create(title, rect.size * zoom, options.fullscreen);
            if (!created) {
                // The application needs a view to finish its launch; it gets a bare one and
                // the launch is refused after it.
                error = std::string("cannot open a window: ") + SDL_GetError();
                return View::create(title, rect.size * zoom);
            }
            window = created;
            return RefPtr<View>(created.get());
        });

        SurfaceAttributes attributes;
        application.configureSurface(attributes);
        // The factory may already have recorded why no window opened; that more precise reason is
        // kept over the general one.
        if (!application.onLaunched()) {
            if (error.empty())
                error = "the game did not launch";
            return false;
        }
        // Refuses an application that never asked for a window, got the bare fallback view or
        // switched to another view.
        if (!window || director->getView() != window.get()) {
            if (error.empty())
                error = "the game opened no desktop window";
            return false;
        }
        renderer = SdlRenderer::createForWindow(*window);
        if (!renderer) {
            error = std::string("no renderer: ") + SDL_GetError();
            return false;
        }
        director->setRenderer(renderer.get());
        // Sleeping on top of a working vsync would wait twice, so the cap starts on only when the
        // renderer reports none. checkVsync may still turn it on later.
        capping = options.capFrames && !renderer->hasVsync();
        clockRunning = false;
        return true;
    }

    void shutdown() {
        // What was lent to the director comes back first, and only where it is still ours, so a
        // renderer or view set by someone else stays in place.
        if (Director* director = Director::getInstanceIfExists()) {
            if (renderer && director->getRenderer() == renderer.get())
                director->setRenderer(nullptr);
            if (window && director->getView() == window.get())
                director->setView(nullptr);
            director->setWindowViewFactory(nullptr);
        }
        // The order follows the dependencies: the renderer goes before the window it draws to, and
        // controllers are closed while their subsystem is still up.
        overlayLabel = nullptr;
        overlayBox = nullptr;
        renderer.reset();
        window = nullptr;
        for (Pad& pad : pads)
            SDL_GameControllerClose(pad.controller);
        pads.clear();
        if (audioInstalled) {
            // The call hands back our engine, and dropping that result destroys it, which closes
            // the sound device.
            setAudioEngine(std::move(previousAudio));
            audioInstalled = false;
        }
        if (padsUp)
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (videoUp)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // Cleared so that a second shutdown, such as the destructor's after run, does not quit a
        // subsystem twice.
        padsUp = videoUp = false;
        app = nullptr;
    }

    // --- Background -----------------------------------------------------------------------------

    void enterBackground() {
        // Minimising and SDL's app events can both report the same change; a repeat does nothing.
        if (background || !app)
            return;
        background = true;
        mouseDown = false;
        // With live input off, any touches in the dispatcher come from another source and are left
        // as they are.
        if (options.liveInput) {
            fingers.releaseAll(input());
            input().cancelAllTouches();
        }
        AudioEngine* audio = getAudioEngine();
        // Asked before the application hears of the change: if it paused the music itself, the
        // answer would come too late.
        musicPausedByUs = audio->isBackgroundMusicPlaying();
        if (musicPausedByUs)
            audio->pauseBackgroundMusic();
        app->onEnterBackground();
    }

    void enterForeground() {
        // Windows are also maximised without having been away; the flag filters that out.
        if (!background || !app)
            return;
        background = false;
        app->onEnterForeground();
        if (musicPausedByUs)
            getAudioEngine()->resumeBackgroundMusic();
        musicPausedByUs = false;
        clockRunning = false;  // the time away is not a frame
        stepClock.reset();
    }

    // --- Events ---------------------------------------------------------------------------------

    Vec2 designPoint(float x, float y) const {
        return window ? window->windowPointToDesign({x, y}) : Vec2{x, y};
    }

    Vec2 fingerPoint(float fx, float fy) const {
        if (!window)
            return {fx, fy};
        // SDL gives finger positions as fractions of the window: at a width of 960, an fx of 0.5
        // becomes 480. From there the path is the same as for the mouse.
        const Size size = window->getWindowSize();
        return designPoint(fx * size.width, fy * size.height);
    }

    void key(const SDL_KeyboardEvent& event, bool down) {
        // A held key repeats by itself; the game gets one press for it.
        if (event.repeat)
            return;
        const SDL_Scancode scancode = event.keysym.scancode;
        const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
        const bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
        // The desktop's own keys are not the game's: neither press nor release reaches it.
        if (scancode == SDL_SCANCODE_F11 || (alt && enter)) {
            if (down && window)
                window->toggleFullscreen();
            return;
        }
        if (scancode == SDL_SCANCODE_F3) {
            Director* director = Director::getInstance();
            if (down)
                director->setStatsOverlayVisible(!director->isStatsOverlayVisible());
            return;
        }
        if (scancode == SDL_SCANCODE_F12) {
            // Only notes the wish; drawFrame serves it once a frame is complete. The release must
            // not clear a request still waiting, hence the or.
            screenshotWanted = screenshotWanted || down;
            return;
        }
        // Asked before the live input check, so these keys work during a replay that takes nothing
        // from the player.
        if (options.playbackControls && playbackKey(scancode, down))
            return;
        if (!options.liveInput)
            return;
        const std::optional<KeyCode> code = keyFor(scancode);
        if (!code)
            return;
        if (down)
            input().keyPressed(*code);
        else
            input().keyReleased(*code);
        // The key travels twice: as a plain key to the dispatcher, then to the virtual fingers,
        // which get the dispatcher to send input of their own.
        fingers.keyChanged(*code, down, input());
    }

    // Acts on the press but returns true for the release as well, so the game does not receive a
    // release whose press it never saw.
    bool playbackKey(SDL_Scancode scancode, bool down) {
        switch (scancode) {
            case SDL_SCANCODE_SPACE:
                if (down)
                    playbackPaused = !playbackPaused;
                return true;
            case SDL_SCANCODE_RIGHT:
                if (down)
                    ++singleSteps;
                return true;
            case SDL_SCANCODE_EQUALS:
            case SDL_SCANCODE_KP_PLUS:
                // From 1.0 this goes 2, 4, 8, 16 and then stays there.
                if (down)
                    speed = std::min(kFastestPlayback, speed * 2.0);
                return true;
            case SDL_SCANCODE_MINUS:
            case SDL_SCANCODE_KP_MINUS:
                if (down)
                    speed = std::max(kSlowestPlayback, speed / 2.0);
                return true;
            default:
                return false;
        }
    }

    // The pointer goes stale once pads grows or shrinks, so use it within the event that asked for
    // it.
    Pad* padById(SDL_JoystickID id) {
        for (Pad& pad : pads)
            if (pad.id == id)
                return &pad;
        return nullptr;
    }

    void padAdded(int deviceIndex) {
        // An added controller is named by its index in SDL's device list; removal, button and axis
        // events carry the instance id read below.
        SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
        if (!controller)
            return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        // SDL counts how often a controller is opened, so closing it here drops the extra count
        // and leaves the first handle working.
        if (padById(id)) {
            SDL_GameControllerClose(controller);
            return;
        }
        Pad pad;
        pad.controller = controller;
        pad.id = id;
        pads.push_back(pad);
        const char* name = SDL_GameControllerName(controller);
        logMessage(LogPriority::Info, kTag, "controller connected: %s", name ? name : "?");
    }

    void padRemoved(SDL_JoystickID id) {
        for (std::size_t i = 0; i < pads.size(); ++i) {
            if (pads[i].id != id)
                continue;
            SDL_GameControllerClose(pads[i].controller);
            // Erasing shifts the entries behind this one, so the function returns below instead of
            // going on with the loop.
            pads.erase(pads.begin() + static_cast<std::ptrdiff_t>(i));
            // Whatever it held is let go.
            for (PadButton button :
                 {PadButton::A, PadButton::B, PadButton::X, PadButton::Y, PadButton::Back,
                  PadButton::Start, PadButton::LeftShoulder, PadButton::RightShoulder,
                  PadButton::LeftTrigger, PadButton::RightTrigger})
                fingers.padButtonChanged(button, false, input());
            fingers.padStickMoved(PadStick::Left, {}, input());
            fingers.padStickMoved(PadStick::Right, {}, input());
            return;
        }
    }

    void padButton(const SDL_ControllerButtonEvent& event, bool down) {
        // Start does two jobs: it sends the game's Back key and still counts as a pad button for
        // the virtual fingers. The pad's own Back button takes only the second route.
        if (event.button == SDL_CONTROLLER_BUTTON_START) {
            if (down)
                input().keyPressed(KeyCode::Back);
            else
                input().keyReleased(KeyCode::Back);
        }
        if (std::optional<PadButton> button = padButtonFor(event.button))
            fingers.padButtonChanged(*button, down, input());
    }

    void padAxis(const SDL_ControllerAxisEvent& event) {
        Pad* pad = padById(event.which);
        // Drops events from a controller that is not open, and keeps the axis number inside the
        // array.
        if (!pad || event.axis >= SDL_CONTROLLER_AXIS_MAX)
            return;
        const float value = axisValue(event.value);
        pad->axes[event.axis] = value;
        switch (event.axis) {
            case SDL_CONTROLLER_AXIS_LEFTX:
            case SDL_CONTROLLER_AXIS_LEFTY:
                fingers.padStickMoved(PadStick::Left,
                                      stickDeflection(pad->axes[SDL_CONTROLLER_AXIS_LEFTX],
                                                      pad->axes[SDL_CONTROLLER_AXIS_LEFTY]),
                                      input());
                break;
            case SDL_CONTROLLER_AXIS_RIGHTX:
            case SDL_CONTROLLER_AXIS_RIGHTY:
                fingers.padStickMoved(PadStick::Right,
                                      stickDeflection(pad->axes[SDL_CONTROLLER_AXIS_RIGHTX],
                                                      pad->axes[SDL_CONTROLLER_AXIS_RIGHTY]),
                                      input());
                break;
            case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
                const bool right = event.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
                bool& held = right ? pad->rightTrigger : pad->leftTrigger;
                // Two levels keep a trigger from flickering when it rests near one. Rising to 0.55
                // presses it, falling to 0.4 still holds it and 0.25 lets it go, while 0.4 on the
                // way up does not press.
                const bool now = held ? value > kTriggerRelease : value > kTriggerPress;
                if (now != held) {
                    held = now;
                    fingers.padButtonChanged(
                        right ? PadButton::RightTrigger : PadButton::LeftTrigger, now, input());
                }
                break;
            }
            default:
                break;
        }
    }

    void windowEvent(const SDL_WindowEvent& event) {
        switch (event.event) {
            // The first event also arrives for changes the program makes, such as going
            // fullscreen. When both come for one resize, the second sync finds the same size.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                if (window)
                    window->syncFrameSize();
                break;
            // Not hidden and shown: SDL hides and shows the window itself while it sets up
            // a renderer, which is no trip to the background.
            case SDL_WINDOWEVENT_MINIMIZED:
                enterBackground();
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                enterForeground();
                break;
            // Losing focus does not pause the game; only held input is cleared.
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (!options.liveInput)
                    break;
                // Releases that happen in another window never reach us.
                fingers.releaseAll(input());
                if (mouseDown) {
                    mouseDown = false;
                    // A cancel rather than an end, because the button was not let go over anything
                    // in the window.
                    input().touchCancelled(kMouseFinger, {});
                }
                break;
            case SDL_WINDOWEVENT_CLOSE:
                quit = true;
                break;
            default:
                break;
        }
    }

    // Key events are not listed, because key() must still see them for fullscreen, overlay,
    // screenshots and playback, and it checks for live input itself. Controllers coming and going
    // also pass, so the list of pads stays current.
    static bool isPlayerInput(Uint32 type) {
        switch (type) {
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION:
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
            case SDL_CONTROLLERAXISMOTION:
                return true;
            default:
                return false;
        }
    }

    void handle(const SDL_Event& event) {
        if (!options.liveInput && isPlayerInput(event.type))
            return;
        switch (event.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                enterBackground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                enterForeground();
                break;
            case SDL_WINDOWEVENT:
                windowEvent(event.window);
                break;
            case SDL_RENDER_DEVICE_RESET:
                // The textures went with the device; a new renderer uploads them again.
                if (window) {
                    // Assigning the new renderer destroys the old one, so the director lets go of
                    // its pointer first.
                    Director::getInstance()->setRenderer(nullptr);
                    renderer = SdlRenderer::createForWindow(*window);
                    Director::getInstance()->setRenderer(renderer.get());
                    if (!renderer) {
                        error = "the renderer was lost";
                        quit = true;
                    }
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (!background)
                    key(event.key, event.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Touch screens also send mouse events; the finger events carry them already.
                if (event.button.which == SDL_TOUCH_MOUSEID ||
                    event.button.button != SDL_BUTTON_LEFT)
                    break;
                mouseDown = true;
                input().touchBegan(kMouseFinger, designPoint(static_cast<float>(event.button.x),
                                                             static_cast<float>(event.button.y)));
                break;
            case SDL_MOUSEMOTION:
                // Motion without the button down is hovering, which has no counterpart among
                // touches.
                if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown)
                    break;
                input().touchMoved(kMouseFinger, designPoint(static_cast<float>(event.motion.x),
                                                             static_cast<float>(event.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                // mouseDown is false when the touch was already cancelled by a loss of focus or a
                // trip to the background, so the late release is dropped.
                if (event.button.which == SDL_TOUCH_MOUSEID ||
                    event.button.button != SDL_BUTTON_LEFT || !mouseDown)
                    break;
                mouseDown = false;
                input().touchEnded(kMouseFinger, designPoint(static_cast<float>(event.button.x),
                                                             static_cast<float>(event.button.y)));
                break;
            case SDL_FINGERDOWN:
                input().touchBegan(static_cast<int>(event.tfinger.fingerId),
                                   fingerPoint(event.tfinger.x, event.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                input().touchMoved(static_cast<int>(event.tfinger.fingerId),
                                   fingerPoint(event.tfinger.x, event.tfinger.y));
                break;
            case SDL_FINGERUP:
                input().touchEnded(static_cast<int>(event.tfinger.fingerId),
                                   fingerPoint(event.tfinger.x, event.tfinger.y));
                break;
            case SDL_CONTROLLERDEVICEADDED:
                padAdded(event.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                padRemoved(event.cdevice.which);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (!background)
                    padButton(event.cbutton, event.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (!background)
                    padAxis(event.caxis);
                break;
            default:
                break;
        }
    }

    // --- Frames ---------------------------------------------------------------------------------

    bool step() {
        // False tells the caller to stop: after a quit, without a launch, or once the frame limit
        // is reached.
        if (quit || !app)
            return false;
        SDL_Event event;
        // The queue is emptied before the frame, so the steps below work with the latest input.
        while (SDL_PollEvent(&event)) {
            handle(event);
            if (quit)
                return false;
        }
        Director* director = Director::getInstance();
        if (background || !director->isFrameLoopRunning() || !renderer) {
            // Nothing to draw: sleep until the window system has something to say. The event
            // is taken, not peeked: a peek leaves SDL's end-of-queue marker before later events.
            clockRunning = false;
            // The wait ends after 50 ms at most, so run still checks its stop flag about twenty
            // times a second.
            if (SDL_WaitEventTimeout(&event, 50)) {
                handle(event);
                while (!quit && SDL_PollEvent(&event))
                    handle(event);
            }
            return !quit;
        }
        drawFrame(*director);
        // Checked after drawing: with a limit of 3, the turn that brings the count to 3 returns
        // false.
        return !(options.frames && static_cast<long long>(frames) >= *options.frames);
    }

    double now() const {
        // A clock from the options lets the caller decide how much time a turn sees. Only
        // differences between readings are used, so it may start anywhere.
        if (options.clock)
            return options.clock();
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(frequency);
    }

    // How many fixed steps this turn runs: what real time asks for, or what the playback
    // controls allow.
    int stepsDue(double elapsed) {
        if (options.playbackControls && playbackPaused) {
            // Done on each paused turn, so the time spent paused is not owed when play goes on.
            stepClock.reset();
            // One per turn, so that each single step is drawn: three quick presses run over three
            // frames.
            const int single = std::min(singleSteps, 1);
            singleSteps -= single;
            return single;
        }
        // Presses made while playing are dropped, or they would run at the next pause.
        singleSteps = 0;
        // Speed scales the time and not the step: at speed 2, 10 ms count as 20, and a step still
        // covers kFixedStep.
        return stepClock.advance(elapsed * speed);
    }

    void runStep(Director& director) {
        // The list is walked directly, so an observer must not add another from its callbacks.
        for (StepObserver* observer : observers)
            observer->beforeStep(director.getTotalFrames());
        director.stepFrame(kFixedStep);
        ++steps;
        for (StepObserver* observer : observers)
            observer->afterStep(director.getTotalFrames());
    }

    void drawFrame(Director& director) {
        const double at = now();
        const float interval = static_cast<float>(director.getFrameInterval());
        double elapsed = 0.0;
        if (clockRunning) {
            // A clock that goes backwards counts as no time passed.
            elapsed = std::max(0.0, at - lastClock);
            noteFrameTime(static_cast<float>(elapsed));
        } else {
            // The first turn after a start or a return from the background runs one step, so
            // the screen shows the game moving from the first frame.
            stepClock.reset();
            elapsed = stepClock.stepSeconds();
            nextDeadline = std::chrono::steady_clock::now();
        }
        lastClock = at;
        clockRunning = true;

        const int due = stepsDue(elapsed);
        // A step may stop the frame loop and an observer may ask to quit, so both are checked
        // before each further step. The frame is still drawn afterwards.
        for (int i = 0; i < due && director.isFrameLoopRunning() && !quit; ++i)
            runStep(director);

        renderer->beginFrame(*window);
        director.renderFrame();
        if (director.isStatsOverlayVisible())
            drawOverlay(director);
        // Read before present, because SDL does not promise what the back buffer holds after it. A
        // visible overlay is part of the picture.
        if (screenshotWanted) {
            screenshotWanted = false;
            saveScreenshot();
        }
        renderer->present();
        // Counted before checkVsync, which compares this number.
        ++frames;
        checkVsync(director);
        // A clock from the options need not follow real time, so there is nothing to sleep for.
        if (capping && !options.clock)
            holdToInterval(interval);
    }

    void holdToInterval(float interval) {
        using Clock = std::chrono::steady_clock;
        const auto step =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
        // The deadline moves on by whole intervals instead of being set from the present, so a
        // sleep that overruns by 1 ms shortens the next wait and the rate holds.
        nextDeadline += step;
        // At an interval of 20 ms, being 15 ms late keeps the schedule and being 25 ms late
        // restarts it.
        const auto now = Clock::now();
        // Far behind (a stall): start the schedule again instead of rushing to catch up.
        if (nextDeadline + step < now)
            nextDeadline = now;
        std::this_thread::sleep_until(nextDeadline);
    }

    // Some drivers claim vsync and do not wait for it; then the frames are held back here.
    void checkVsync(Director& director) {
        // Runs on the one frame that makes the count. At most 119 times are recorded by then, as
        // the first frame has no earlier one to be measured from.
        if (capping || !options.capFrames || frames != kVsyncCheckFrames || recentCount == 0)
            return;
        float refresh = 60.0f;
        SDL_DisplayMode mode;
        if (window &&
            SDL_GetWindowDisplayMode(static_cast<SDL_Window*>(window->nativeWindow()), &mode) ==
                0 &&
            mode.refresh_rate > 0)
            refresh = static_cast<float>(mode.refresh_rate);
        // nth_element reorders its input, and recent must keep its ring order, so the search works
        // on a copy.
        std::array<float, 240> sorted = recent;
        const std::size_t n = recentCount;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n / 2),
                         sorted.begin() + static_cast<std::ptrdiff_t>(n));
        // A few slow frames, such as those spent loading, would lift an average but hardly move
        // the median.
        const float median = sorted[n / 2];
        // Half the display's period is the limit. At 60 Hz that is 8.3 ms: a median of 2 ms shows
        // that nothing waits, while 16 ms passes.
        if (median < 0.5f / refresh) {
            capping = true;
            logMessage(LogPriority::Info, kTag,
                       "vsync does not hold frames back (%.1f ms a frame); capping at %.0f fps",
                       median * 1000.0f, 1.0 / director.getFrameInterval());
        }
    }

    void noteFrameTime(float seconds) {
        recent[recentNext] = seconds;
        // Wraps from 239 to 0, so the oldest time is the one overwritten.
        recentNext = (recentNext + 1) % recent.size();
        recentCount = std::min(recentCount + 1, recent.size());
        sinceOverlayRefresh += seconds;
        ++framesSinceOverlayRefresh;
        if (sinceOverlayRefresh < kOverlayRefreshSeconds)
            return;
        // Counts frames over the time they took: 30 frames in 0.5 s give 60.
        fps = static_cast<float>(static_cast<double>(framesSinceOverlayRefresh) /
                                 sinceOverlayRefresh);
        std::array<float, 240> sorted = recent;
        const std::size_t n = recentCount;
        // Index of the time that 99% of the frames do not exceed. With 240 entries it is
        // ceil(237.6) - 1 = 237, and with one entry it is 0. n is at least 1, since a time was
        // stored above.
        const std::size_t at = std::min(n - 1, static_cast<std::size_t>(std::ceil(0.99 * n)) - 1);
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at),
                         sorted.begin() + static_cast<std::ptrdiff_t>(n));
        p99 = sorted[at];
        // Only the frame rate starts over here; recent runs on, so p99 covers up to 240 frames.
        sinceOverlayRefresh = 0.0;
        framesSinceOverlayRefresh = 0;
    }

    void drawOverlay(Director& director) {
        if (!overlayLabel) {
            overlayLabel = TextLabel::create("", "arial", 14.0f);
            overlayBox = ColorLayer::create(Color4B{0, 0, 0, 160}, 10.0f, 10.0f);
            if (!overlayLabel || !overlayBox)
                return;
            overlayLabel->setAnchorPoint({0.0f, 0.0f});
            overlayLabel->setPosition(6.0f, 3.0f);
            overlayBox->addChild(overlayLabel.get());
        }
        char text[96];
        std::snprintf(text, sizeof text, "%.0f fps   p99 %.1f ms   %s", static_cast<double>(fps),
                      static_cast<double>(p99) * 1000.0, renderer->name().c_str());
        // The label is set and measured again only when the text differs from the last one.
        if (overlayText != text) {
            overlayText = text;
            overlayLabel->setText(overlayText);
            const Size label = overlayLabel->getContentSize();
            // The label sits 6 across and 3 up inside the box, and the box adds twice that for
            // equal margins: a label of 200 by 16 gets a box of 212 by 22.
            overlayBox->setContentSize({label.width + 12.0f, label.height + 6.0f});
        }
        // Top left of the visible canvas.
        const Size box = overlayBox->getContentSize();
        // With y up, the top edge is the origin plus the height: origin 0, height 540 and a box 22
        // high give 540 - 22 - 4 = 514.
        const Vec2 origin = director.getVisibleOrigin();
        overlayBox->setPosition(origin.x + 4.0f,
                                origin.y + director.getVisibleSize().height - box.height - 4.0f);
        // Visited by hand instead of being added to the scene, so the game's own nodes do not
        // change.
        overlayBox->visit(*renderer, AffineTransform::identity(), 255);
    }

    void saveScreenshot() {
        Image image;
        if (!renderer->readPixels(image)) {
            logMessage(LogPriority::Error, kTag, "screenshot failed: %s", SDL_GetError());
            return;
        }
        namespace fs = std::filesystem;
        const fs::path folder =
            options.screenshotFolder.empty() ? fs::path(".") : fs::path(options.screenshotFolder);
        // Errors land in ec instead of being thrown. A folder that could not be made shows up when
        // the file is written below.
        std::error_code ec;
        fs::create_directories(folder, ec);
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        fs::path path = folder / (std::string("vantorel-") + stamp + ".png");
        // The stamp has whole seconds, so a second picture within one second ends in -2 and the
        // next in -3. If the check itself fails, exists returns false and the loop ends.
        for (int n = 2; fs::exists(path, ec); ++n)
            path = folder / (std::string("vantorel-") + stamp + "-" + std::to_string(n) + ".png");
        std::string reason;
        if (!writePng(image, path.string(), reason)) {
            // A profile folder that can't be written to: the current folder will do.
            const fs::path here = path.filename();
            // Kept apart from reason, so the log gives the failure in the folder that was asked
            // for.
            std::string again;
            if (folder == fs::path(".") || !writePng(image, here.string(), again)) {
                logMessage(LogPriority::Error, kTag, "screenshot not saved to %s: %s",
                           path.string().c_str(), reason.c_str());
                return;
            }
            path = here;
        }
        const fs::path shown = fs::absolute(path, ec);
        lastScreenshot = (ec ? path : shown).string();
        logMessage(LogPriority::Info, kTag, "screenshot saved: %s", lastScreenshot.c_str());
    }
};

SdlDesktop::SdlDesktop(DesktopOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

// Covers a caller that used launch and step directly and never shut down.
SdlDesktop::~SdlDesktop() {
    shutdown();
}

VirtualFingers& SdlDesktop::virtualFingers() {
    return impl_->fingers;
}

// Returns 0 for a run that started and 1 for a refused launch, whose reason can still be read from
// error() after the shutdown.
int SdlDesktop::run(Application& app, const std::atomic<bool>* stop) {
    if (!launch(app)) {
        shutdown();
        return 1;
    }
    // The flag is read between turns, so a frame already begun is finished. Being atomic, it may
    // be set from another thread.
    while (!(stop && stop->load()) && step()) {
    }
    shutdown();
    return 0;
}

bool SdlDesktop::launch(Application& app) {
    impl_->error.clear();
    // A quit left over from an earlier run would end the new one at its first step.
    impl_->quit = false;
    return impl_->launch(app);
}

bool SdlDesktop::step() {
    return impl_->step();
}

// Null and repeats are refused, so runStep needs no checks and calls an observer once per step.
// Only the pointer is stored: the observer must stay alive while steps run.
void SdlDesktop::addStepObserver(StepObserver* observer) {
    if (observer && std::find(impl_->observers.begin(), impl_->observers.end(), observer) ==
                        impl_->observers.end())
        impl_->observers.push_back(observer);
}

// When called during a step, it skips the steps still due, the frame is drawn, and the next call
// to step returns false.
void SdlDesktop::requestQuit() {
    impl_->quit = true;
}

std::uint64_t SdlDesktop::stepsRun() const {
    return impl_->steps;
}

double SdlDesktop::playbackSpeed() const {
    return impl_->speed;
}

bool SdlDesktop::isPlaybackPaused() const {
    return impl_->playbackPaused;
}

void SdlDesktop::shutdown() {
    impl_->shutdown();
}

// Null until the application has opened its window, and again after shutdown.
SdlWindowView* SdlDesktop::window() const {
    return impl_->window.get();
}

// A reset of the render device replaces the renderer, so do not keep this pointer across calls to
// step.
SdlRenderer* SdlDesktop::renderer() const {
    return impl_->renderer.get();
}

bool SdlDesktop::isInBackground() const {
    return impl_->background;
}

std::uint64_t SdlDesktop::framesDrawn() const {
    return impl_->frames;
}

// Zero until half a second of frame times has been gathered, then renewed about twice a second.
float SdlDesktop::framesPerSecond() const {
    return impl_->fps;
}

// In seconds, while the overlay shows milliseconds.
float SdlDesktop::frameTimeP99() const {
    return impl_->p99;
}

const std::string& SdlDesktop::overlayText() const {
    return impl_->overlayText;
}

// A failed attempt leaves the path of the earlier picture in place.
const std::string& SdlDesktop::lastScreenshotPath() const {
    return impl_->lastScreenshot;
}

const std::string& SdlDesktop::error() const {
    return impl_->error;
}

}  // namespace eng
