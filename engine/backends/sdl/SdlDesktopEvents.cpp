// The window system's events as the game's touches and keys, and the desktop's own keys.
#include "engine/backends/sdl/SdlDesktopImpl.h"

#include <algorithm>
#include <optional>

#include "engine/backends/sdl/SdlKeys.h"
#include "engine/platform/Log.h"

namespace eng {

namespace {

constexpr int kMouseFinger = 0;

}  // namespace

void SdlDesktop::Impl::handle(const SDL_Event& event) {
    // Holding the end of what played: a click or a controller button closes the window (and
    // any key but the desktop's own, below).
    if (holdingEnd &&
        (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_CONTROLLERBUTTONDOWN)) {
        quit = true;
        return;
    }
    if (!options.liveInput && isPlayerInput(event.type))
        return;
    switch (event.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            goAway(System);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            comeBack(System);
            break;
        case SDL_WINDOWEVENT:
            windowEvent(event.window);
            break;
        case SDL_RENDER_DEVICE_RESET:
            // The textures went with the device; a new renderer uploads them again. (SDL's
            // renderer only: a GL ES context of our own does not hear of this.)
            if (window && !gles) {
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
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                break;
            // A press the desktop's own layer claims never becomes a touch, nor do its
            // moves and its lift.
            if (fingers.pointerPressed(designPoint(static_cast<float>(event.button.x),
                                                   static_cast<float>(event.button.y))))
                break;
            mouseDown = true;
            input().touchBegan(kMouseFinger, designPoint(static_cast<float>(event.button.x),
                                                         static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown)
                break;
            input().touchMoved(kMouseFinger, designPoint(static_cast<float>(event.motion.x),
                                                         static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !mouseDown)
                break;
            mouseDown = false;
            input().touchEnded(kMouseFinger, designPoint(static_cast<float>(event.button.x),
                                                         static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID)
                break;
            int x = 0;
            int y = 0;
            SDL_GetMouseState(&x, &y);
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            fingers.wheelTurned(designPoint(static_cast<float>(x), static_cast<float>(y)),
                                Vec2{event.wheel.preciseX, event.wheel.preciseY} * flip);
            break;
        }
        case SDL_FINGERDOWN:
            if (fingers.pointerPressed(fingerPoint(event.tfinger.x, event.tfinger.y))) {
                claimedFingers.push_back(event.tfinger.fingerId);
                break;
            }
            input().touchBegan(static_cast<int>(event.tfinger.fingerId),
                               fingerPoint(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (isClaimed(event.tfinger.fingerId))
                break;
            input().touchMoved(static_cast<int>(event.tfinger.fingerId),
                               fingerPoint(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (isClaimed(event.tfinger.fingerId)) {
                std::erase(claimedFingers, event.tfinger.fingerId);
                break;
            }
            input().touchEnded(static_cast<int>(event.tfinger.fingerId),
                               fingerPoint(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            gamepads.added(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            gamepads.removed(event.cdevice.which, fingers, input());
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (!background)
                gamepads.buttonChanged(event.cbutton, event.type == SDL_CONTROLLERBUTTONDOWN,
                                       fingers, input());
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (!background)
                gamepads.axisMoved(event.caxis, fingers, input());
            break;
        default:
            break;
    }
}

Vec2 SdlDesktop::Impl::designPoint(float x, float y) const {
    return window ? window->windowPointToDesign({x, y}) : Vec2{x, y};
}

Vec2 SdlDesktop::Impl::fingerPoint(float fx, float fy) const {
    if (!window)
        return {fx, fy};
    const Size size = window->getWindowSize();
    return designPoint(fx * size.width, fy * size.height);
}

void SdlDesktop::Impl::key(const SDL_KeyboardEvent& event, bool down) {
    if (event.repeat)
        return;
    const SDL_Scancode scancode = event.keysym.scancode;
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    const bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
    // The desktop's own keys are not the game's: neither press nor release reaches it.
    if (scancode == SDL_SCANCODE_F11 || (alt && enter)) {
        if (down && window) {
            window->toggleFullscreen();
            logMessage(LogPriority::Debug, "desktop", "fullscreen %s",
                       window->isFullscreen() ? "on" : "off");
        }
        return;
    }
    if (scancode == SDL_SCANCODE_F3) {
        Director* director = Director::getInstance();
        if (down)
            director->setStatsOverlayVisible(!director->isStatsOverlayVisible());
        return;
    }
    if (scancode == SDL_SCANCODE_F12) {
        screenshotWanted = screenshotWanted || down;
        return;
    }
    if (scancode == SDL_SCANCODE_Q && (event.keysym.mod & KMOD_CTRL)) {
        // The profile is written value by value as it changes: quitting loses nothing.
        quit = quit || down;
        return;
    }
    if (holdingEnd) {
        quit = quit || down;
        return;
    }
    if (options.playbackControls && playbackKey(scancode, down))
        return;
    if (!options.liveInput)
        return;
    const std::optional<KeyCode> code = keyForScancode(scancode);
    if (!code)
        return;
    fingers.keyFromDevice(*code, down, input());
}

bool SdlDesktop::Impl::playbackKey(SDL_Scancode scancode, bool down) {
    switch (scancode) {
        case SDL_SCANCODE_SPACE:
            if (down)
                pacer.togglePause();
            return true;
        case SDL_SCANCODE_RIGHT:
            if (down)
                pacer.stepOnce();
            return true;
        case SDL_SCANCODE_EQUALS:
        case SDL_SCANCODE_KP_PLUS:
            if (down)
                pacer.faster();
            return true;
        case SDL_SCANCODE_MINUS:
        case SDL_SCANCODE_KP_MINUS:
            if (down)
                pacer.slower();
            return true;
        default:
            return false;
    }
}

void SdlDesktop::Impl::windowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            if (window)
                window->syncFrameSize();
            break;
        // Not hidden and shown: SDL hides and shows the window itself while it sets up
        // a renderer, which is no trip to the background.
        case SDL_WINDOWEVENT_MINIMIZED:
            goAway(Minimised);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            comeBack(Minimised);
            break;
        // A player who switched to another window is not playing: the match stands still
        // as in the background, and the releases that happen over there never reach us.
        case SDL_WINDOWEVENT_FOCUS_LOST:
            goAway(Unfocused);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            comeBack(Unfocused);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quit = true;
            break;
        default:
            break;
    }
}

bool SdlDesktop::Impl::isClaimed(SDL_FingerID id) const {
    return std::find(claimedFingers.begin(), claimedFingers.end(), id) != claimedFingers.end();
}

bool SdlDesktop::Impl::isPlayerInput(Uint32 type) {
    switch (type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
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

}  // namespace eng
