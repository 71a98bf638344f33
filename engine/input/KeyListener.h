#pragma once

#include <functional>

#include "engine/input/InputListener.h"
#include "engine/input/KeyCode.h"

namespace eng {

// Receives every key press and release; key events are never claimed or swallowed.
class KeyListener : public InputListener {
  public:
    static RefPtr<KeyListener> create() { return RefPtr<KeyListener>(new KeyListener()); }

    std::function<void(KeyCode)> onPressed;
    std::function<void(KeyCode)> onReleased;

  private:
    KeyListener() = default;
};

}  // namespace eng
