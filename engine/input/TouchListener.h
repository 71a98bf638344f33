#pragma once

#include <functional>

#include "engine/input/InputListener.h"
#include "engine/input/Touch.h"

namespace eng {

// Receives touches one at a time. onBegan decides whether the listener claims the touch; only
// claimants get that touch's moved, ended or cancelled events. A listener may hold several
// claimed touches at once (each handler call says which one). See InputDispatcher for the order
// in which listeners are asked and what swallowing does.
class TouchListener : public InputListener {
  public:
    static RefPtr<TouchListener> create() { return RefPtr<TouchListener>(new TouchListener()); }

    // Returns true to claim the touch. Without this handler the listener never claims anything.
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;

    // A swallowing listener that claims a touch hides it from the listeners below it.
    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }

  private:
    TouchListener() = default;

    bool swallowTouches_ = false;
};

}  // namespace eng
