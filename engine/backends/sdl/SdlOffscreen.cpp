/*
 * Draws a director's scenes into memory and reads the pixels back, and feeds SDL made-up input.
 * Each draw starts a frame on the renderer with the view's mapping, lets the scene draw, then
 * refills one stored image, which the pixel lookups and the PNG writer read; they see nothing
 * newer than the last draw. The event functions fill an SDL event, name the first window where the
 * event needs one, and push it on SDL's queue. Virtual controllers instead change joystick state,
 * through a shared list of open handles keyed by instance id.
 */
#include "engine/backends/sdl/SdlOffscreen.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/scene/Scene.h"

namespace eng {

// The renderer is null when the size is not positive or SDL fails, while the view is made
// regardless; the drawing methods check for that.
SdlOffscreen::SdlOffscreen(int width, int height, Size design)
    : renderer_(SdlRenderer::createOffscreen(width, height)),
      view_(View::create("offscreen", {static_cast<float>(width), static_cast<float>(height)})) {
    view_->setDesignResolutionSize(design.width, design.height, ResolutionPolicy::Stretch);
}

// Defined here because the header only forward-declares SdlRenderer, and unique_ptr needs the full
// type to delete it.
SdlOffscreen::~SdlOffscreen() = default;

// Ownership stays with this object; the director is handed plain pointers, the renderer's being
// null when it could not be made.
void SdlOffscreen::attach(Director& director) {
    director.setView(view_.get());
    director.setRenderer(renderer_.get());
}

// Needs attach() first: the director is not told here which renderer to draw with. beginFrame must
// come before the drawing, since it sets the design-to-pixel mapping and drops the previous
// frame's clips and held fills.
void SdlOffscreen::drawFrame(Director& director, float dt) {
    if (!renderer_)
        return;
    renderer_->beginFrame(*view_);
    director.drawFrame(dt);
    renderer_->readPixels(image_);
}

// Hands the renderer straight to the scene, bypassing the director's step. With no running scene
// the result is a plain black frame, as reading back carries out the clear that beginFrame held.
void SdlOffscreen::redraw(Director& director) {
    if (!renderer_)
        return;
    renderer_->beginFrame(*view_);
    if (Scene* scene = director.getRunningScene())
        scene->render(*renderer_);
    renderer_->readPixels(image_);
}

// Outside the image the answer is fully transparent, which no drawn pixel can be, since readPixels
// sets every alpha to 255. Inside, in an image 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
Color4B SdlOffscreen::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height)
        return {0, 0, 0, 0};
    const std::uint8_t* p =
        &image_.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image_.width) +
                        static_cast<std::size_t>(x)) *
                       4];
    return {p[0], p[1], p[2], p[3]};
}

// Measures from the design point at the frame's top left, flipping y. With a 960x540 design on
// 480x270 pixels that corner is (0, 540) and the scale 0.5, so (100, 500) is pixel (50, 20).
// Design y 0 gives row 270, just past the last one, and so reads as transparent.
Color4B SdlOffscreen::pixelAtDesign(Vec2 point) const {
    const Vec2 topLeft = view_->framePointToDesign({0.0f, 0.0f});
    const float x = (point.x - topLeft.x) * view_->getScaleX();
    const float y = (topLeft.y - point.y) * view_->getScaleY();
    // floor, not a bare cast: -0.5 must become -1 and fall outside, where truncation would give
    // column 0.
    return pixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

bool SdlOffscreen::savePng(const std::string& path) const {
    std::string error;
    return writePng(image_, path, error);
}

namespace sdl_events {

namespace {

// The game's one window, for events that must name one.
SDL_Window* firstWindow() {
    // SDL numbers windows from 1 upwards, so the lowest living id is the oldest window; ids past
    // 63 are not tried.
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id))
            return window;
    return nullptr;
}

// 0 is no window's id in SDL, so it stands for "none"; the event is still pushed.
Uint32 firstWindowId() {
    SDL_Window* window = firstWindow();
    return window ? SDL_GetWindowID(window) : 0;
}

// SDL copies the event, so callers may build it on the stack. SDL_PushEvent gives 0 when an event
// filter drops the event and a negative value on failure; both count as refused.
bool push(SDL_Event& event) {
    event.common.timestamp = SDL_GetTicks();
    return SDL_PushEvent(&event) == 1;
}

}  // namespace

