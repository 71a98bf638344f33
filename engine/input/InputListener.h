#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/Ref.h"

namespace eng {

class InputDispatcher;
class Node;

// What touch and key listeners share: the enabled flag and their registration with a dispatcher.
// A listener is registered with one node at a time; it does not keep the node alive (the node
// unregisters its listeners when it is cleaned up or destroyed).
class InputListener : public Ref {
  public:
    // A disabled listener stays registered but is passed over by every event, including those of
    // a touch it claimed earlier.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    bool isRegistered() const { return dispatcher_ != nullptr; }
    // The node whose place in the scene graph gives the listener its priority; null when the
    // listener is not registered.
    Node* getNode() const { return node_; }

  protected:
    InputListener() = default;

  private:
    friend class InputDispatcher;

    bool enabled_ = true;
    InputDispatcher* dispatcher_ = nullptr;
    Node* node_ = nullptr;
    // Unique per registration, and rising: it orders listeners of one node (the later added is
    // asked first) and tells a listener re-added during a dispatch from its earlier registration.
    std::uint64_t registration_ = 0;
    std::size_t slot_ = 0;  // its place in the dispatcher's list, so removal needs no search
};

}  // namespace eng
