#include "engine/input/VirtualFingers.h"

#include "engine/input/InputDispatcher.h"

namespace eng {

int VirtualFingers::addHoldFinger(PointProvider at) {
    return addFinger(Kind::Hold, std::move(at), 0.0f);
}

int VirtualFingers::addTapFinger(PointProvider at) {
    return addFinger(Kind::Tap, std::move(at), 0.0f);
}

int VirtualFingers::addStickFinger(PointProvider centre, float reach) {
    return addFinger(Kind::Stick, std::move(centre), reach);
}

int VirtualFingers::addFinger(Kind kind, PointProvider provider, float reach) {
    Finger finger;
    finger.kind = kind;
    finger.provider = std::move(provider);
    finger.reach = reach;
    fingers_.push_back(std::move(finger));
    // The index doubles as the handle for binding and for the touch id; fingers are only appended
    // until clear() drops them all.
    return static_cast<int>(fingers_.size()) - 1;
}

void VirtualFingers::bindKey(KeyCode key, int finger) {
    bind(Source::Key, static_cast<int>(key), finger, {});
}

void VirtualFingers::bindKeyDirection(KeyCode key, int stickFinger, Vec2 direction) {
    bind(Source::Key, static_cast<int>(key), stickFinger, direction);
}

void VirtualFingers::bindPadButton(PadButton button, int finger) {
    bind(Source::PadButton, static_cast<int>(button), finger, {});
}

void VirtualFingers::bindPadStick(PadStick stick, int stickFinger) {
    bind(Source::PadStick, static_cast<int>(stick), stickFinger, {});
}

void VirtualFingers::bind(Source source, int code, int finger, Vec2 direction) {
    // An unknown finger is ignored here because inputChanged and settle index the list without
    // checking again.
    if (finger < 0 || finger >= static_cast<int>(fingers_.size()))
        return;
    Binding binding;
    binding.source = source;
    binding.code = code;
    binding.finger = finger;
    binding.direction = direction;
    bindings_.push_back(binding);
}

void VirtualFingers::rebindKey(KeyCode from, KeyCode to) {
    for (Binding& binding : bindings_)
        if (binding.source == Source::Key && binding.code == static_cast<int>(from)) {
            binding.code = static_cast<int>(to);
            binding.held = false;
        }
}

void VirtualFingers::clear(InputDispatcher& input) {
    releaseAll(input);
    bindings_.clear();
    fingers_.clear();
    keyFilter_ = nullptr;
    padFilter_ = nullptr;
    wheelHandler_ = nullptr;
    pointerFilter_ = nullptr;
    keyReleaseWatcher_ = nullptr;
}

bool VirtualFingers::wheelTurned(Vec2 at, Vec2 amount) {
    if (!wheelHandler_)
        return false;
    wheelHandler_(at, amount);
    return true;
}

void VirtualFingers::tap(int tapFinger, InputDispatcher& input) {
    if (tapFinger < 0 || tapFinger >= static_cast<int>(fingers_.size()))
        return;
    Finger& finger = fingers_[static_cast<std::size_t>(tapFinger)];
    if (finger.kind != Kind::Tap || !finger.provider)
        return;
    // A provider without a point means there is nothing to tap now, so no touch is sent.
    if (std::optional<Vec2> at = finger.provider()) {
        const int id = touchIdOf(tapFinger);
        input.touchBegan(id, *at);
        input.touchEnded(id, *at);
    }
}

bool VirtualFingers::keyChanged(KeyCode key, bool down, InputDispatcher& input) {
    // The filter sees presses only. Releases always pass, so a key that was down before a filter
    // began to take it can still lift its finger.
    if (down && keyFilter_ && keyFilter_(key))
        return true;
    return inputChanged(Source::Key, static_cast<int>(key), down, {}, input);
}

bool VirtualFingers::keyFromDevice(KeyCode key, bool down, InputDispatcher& input) {
    const auto bit = static_cast<std::size_t>(key) % claimedKeys_.size();
    if (down) {
        heldKeys_.set(bit);
        if (keyFilter_ && keyFilter_(key)) {
            claimedKeys_.set(bit);
            return true;
        }
        input.keyPressed(key);
        return inputChanged(Source::Key, static_cast<int>(key), true, {}, input);
    }
    heldKeys_.reset(bit);
    if (keyReleaseWatcher_)
        keyReleaseWatcher_(key);
    const bool claimed = claimedKeys_.test(bit);
    claimedKeys_.reset(bit);
    if (!claimed)
        input.keyReleased(key);
    // A finger held from before the claim still lets go.
    return inputChanged(Source::Key, static_cast<int>(key), false, {}, input) || claimed;
}

bool VirtualFingers::padButtonChanged(PadButton button, bool down, InputDispatcher& input) {
    if (down && padFilter_ && padFilter_(button))
        return true;
    return inputChanged(Source::PadButton, static_cast<int>(button), down, {}, input);
}

void VirtualFingers::everyFrame(InputDispatcher& input) {
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        Finger& finger = fingers_[i];
        if (finger.kind != Kind::Hold || !finger.down)
            continue;
        // Alternates between the origin and a point kHeldNudge to its right: the first frame after
        // touch-down shifts, the second returns. The held touch thus gets a moved event every
        // frame without drifting.
        finger.nudged = !finger.nudged;
        finger.location = finger.origin + Vec2{finger.nudged ? kHeldNudge : 0.0f, 0.0f};
        input.touchMoved(touchIdOf(static_cast<int>(i)), finger.location);
    }
}