// An unknown key name pushes nothing and returns false. The key symbol is derived from the
// scancode through the current keyboard layout.
bool pushKey(const char* keyName, bool down, bool alt, bool ctrl) {
    const SDL_Scancode scancode = SDL_GetScancodeFromName(keyName);
    if (scancode == SDL_SCANCODE_UNKNOWN)
        return false;
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = firstWindowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    // The modifiers travel in this event only; pushing it does not change the keyboard state that
    // SDL reports when polled.
    event.key.keysym.mod = static_cast<Uint16>((alt ? KMOD_LALT : 0) | (ctrl ? KMOD_LCTRL : 0));
    return push(event);
}

bool pushMouseButton(Vec2 point, bool down, int button) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = firstWindowId();
    event.button.which = 0;
    event.button.button = static_cast<Uint8>(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<Sint32>(std::lround(point.x));
    event.button.y = static_cast<Sint32>(std::lround(point.y));
    return push(event);
}

// Only the position is filled in: the relative movement and the held-button mask stay zero, even
// between a pushed press and its release.
bool pushMouseMotion(Vec2 point) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = firstWindowId();
    event.motion.which = 0;
    event.motion.x = static_cast<Sint32>(std::lround(point.x));
    event.motion.y = static_cast<Sint32>(std::lround(point.y));
    return push(event);
}

// The fraction is passed on unclamped, (0.5, 0.5) being the window's centre. The touch device id
// is the same in pushFingerMotion, so a finger is followed from press to release by its fingerId
// alone.
bool pushFinger(long long fingerId, Vec2 fraction, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = static_cast<SDL_FingerID>(fingerId);
    event.tfinger.x = fraction.x;
    event.tfinger.y = fraction.y;
    event.tfinger.pressure = down ? 1.0f : 0.0f;
    event.tfinger.windowID = firstWindowId();
    return push(event);
}

bool pushFingerMotion(long long fingerId, Vec2 fraction) {
    SDL_Event event{};
    event.type = SDL_FINGERMOTION;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = static_cast<SDL_FingerID>(fingerId);
    event.tfinger.x = fraction.x;
    event.tfinger.y = fraction.y;
    event.tfinger.pressure = 1.0f;
    event.tfinger.windowID = firstWindowId();
    return push(event);
}

// Apart from Resized, the kinds only announce a change; the real window keeps its state.
bool pushWindow(Window kind, Size size) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = firstWindowId();
    switch (kind) {
        case Window::Minimized:
            event.window.event = SDL_WINDOWEVENT_MINIMIZED;
            break;
        case Window::Restored:
            event.window.event = SDL_WINDOWEVENT_RESTORED;
            break;
        case Window::FocusLost:
            event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            break;
        case Window::FocusGained:
            event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            break;
        case Window::Close:
            event.window.event = SDL_WINDOWEVENT_CLOSE;
            break;
        case Window::Resized: {
            // The window really changes size; the event only tells the loop to look.
            if (SDL_Window* window = firstWindow())
                SDL_SetWindowSize(window, static_cast<int>(std::lround(size.width)),
                                  static_cast<int>(std::lround(size.height)));
            // SIZE_CHANGED is the event SDL sends for every change of size, including those made
            // by the program; RESIZED is kept for changes from outside.
            event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
            event.window.data1 = static_cast<Sint32>(std::lround(size.width));
            event.window.data2 = static_cast<Sint32>(std::lround(size.height));
            break;
        }
    }
    return push(event);
}

// Sends one event of each pair SDL defines: the first on the way out, the last on the way back.
bool pushBackground(bool entering) {
    SDL_Event event{};
    event.type = entering ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
    return push(event);
}

bool pushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    return push(event);
}

namespace {

// Virtual controllers are set through a joystick handle of their own, by instance id.
std::vector<std::pair<int, SDL_Joystick*>>& virtualPads() {
    // Built on first use and shared by all the pad functions. An entry's handle stays open until
    // unplugVirtualPad closes it.
    static std::vector<std::pair<int, SDL_Joystick*>> pads;
    return pads;
}

SDL_Joystick* virtualPad(int pad) {
    for (const auto& [id, joystick] : virtualPads())
        if (id == pad)
            return joystick;
    return nullptr;
}

}  // namespace

