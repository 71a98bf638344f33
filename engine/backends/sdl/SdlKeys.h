#pragma once

#include <SDL2/SDL.h>

#include <optional>

#include "engine/input/KeyCode.h"

namespace eng {

// The game's key for a physical key on the keyboard, or none when the game has no use for it.
// By position, not by the letter printed on it, so that WASD stays under the left hand on every
// keyboard layout.
std::optional<KeyCode> keyForScancode(SDL_Scancode scancode);

}  // namespace eng
