#include "engine/backends/sdl/SdlGamepads.h"

#include <algorithm>
#include <optional>

#include "engine/base/Vec2.h"
#include "engine/input/InputDispatcher.h"
#include "engine/input/VirtualFingers.h"
#include "engine/platform/Log.h"

namespace eng {

namespace {

constexpr const char* kTag = "desktop";
// A controller stick rests a little off centre; inside this radius it counts as centred.
constexpr float kStickDeadZone = 0.25f;
// Triggers are analogue: pressed past the first level, let go below the second.
constexpr float kTriggerPress = 0.5f;
constexpr float kTriggerRelease = 0.3f;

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
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

float axisValue(Sint16 raw) {
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

// A stick's deflection with y up, centred inside the dead zone and rescaled outside it so that
// the push still starts from zero.
Vec2 stickDeflection(float x, float y) {
    const Vec2 raw{x, -y};
    const float length = raw.length();
    if (length <= kStickDeadZone)
        return {};
    const float scaled = std::min(1.0f, (length - kStickDeadZone) / (1.0f - kStickDeadZone));
    return raw * (scaled / length);
}

}  // namespace

SdlGamepads::Pad* SdlGamepads::padById(SDL_JoystickID id) {
    for (Pad& pad : pads_)
        if (pad.id == id)
            return &pad;
    return nullptr;
}

void SdlGamepads::added(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller)
        return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (padById(id)) {
        SDL_GameControllerClose(controller);
        return;
    }
    Pad pad;
    pad.controller = controller;
    pad.id = id;
    pads_.push_back(pad);
    const char* name = SDL_GameControllerName(controller);
    logMessage(LogPriority::Info, kTag, "controller connected: %s", name ? name : "?");
}

void SdlGamepads::removed(SDL_JoystickID id, VirtualFingers& fingers, InputDispatcher& input) {
    for (std::size_t i = 0; i < pads_.size(); ++i) {
        if (pads_[i].id != id)
            continue;
        SDL_GameControllerClose(pads_[i].controller);
        pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
        // Whatever it held is let go.
        for (PadButton button :
             {PadButton::A, PadButton::B, PadButton::X, PadButton::Y, PadButton::Back,
              PadButton::Start, PadButton::LeftShoulder, PadButton::RightShoulder,
              PadButton::LeftTrigger, PadButton::RightTrigger})
            fingers.padButtonChanged(button, false, input);
        fingers.padStickMoved(PadStick::Left, {}, input);
        fingers.padStickMoved(PadStick::Right, {}, input);
        return;
    }
}

void SdlGamepads::buttonChanged(const SDL_ControllerButtonEvent& event, bool down,
                                VirtualFingers& fingers, InputDispatcher& input) {
    if (event.button == SDL_CONTROLLER_BUTTON_START || event.button == SDL_CONTROLLER_BUTTON_B) {
        if (down)
            input.keyPressed(KeyCode::Back);
        else
            input.keyReleased(KeyCode::Back);
    }
    if (std::optional<PadButton> button = padButtonFor(event.button))
        fingers.padButtonChanged(*button, down, input);
}

void SdlGamepads::axisMoved(const SDL_ControllerAxisEvent& event, VirtualFingers& fingers,
                            InputDispatcher& input) {
    Pad* pad = padById(event.which);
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
                                  input);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
        case SDL_CONTROLLER_AXIS_RIGHTY:
            fingers.padStickMoved(PadStick::Right,
                                  stickDeflection(pad->axes[SDL_CONTROLLER_AXIS_RIGHTX],
                                                  pad->axes[SDL_CONTROLLER_AXIS_RIGHTY]),
                                  input);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
            const bool right = event.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
            bool& held = right ? pad->rightTrigger : pad->leftTrigger;
            const bool now = held ? value > kTriggerRelease : value > kTriggerPress;
            if (now != held) {
                held = now;
                fingers.padButtonChanged(right ? PadButton::RightTrigger : PadButton::LeftTrigger,
                                         now, input);
            }
            break;
        }
        default:
            break;
    }
}

void SdlGamepads::closeAll() {
    for (Pad& pad : pads_)
        SDL_GameControllerClose(pad.controller);
    pads_.clear();
}

}  // namespace eng