bool VirtualFingers::padStickMoved(PadStick stick, Vec2 deflection, InputDispatcher& input) {
    // A centred stick counts as released; the slightest deflection counts as held.
    const bool moved = deflection.x != 0.0f || deflection.y != 0.0f;
    return inputChanged(Source::PadStick, static_cast<int>(stick), moved, deflection, input);
}

bool VirtualFingers::inputChanged(Source source, int code, bool down, Vec2 deflection,
                                  InputDispatcher& input) {
    bool bound = false;
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        Binding& binding = bindings_[i];
        if (binding.source != source || binding.code != code)
            continue;
        bound = true;
        // Both flags compare with the stored state, so they are taken before it is overwritten. A
        // repeated report of a held key changes nothing and is dropped, yet still counts as bound.
        const bool changed = binding.held != down || binding.deflection != deflection;
        const bool pressed = down && !binding.held;
        binding.held = down;
        binding.deflection = deflection;
        if (!changed)
            continue;
        Finger& finger = fingers_[static_cast<std::size_t>(binding.finger)];
        if (finger.kind == Kind::Tap) {
            // A tap happens once, on the change from released to held. A stick going from (0, 0)
            // to (0.2, 0) taps; going on to (0.5, 0) does not.
            if (!pressed)
                continue;
            if (std::optional<Vec2> at = finger.provider ? finger.provider() : std::nullopt) {
                const int id = touchIdOf(binding.finger);
                input.touchBegan(id, *at);
                input.touchEnded(id, *at);
            }
            continue;
        }
        settle(binding.finger, input);
    }
    return bound;
}

void VirtualFingers::settle(int index, InputDispatcher& input) {
    Finger& finger = fingers_[static_cast<std::size_t>(index)];
    bool wanted = false;
    Vec2 keys;
    Vec2 pad;
    // The finger stays down while at least one binding holds it: with two keys on one finger,
    // releasing the first does not lift it.
    for (const Binding& binding : bindings_) {
        if (binding.finger != index || !binding.held)
            continue;
        wanted = true;
        keys += binding.direction;
        pad += binding.deflection;
    }
    const int id = touchIdOf(index);
    if (!wanted) {
        finger.refused = false;
        if (finger.down) {
            // Marked as up before the event goes out, so a handler that asks isDown gets the new
            // state.
            finger.down = false;
            input.touchEnded(id, finger.location);
        }
        return;
    }
    if (!finger.down) {
        if (finger.refused)
            return;
        std::optional<Vec2> at = finger.provider ? finger.provider() : std::nullopt;
        if (!at) {
            // Remembered until every binding is released, so a finger that had no point at the
            // press does not land later in the same hold.
            finger.refused = true;
            return;
        }
        finger.down = true;
        finger.nudged = false;
        finger.origin = *at;
        finger.location = *at;
        input.touchBegan(id, *at);
    }
    if (finger.kind != Kind::Stick)
        return;
    // Keys give a direction of full length: right (1, 0) and up (0, 1) sum to (1, 1), shortened to
    // about (0.71, 0.71). The pad keeps its own strength, so (0.5, 0) with a reach of 80 moves the
    // finger 40 from its origin. The cap keeps both together within the reach.
    Vec2 direction = keys.getNormalized() + pad;
    if (direction.lengthSquared() > 1.0f)
        direction.normalize();
    const Vec2 target = finger.origin + direction * finger.reach;
    if (target != finger.location) {
        finger.location = target;
        input.touchMoved(id, target);
    }
}

void VirtualFingers::releaseAll(InputDispatcher& input) {
    for (std::size_t bit = 0; bit < heldKeys_.size(); ++bit)
        if (heldKeys_.test(bit) && keyReleaseWatcher_)
            keyReleaseWatcher_(static_cast<KeyCode>(bit));
    heldKeys_.reset();
    claimedKeys_.reset();
    for (Binding& binding : bindings_) {
        binding.held = false;
        binding.deflection = {};
    }
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        Finger& finger = fingers_[i];
        finger.refused = false;
        if (!finger.down)
            continue;
        finger.down = false;
        input.touchCancelled(touchIdOf(static_cast<int>(i)), finger.location);
    }
}

// Tap fingers are never marked down, so this is false for them, as it is for an index out of
// range; locationOf relies on that check.
bool VirtualFingers::isDown(int finger) const {
    return finger >= 0 && finger < static_cast<int>(fingers_.size()) &&
           fingers_[static_cast<std::size_t>(finger)].down;
}

std::optional<Vec2> VirtualFingers::locationOf(int finger) const {
    if (!isDown(finger))
        return std::nullopt;
    return fingers_[static_cast<std::size_t>(finger)].location;
}

}  // namespace eng
