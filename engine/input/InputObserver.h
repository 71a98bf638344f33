#pragma once

#include "engine/base/Vec2.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace eng {

// Sees every event injected into the InputDispatcher from outside (a backend, a bot, a replay),
// before it is dispatched; events that handlers inject while one is dispatched are not shown,
// since replaying the outer one makes them again. Used to record a match's input.
class InputObserver {
  public:
    virtual ~InputObserver() = default;
    virtual void touchInjected(TouchPhase phase, int id, Vec2 location) = 0;
    virtual void allTouchesCancelled() = 0;
    virtual void keyInjected(KeyCode code, bool pressed) = 0;
};

}  // namespace eng