// Returns the instance id rather than the device index, because indexes shift as devices come and
// go while the id stays with the pad.
int plugVirtualPad() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0)
        return -1;
    // No hats are declared: the d-pad is reported as four buttons.
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0)
        return -1;
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (!joystick) {
        // Without a handle the pad could not be set or unplugged later, so it is taken out again.
        SDL_JoystickDetachVirtual(index);
        return -1;
    }
    const int id = SDL_JoystickInstanceID(joystick);
    virtualPads().emplace_back(id, joystick);
    return id;
}

bool setVirtualPadButton(int pad, PadButton button, bool down) {
    SDL_Joystick* joystick = virtualPad(pad);
    if (!joystick)
        return false;
    // SDL has no trigger buttons, only axes, so a press is a full pull of 1.0 and a release 0.0.
    if (button == PadButton::LeftTrigger || button == PadButton::RightTrigger)
        return setVirtualPadAxis(
            pad, button == PadButton::LeftTrigger ? PadAxis::LeftTrigger : PadAxis::RightTrigger,
            down ? 1.0f : 0.0f);
    SDL_GameControllerButton sdlButton = SDL_CONTROLLER_BUTTON_A;
    switch (button) {
        case PadButton::A:
            sdlButton = SDL_CONTROLLER_BUTTON_A;
            break;
        case PadButton::B:
            sdlButton = SDL_CONTROLLER_BUTTON_B;
            break;
        case PadButton::X:
            sdlButton = SDL_CONTROLLER_BUTTON_X;
            break;
        case PadButton::Y:
            sdlButton = SDL_CONTROLLER_BUTTON_Y;
            break;
        case PadButton::Back:
            sdlButton = SDL_CONTROLLER_BUTTON_BACK;
            break;
        case PadButton::Start:
            sdlButton = SDL_CONTROLLER_BUTTON_START;
            break;
        case PadButton::LeftShoulder:
            sdlButton = SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
            break;
        case PadButton::RightShoulder:
            sdlButton = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
            break;
        case PadButton::DpadUp:
            sdlButton = SDL_CONTROLLER_BUTTON_DPAD_UP;
            break;
        case PadButton::DpadDown:
            sdlButton = SDL_CONTROLLER_BUTTON_DPAD_DOWN;
            break;
        case PadButton::DpadLeft:
            sdlButton = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
            break;
        case PadButton::DpadRight:
            sdlButton = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
            break;
        default:
            return false;
    }
    // SDL stores the new state and reports it at its next joystick update, not at once.
    return SDL_JoystickSetVirtualButton(joystick, sdlButton, down ? SDL_PRESSED : SDL_RELEASED) ==
           0;
}

bool setVirtualPadAxis(int pad, PadAxis axis, float value) {
    SDL_Joystick* joystick = virtualPad(pad);
    if (!joystick)
        return false;
    // Works only while PadAxis keeps SDL's order: RightY is 3 in both.
    const SDL_GameControllerAxis sdlAxis = static_cast<SDL_GameControllerAxis>(
        static_cast<int>(SDL_CONTROLLER_AXIS_LEFTX) + static_cast<int>(axis));
    // Clamped before scaling, as 2.0 would otherwise overflow 16 bits. 0.5 becomes 16384 and -1
    // becomes -32767.
    const auto raw = static_cast<Sint16>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    return SDL_JoystickSetVirtualAxis(joystick, sdlAxis, raw) == 0;
}

// The handle is closed and forgotten first, so the id is dead from then on even if detaching
// fails; a second call returns false.
bool unplugVirtualPad(int pad) {
    auto& pads = virtualPads();
    for (std::size_t i = 0; i < pads.size(); ++i) {
        if (pads[i].first != pad)
            continue;
        SDL_JoystickClose(pads[i].second);
        pads.erase(pads.begin() + static_cast<std::ptrdiff_t>(i));
        // Detaching takes a device index, which may have moved since plugging in, so it is looked
        // up afresh by instance id.
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == pad)
                return SDL_JoystickDetachVirtual(index) == 0;
        return false;
    }
    return false;
}

}  // namespace sdl_events

}  // namespace eng
