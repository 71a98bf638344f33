#pragma once

#include <optional>
#include <string>

#include "engine/base/Vec2.h"

namespace eng {
class VirtualFingers;
}

namespace vantorel {

// Play without a touch screen: keys and a game controller press the battle screen's own
// controls as a finger would, so the screens need no desktop code.
//
//   W A S D or the arrows   hold the joystick toward that direction (diagonals combine)
//   controller left stick   the joystick, as far as it is pushed
//   Space, J, controller A  hold the shoot button (so both fire modes work)
//     or the right trigger
//   1 2 3                   while the prop choice is shown: pick the first, second or
//                           third prop; otherwise 1 and 2 tap the heart and shield items
//   controller LB, RB       tap the heart and shield items
//   4, controller Y         tap the fresh prop choice button
//
// Where a control is is looked up each time a key goes down, so it follows the layout; outside
// a battle the keys do nothing.
namespace desktop_controls {

// The stick finger moves this far from the stick's centre: its whole radius.
inline constexpr float kStickReach = 70.0f;

void bind(eng::VirtualFingers& fingers);

// The joystick's centre on the canvas in the running battle screen; nothing without one.
std::optional<eng::Vec2> joystickCentre();
// The middle of prop reel 0..2 while the choice is shown and that reel is not chosen.
std::optional<eng::Vec2> propReelCentre(int slot);
// The middle of a visible node of that name in the running battle screen, on the canvas.
std::optional<eng::Vec2> controlCentre(const std::string& name);

}  // namespace desktop_controls

}  // namespace vantorel
