#pragma once

#include <cstdint>
#include <string>

#include "engine/app/StepObserver.h"

namespace vantorel {

class DesktopFocus;

// With --verbose, the desktop says what the player sees as it changes, one debug line each
// ("D/desktop: screen MainLayer+ShopLayer focus btn_close", "D/desktop: clock 9:58",
// "D/desktop: volley 3"), so that a tester or a script driving the window can follow the game
// without reading pixels. "D/desktop: settled" follows once a screen has stood still for a
// quarter of a second of game time (a dialog's 0.2 s grow is over), however slow the machine.
// It only looks.
class DesktopTrace : public eng::StepObserver {
  public:
    explicit DesktopTrace(const DesktopFocus* focus) : focus_(focus) {}
    void afterStep(std::uint64_t frame) override;

  private:
    const DesktopFocus* focus_;
    std::string screen_;
    int stepsOnScreen_ = 0;
    int clock_ = -1;
    int volleys_ = 0;
    float cooldown_ = 0.0f;
};

}  // namespace vantorel
