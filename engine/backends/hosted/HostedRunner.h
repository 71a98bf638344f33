#pragma once

#include "engine/app/FixedStep.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace eng {

class Application;
class SurfaceRenderer;

// Runs an application inside a host that owns the loop and the drawing surface, as a phone's
// activity does: the host calls in once per displayed frame with the real time that passed,
// with touches in surface pixels (origin top left, y down) and with its back key. The game
// still advances in fixed steps, as everywhere else. Nothing here knows how the
// host reaches us (JNI on a phone); that glue only forwards its calls.
//
// Before a successful launch every call but launch does nothing, so a host that sends input
// early, or keeps going after a refused launch, changes nothing.
class HostedRunner {
  public:
    explicit HostedRunner(Application& app) : app_(app) {}

    // The surface exists: gives the engine a view of that many pixels (the host's view), asks
    // the application for its surface attributes and runs its launch notification. Launches
    // once: a later call with another size is a surface change (the view and the mapping of
    // touches follow), one with the same size does nothing; both report how the first went.
    bool launch(Size surfacePixels);
    bool isLaunched() const { return launched_; }

    // Draws every frame with `renderer` onto the host's surface (a phone's GL surface, whose
    // context is current whenever the host calls); null draws nothing, as in tests.
    void setRenderer(SurfaceRenderer* renderer);

    // One displayed frame: the real time since the last one (seconds; negative, NaN or infinite
    // counts as none, anything past a minute as a minute) becomes the whole fixed steps now
    // due, at most four, then one draw. Nothing while the
    // frame loop is stopped.
    void frame(double elapsedSeconds);

    void touchBegan(int id, Vec2 pixel);
    void touchMoved(int id, Vec2 pixel);
    void touchEnded(int id, Vec2 pixel);
    // The back key went down and up: screens react on its release.
    void backKey();

    // Fingers that are down are cancelled first: the host will not tell us when they lift.
    void enterBackground();
    // Time spent in the background is not caught up.
    void enterForeground();

  private:
    Vec2 toDesign(Vec2 pixel) const;

    Application& app_;
    FixedStepClock clock_;
    SurfaceRenderer* renderer_ = nullptr;
    Size surfacePixels_;
    bool launchTried_ = false;
    bool launched_ = false;
};

}  // namespace eng
