#pragma once

// Touch and key input. Backends (and tests) inject events here; the Director owns one.
//
// Order. Listeners are registered with a node and asked in the node's drawing order, top-most
// first: when a touch begins (and at each key event) the running scene's draw order is refreshed
// (Node::updateDrawOrder) and listeners are sorted by their node's rank, highest first. Several
// listeners of one node: the one added later is asked first. Listeners of nodes that are not
// running (not in the running scene) and disabled listeners are passed over but stay registered;
// this holds for every event, those of touches they claimed earlier included.
// Hidden nodes are not passed over: visibility is for the listener's own hit test to judge.
//
// Claiming. A touch that begins is offered to the listeners in that order; onBegan returning true
// claims it. Its moved, ended and cancelled events then go only to its claimants, in the order in
// which they claimed it. A claim by a swallowing listener ends the offer: the listeners below it
// never see the touch. A claim by a non-swallowing listener, or a decline, lets the offer go on
// down. Every touch is offered to every listener, so one listener may hold several touches.
//
// Keys. A press or release goes to every enabled key listener of a running node, top-most first;
// nothing claims or swallows a key.
//
// Ids. A moved, ended or cancelled event for an id that is not down is ignored. A began for an id
// that is already down first cancels the touch that had it.
//
// Fingers. At most kMaxTouches are down at once (a phone screen reports no more): a began beyond
// that first cancels the touch that has been down longest. So every look-up of a touch costs a
// bounded, small amount, however many began events a backend or a recording sends.
//
// Safety. Handlers may add or remove listeners and nodes, including their own, during a dispatch.
// Each dispatch walks a snapshot taken when it starts and checks before every call that the
// listener still holds the same registration, so a listener removed meanwhile is not called, one
// added meanwhile waits for the next event, and nobody is called twice. The node of the listener
// being called is kept alive until its handler returns. The snapshots reuse their storage, so a
// steady stream of moved events allocates nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"
#include "engine/input/InputObserver.h"
#include "engine/input/KeyCode.h"
#include "engine/input/KeyListener.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"

namespace eng {

class Node;

class InputDispatcher {
  public:
    // Fingers down at once; the oldest is cancelled to make room for one more.
    static constexpr std::size_t kMaxTouches = 10;

    InputDispatcher() = default;
    ~InputDispatcher();
    InputDispatcher(const InputDispatcher&) = delete;
    InputDispatcher& operator=(const InputDispatcher&) = delete;

    // --- Registration ---------------------------------------------------------------------------
    // The node gives the listener its priority (its place in the scene graph). A listener is
    // registered once: adding one that is already registered changes nothing.
    void addListener(TouchListener* listener, Node* node);
    void addListener(KeyListener* listener, Node* node);
    void addListener(const RefPtr<TouchListener>& listener, Node* node) {
        addListener(listener.get(), node);
    }
    void addListener(const RefPtr<KeyListener>& listener, Node* node) {
        addListener(listener.get(), node);
    }
    void removeListener(InputListener* listener);
    // The node's own listeners; its descendants keep theirs.
    void removeListenersForNode(const Node* node);

    // --- Injection (backends and tests); locations in design points ------------------------------
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    // Cancels every touch that is down, at its last location (the app went to the background).
    void cancelAllTouches();
    void keyPressed(KeyCode code);
    void keyReleased(KeyCode code);

    // Fingers down now.
    std::size_t getTouchCount() const;

    // At most one; null to stop. Not owned.
    void setObserver(InputObserver* observer) { observer_ = observer; }

  private:
    // A listener as a snapshot saw it: called only while it still holds this registration.
    template <class Listener>
    struct Target {
        RefPtr<Listener> listener;
        std::uint64_t registration = 0;
    };
    using TouchTarget = Target<TouchListener>;
    using KeyTarget = Target<KeyListener>;

    // One entry per finger slot. Slots are reused, never erased, so that a steady stream of taps
    // keeps their claim lists' storage.
    struct TouchSlot {
        Touch touch;
        std::uint64_t sequence = 0;  // unique per touch-down; tells a reused slot from its past
        bool down = false;
        std::vector<TouchTarget> claimants;
    };

    // The lists keep a blank where a listener was removed (each listener knows its place); the
    // blanks are swept once they outnumber the listeners.
    template <class Listener>
    struct Registry {
        std::vector<RefPtr<Listener>> slots;
        std::size_t blanks = 0;
    };

    template <class Listener>
    void add(Registry<Listener>& registry, Listener* listener, Node* node);
    template <class Listener>
    static void sweepIfWorthIt(Registry<Listener>& registry);
    template <class Listener>
    void collectByDrawOrder(const Registry<Listener>& registry,
                            std::vector<Target<Listener>>& out) const;
    template <class Listener>
    bool isRegistration(const Target<Listener>& target) const;
    template <class Listener>
    bool isReachable(const Target<Listener>& target) const;

    TouchSlot* findDown(int id);
    // The slot at `index` while it still holds the touch `sequence` (slots never move).
    TouchSlot* findBySequence(std::size_t index, std::uint64_t sequence);
    TouchSlot* findOldestDown();
    std::size_t takeFreeSlot();
    void endTouch(TouchSlot& slot, Vec2 location, TouchPhase phase);
    void deliver(TouchPhase phase, const Touch& touch, std::size_t index, std::uint64_t sequence,
                 const std::vector<TouchTarget>& claimants);
    void dispatchKey(KeyCode code, bool pressed);
    void unregister(InputListener& listener);

    // Counts injections in progress, so the observer hears only the outermost one.
    struct Injection {
        explicit Injection(InputDispatcher& d) : dispatcher(d) { ++dispatcher.injecting_; }
        ~Injection() { --dispatcher.injecting_; }
        bool outermost() const { return dispatcher.injecting_ == 1; }
        InputDispatcher& dispatcher;
    };
    InputObserver* observerFor(const Injection& injection) const {
        return injection.outermost() ? observer_ : nullptr;
    }

    InputObserver* observer_ = nullptr;
    int injecting_ = 0;

    Registry<TouchListener> touchListeners_;
    Registry<KeyListener> keyListeners_;
    std::vector<TouchSlot> touches_;
    std::size_t touchesDown_ = 0;
    std::uint64_t lastRegistration_ = 0;
    std::uint64_t lastSequence_ = 0;

    // Snapshot storage handed back after each dispatch (see Scratch in the source).
    std::vector<TouchTarget> spareTouchTargets_;
    std::vector<KeyTarget> spareKeyTargets_;
};

}  // namespace eng
