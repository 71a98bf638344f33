#pragma once

#include <bitset>
#include <functional>
#include <optional>
#include <vector>

#include "engine/base/Vec2.h"
#include "engine/input/KeyCode.h"

namespace eng {

class InputDispatcher;

// Game controller inputs, named after the common controller layout.
enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    LeftTrigger,
    RightTrigger,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};
enum class PadStick { Left, Right };

// Keys and controller inputs that act as fingers on the touch screen, for players without one.
// The game says where each finger lands; this only presses, moves and lifts synthetic touches
// through the InputDispatcher, so a screen cannot tell them from real fingers.
//
//  - A hold finger is down while any of its inputs is held, at the point asked for when it went
//    down. Every frame while it is held it moves a quarter point and back (everyFrame()): a
//    finger held on a real screen never stands perfectly still, and controls that act on every
//    move (rapid fire) count on it.
//  - A tap finger presses and lifts at once each time one of its inputs goes down.
//  - A stick finger is pressed at its centre when a direction is first held and moved to
//    centre + reach x direction. The direction is the sum of the held direction keys, normalised
//    so that a diagonal reaches as far as a straight push, plus a controller stick's deflection
//    (length 0..1, kept as it is), at most 1 long. It lifts when nothing is held.
//
// Points are asked for only when a finger goes down, in design points. A provider that returns
// nothing (its target is not on screen) leaves the finger up until its inputs are let go and
// pressed again. Touch ids start at kFirstTouchId, clear of real fingers.
class VirtualFingers {
  public:
    using PointProvider = std::function<std::optional<Vec2>()>;
    // Sees a key or button press before any finger does; true claims it, so no finger moves.
    // Releases are never claimed: a finger held before the claim still lets go.
    using KeyFilter = std::function<bool(KeyCode key)>;
    using PadFilter = std::function<bool(PadButton button)>;
    // A mouse wheel turned over `at` (design points): `amount` in notches, x right, y away from
    // the player. The game decides what it scrolls; no finger is involved.
    using WheelHandler = std::function<void(Vec2 at, Vec2 amount)>;
    // Sees a mouse button or a touch-screen finger going down at `at` before the game does;
    // true claims it, and then neither it nor its moves and lift become a touch (a dialog the
    // desktop draws itself, which the game, and a recording of it, must not see).
    using PointerFilter = std::function<bool(Vec2 at)>;
    // Told of every key release, claimed or not, before anything else sees it; also of each
    // key still held when releaseAll() forgets them.
    using KeyReleaseWatcher = std::function<void(KeyCode key)>;
    static constexpr int kFirstTouchId = 1000;
    // How far a held hold finger moves, and comes back, every frame.
    static constexpr float kHeldNudge = 0.25f;

    // Each returns the finger's number for the bind calls.
    int addHoldFinger(PointProvider at);
    int addTapFinger(PointProvider at);
    int addStickFinger(PointProvider centre, float reach);

    // A key or button drives a hold or tap finger; a key direction or pad stick a stick finger.
    void bindKey(KeyCode key, int finger);
    void bindKeyDirection(KeyCode key, int stickFinger, Vec2 direction);
    void bindPadButton(PadButton button, int finger);
    void bindPadStick(PadStick stick, int stickFinger);
    // Every binding of key `from` now listens to `to` instead (a player's own choice of keys).
    void rebindKey(KeyCode from, KeyCode to);
    // Forgets every finger, binding and filter; fingers that are down are lifted first.
    void clear(InputDispatcher& input);
    void setKeyFilter(KeyFilter filter) { keyFilter_ = std::move(filter); }
    void setPadFilter(PadFilter filter) { padFilter_ = std::move(filter); }
    void setWheelHandler(WheelHandler handler) { wheelHandler_ = std::move(handler); }
    void setPointerFilter(PointerFilter filter) { pointerFilter_ = std::move(filter); }
    void setKeyReleaseWatcher(KeyReleaseWatcher watcher) {
        keyReleaseWatcher_ = std::move(watcher);
    }
    // Presses and lifts a tap finger at once at its provider's point, as one of its inputs would.
    void tap(int tapFinger, InputDispatcher& input);

    // --- Backend feed; each returns whether the input drives a finger ------------------------
    // A key from the keyboard as the backend reads it: the filter first, then the game's key
    // listeners and the fingers. A press the filter claims, and that key's release, never reach
    // the game's listeners: a key that acts on the desktop's side (a dialog it closes) does not
    // act on the game as well. Returns whether the filter or a finger took it.
    bool keyFromDevice(KeyCode key, bool down, InputDispatcher& input);
    // Repeats of a held input change nothing.
    bool keyChanged(KeyCode key, bool down, InputDispatcher& input);
    bool padButtonChanged(PadButton button, bool down, InputDispatcher& input);
    // Deflection with y up; (0, 0) is the stick at rest.
    bool padStickMoved(PadStick stick, Vec2 deflection, InputDispatcher& input);
    // Whether a handler took the turn.
    bool wheelTurned(Vec2 at, Vec2 amount);
    // Whether the filter claims a pointer going down.
    bool pointerPressed(Vec2 at) { return pointerFilter_ && pointerFilter_(at); }
    // Once per fixed step: each held hold finger reports its small move.
    void everyFrame(InputDispatcher& input);
    // Cancels every finger that is down and forgets held inputs: after focus is lost the
    // releases would never arrive.
    void releaseAll(InputDispatcher& input);

    // --- State ------------------------------------------------------------------------------
    bool isDown(int finger) const;
    // Where the finger is now; nothing while it is up.
    std::optional<Vec2> locationOf(int finger) const;
    int touchIdOf(int finger) const { return kFirstTouchId + finger; }
    std::size_t fingerCount() const { return fingers_.size(); }

  private:
    enum class Kind { Hold, Tap, Stick };
    enum class Source { Key, PadButton, PadStick };

    struct Finger {
        Kind kind = Kind::Hold;
        PointProvider provider;
        float reach = 0.0f;
        bool down = false;
        bool refused = false;  // the provider had no point; wait until everything is let go
        Vec2 origin;
        Vec2 location;
        bool nudged = false;  // off its origin by kHeldNudge this frame
    };
    struct Binding {
        Source source = Source::Key;
        int code = 0;  // KeyCode, PadButton or PadStick
        int finger = 0;
        Vec2 direction;  // key directions only
        bool held = false;
        Vec2 deflection;  // pad sticks only
    };

    int addFinger(Kind kind, PointProvider provider, float reach);
    void bind(Source source, int code, int finger, Vec2 direction);
    bool inputChanged(Source source, int code, bool down, Vec2 deflection, InputDispatcher& input);
    void settle(int finger, InputDispatcher& input);

    std::vector<Finger> fingers_;
    std::vector<Binding> bindings_;
    KeyFilter keyFilter_;
    PadFilter padFilter_;
    WheelHandler wheelHandler_;
    PointerFilter pointerFilter_;
    KeyReleaseWatcher keyReleaseWatcher_;
    std::bitset<64> claimedKeys_;  // by KeyCode: presses the filter took, until released
    std::bitset<64> heldKeys_;     // by KeyCode: keys down through keyFromDevice
};

}  // namespace eng
