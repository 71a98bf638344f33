#pragma once

#include "engine/base/Vec2.h"

namespace eng {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One finger on the screen, from touch-down to lift (or cancel). Locations are in design points
// (origin bottom left, y up); backends convert from frame pixels before injecting. Each finger
// down at the same time has its own id; an id is reused once its finger has lifted.
class Touch {
  public:
    Touch() = default;
    Touch(int id, Vec2 location)
        : id_(id), location_(location), previousLocation_(location), startLocation_(location) {}

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    // Where the finger was at the previous event of this touch; the location itself at began.
    Vec2 getPreviousLocation() const { return previousLocation_; }
    Vec2 getStartLocation() const { return startLocation_; }
    Vec2 getDelta() const { return location_ - previousLocation_; }

    void moveTo(Vec2 location) {
        previousLocation_ = location_;
        location_ = location;
    }

  private:
    int id_ = 0;
    Vec2 location_;
    Vec2 previousLocation_;
    Vec2 startLocation_;
};

}  // namespace eng
