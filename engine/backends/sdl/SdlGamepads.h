#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <vector>

namespace eng {

class InputDispatcher;
class VirtualFingers;

// The game controllers plugged in, and what their buttons, sticks and triggers mean to the game:
// Start and B are the back key, everything else reaches the virtual fingers. Sticks rest a
// little off centre, so a dead zone keeps them still; triggers are analogue and count as
// buttons, pressed and let go at two different levels so that they do not chatter.
class SdlGamepads {
  public:
    SdlGamepads() = default;
    ~SdlGamepads() { closeAll(); }
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // SDL_CONTROLLERDEVICEADDED: opens the controller (once, however often it is announced).
    void added(int deviceIndex);
    // SDL_CONTROLLERDEVICEREMOVED: closes it, and lets go of whatever it held.
    void removed(SDL_JoystickID id, VirtualFingers& fingers, InputDispatcher& input);
    void buttonChanged(const SDL_ControllerButtonEvent& event, bool down, VirtualFingers& fingers,
                       InputDispatcher& input);
    void axisMoved(const SDL_ControllerAxisEvent& event, VirtualFingers& fingers,
                   InputDispatcher& input);
    void closeAll();

  private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
        std::array<float, SDL_CONTROLLER_AXIS_MAX> axes{};
        bool leftTrigger = false;
        bool rightTrigger = false;
    };
    Pad* padById(SDL_JoystickID id);

    std::vector<Pad> pads_;
};

}  // namespace eng
