#include "engine/input/InputDispatcher.h"

#include <algorithm>
#include <utility>

#include "engine/app/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {

// Borrows a spare vector for one dispatch and hands it back, emptied, when the dispatch ends. A
// dispatch nested in a handler finds the spare taken and grows a vector of its own; whichever
// has the larger capacity is kept, so once the sizes have been seen nothing is allocated.
template <class T>
class Scratch {
  public:
    explicit Scratch(std::vector<T>& spare) : spare_(spare), items_(std::exchange(spare, {})) {}
    ~Scratch() {
        // Releasing the references may destroy listeners and, through them, nodes, which calls
        // back into the dispatcher; the spare is touched only afterwards.
        items_.clear();
        if (items_.capacity() > spare_.capacity())
            spare_ = std::move(items_);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::vector<T>& items() { return items_; }

  private:
    std::vector<T>& spare_;
    std::vector<T> items_;
};

}  // namespace

InputDispatcher::~InputDispatcher() {
    // Move the lists out first: releasing a listener may destroy a node, whose destructor comes
    // back here through removeListenersForNode and must find consistent (empty) lists.
    auto touchListeners = std::exchange(touchListeners_.slots, {});
    auto keyListeners = std::exchange(keyListeners_.slots, {});
    touchListeners_.blanks = keyListeners_.blanks = 0;
    auto touches = std::exchange(touches_, {});
    for (auto& listener : touchListeners)
        if (listener)
            unregister(*listener);
    for (auto& listener : keyListeners)
        if (listener)
            unregister(*listener);
}

// --- Registration --------------------------------------------------------------------------------

template <class Listener>
void InputDispatcher::add(Registry<Listener>& registry, Listener* listener, Node* node) {
    if (!listener || !node || listener->isRegistered())
        return;
    listener->dispatcher_ = this;
    listener->node_ = node;
    listener->registration_ = ++lastRegistration_;
    listener->slot_ = registry.slots.size();
    ++node->inputListenerCount_;
    registry.slots.emplace_back(listener);
}

template <class Listener>
void InputDispatcher::sweepIfWorthIt(Registry<Listener>& registry) {
    if (registry.blanks * 2 <= registry.slots.size())
        return;
    std::size_t kept = 0;
    for (auto& listener : registry.slots) {
        if (!listener)
            continue;
        listener->slot_ = kept;
        registry.slots[kept++] = std::move(listener);
    }
    registry.slots.resize(kept);
    registry.blanks = 0;
}

void InputDispatcher::addListener(TouchListener* listener, Node* node) {
    add(touchListeners_, listener, node);
}

void InputDispatcher::addListener(KeyListener* listener, Node* node) {
    add(keyListeners_, listener, node);
}

void InputDispatcher::unregister(InputListener& listener) {
    if (listener.node_)
        --listener.node_->inputListenerCount_;
    listener.dispatcher_ = nullptr;
    listener.node_ = nullptr;
    listener.registration_ = 0;
}

void InputDispatcher::removeListener(InputListener* listener) {
    if (!listener || listener->dispatcher_ != this)
        return;
    RefPtr<InputListener> keep(listener);  // the list may hold the last reference
    unregister(*listener);
    auto blankOut = [&](auto& registry) {
        const std::size_t slot = listener->slot_;
        if (slot < registry.slots.size() && registry.slots[slot].get() == listener) {
            registry.slots[slot] = nullptr;
            ++registry.blanks;
            sweepIfWorthIt(registry);
        }
    };
    blankOut(touchListeners_);
    blankOut(keyListeners_);
}

void InputDispatcher::removeListenersForNode(const Node* node) {
    // Most nodes have no listener: they leave without a look at the lists.
    if (!node || node->inputListenerCount_ == 0)
        return;
    // Unregister first, then drop the references: releasing one may destroy further nodes, which
    // come back here while the lists are consistent.
    std::vector<RefPtr<InputListener>> removed;
    auto take = [&](auto& registry) {
        for (auto& listener : registry.slots) {
            if (!listener || listener->node_ != node)
                continue;
            unregister(*listener);
            removed.emplace_back(std::move(listener));
            listener = nullptr;
            ++registry.blanks;
        }
        sweepIfWorthIt(registry);
    };
    take(touchListeners_);
    take(keyListeners_);
}

// --- Snapshots -----------------------------------------------------------------------------------

template <class Listener>
void InputDispatcher::collectByDrawOrder(const Registry<Listener>& registry,
                                         std::vector<Target<Listener>>& out) const {
    out.clear();
    for (const auto& listener : registry.slots)
        if (listener && listener->enabled_ && listener->node_->isRunning())
            out.push_back({listener, listener->registration_});
    // Top-most first: ranked by their places in the scene, not by a walk of all of it.
    std::sort(out.begin(), out.end(), [](const Target<Listener>& a, const Target<Listener>& b) {
        const Node& nodeA = *a.listener->node_;
        const Node& nodeB = *b.listener->node_;
        if (&nodeA != &nodeB) {
            if (Node::isDrawnAfter(nodeA, nodeB))
                return true;
            if (Node::isDrawnAfter(nodeB, nodeA))
                return false;
        }
        return a.registration > b.registration;
    });
}

template <class Listener>
bool InputDispatcher::isRegistration(const Target<Listener>& target) const {
    const Listener& listener = *target.listener;
    return listener.dispatcher_ == this && listener.registration_ == target.registration;
}

template <class Listener>
bool InputDispatcher::isReachable(const Target<Listener>& target) const {
    return isRegistration(target) && target.listener->enabled_ &&
           target.listener->node_->isRunning();
}

// --- Touches -------------------------------------------------------------------------------------

InputDispatcher::TouchSlot* InputDispatcher::findDown(int id) {
    for (auto& slot : touches_)
        if (slot.down && slot.touch.getId() == id)
            return &slot;
    return nullptr;
}

InputDispatcher::TouchSlot* InputDispatcher::findBySequence(std::size_t index,
                                                            std::uint64_t sequence) {
    if (index >= touches_.size())
        return nullptr;
    TouchSlot& slot = touches_[index];
    return slot.down && slot.sequence == sequence ? &slot : nullptr;
}

InputDispatcher::TouchSlot* InputDispatcher::findOldestDown() {
    TouchSlot* oldest = nullptr;
    for (auto& slot : touches_)
        if (slot.down && (!oldest || slot.sequence < oldest->sequence))
            oldest = &slot;
    return oldest;
}

std::size_t InputDispatcher::takeFreeSlot() {
    for (std::size_t i = 0; i < touches_.size(); ++i)
        if (!touches_[i].down)
            return i;
    touches_.emplace_back();
    return touches_.size() - 1;
}

std::size_t InputDispatcher::getTouchCount() const {
    return touchesDown_;
}

void InputDispatcher::touchBegan(int id, Vec2 location) {
    const Injection injection(*this);
    if (InputObserver* observer = observerFor(injection))
        observer->touchInjected(TouchPhase::Began, id, location);
    if (TouchSlot* old = findDown(id))
        endTouch(*old, old->touch.getLocation(), TouchPhase::Cancelled);
    // Handlers of a cancel may begin touches themselves; a few rounds make room whatever they do.
    for (int round = 0; touchesDown_ >= kMaxTouches && round < 4; ++round)
        if (TouchSlot* oldest = findOldestDown())
            endTouch(*oldest, oldest->touch.getLocation(), TouchPhase::Cancelled);
    if (touchesDown_ >= kMaxTouches)
        return;

    const std::size_t index = takeFreeSlot();
    TouchSlot& slot = touches_[index];
    slot.touch = Touch(id, location);
    slot.sequence = ++lastSequence_;
    slot.down = true;
    ++touchesDown_;
    slot.claimants.clear();
    // Handlers may inject events too, which can grow the slots (moving them in memory) or reuse
    // this one: from here on the touch is found again by its place and sequence after every call.
    const Touch touch = slot.touch;
    const std::uint64_t sequence = slot.sequence;

    Scratch<TouchTarget> candidates(spareTouchTargets_);
    collectByDrawOrder(touchListeners_, candidates.items());
    for (const TouchTarget& target : candidates.items()) {
        if (!findBySequence(index, sequence))
            break;  // a handler ended or cancelled it
        if (!isReachable(target) || !target.listener->onBegan)
            continue;
        RefPtr<Node> keepNode(target.listener->node_);
        if (!target.listener->onBegan(touch))
            continue;
        TouchSlot* current = findBySequence(index, sequence);
        if (!current)
            break;
        // A handler that removed its own listener and claims still swallows, but holds nothing.
        if (isRegistration(target))
            current->claimants.push_back(target);
        if (target.listener->isSwallowTouches())
            break;
    }
}

void InputDispatcher::touchMoved(int id, Vec2 location) {
    const Injection injection(*this);
    if (InputObserver* observer = observerFor(injection))
        observer->touchInjected(TouchPhase::Moved, id, location);
    TouchSlot* slot = findDown(id);
    if (!slot)
        return;
    slot->touch.moveTo(location);
    const Touch touch = slot->touch;
    const std::size_t index = static_cast<std::size_t>(slot - touches_.data());
    const std::uint64_t sequence = slot->sequence;
    Scratch<TouchTarget> claimants(spareTouchTargets_);
    claimants.items().assign(slot->claimants.begin(), slot->claimants.end());
    deliver(TouchPhase::Moved, touch, index, sequence, claimants.items());
}

void InputDispatcher::touchEnded(int id, Vec2 location) {
    const Injection injection(*this);
    if (InputObserver* observer = observerFor(injection))
        observer->touchInjected(TouchPhase::Ended, id, location);
    if (TouchSlot* slot = findDown(id))
        endTouch(*slot, location, TouchPhase::Ended);
}

void InputDispatcher::touchCancelled(int id, Vec2 location) {
    const Injection injection(*this);
    if (InputObserver* observer = observerFor(injection))
        observer->touchInjected(TouchPhase::Cancelled, id, location);
    if (TouchSlot* slot = findDown(id))
        endTouch(*slot, location, TouchPhase::Cancelled);
}

void InputDispatcher::cancelAllTouches() {
    const Injection injection(*this);
    if (InputObserver* observer = observerFor(injection))
        observer->allTouchesCancelled();
    // Touches that handlers begin while this runs are not cancelled; walk by index, since such a
    // began may add a slot.
    const std::uint64_t last = lastSequence_;
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        TouchSlot& slot = touches_[i];
        if (slot.down && slot.sequence <= last)
            endTouch(slot, slot.touch.getLocation(), TouchPhase::Cancelled);
    }
}

void InputDispatcher::endTouch(TouchSlot& slot, Vec2 location, TouchPhase phase) {
    // Free the slot before any handler runs: it may begin a touch with the same id.
    slot.touch.moveTo(location);
    slot.down = false;
    --touchesDown_;
    const Touch touch = slot.touch;
    const std::size_t index = static_cast<std::size_t>(&slot - touches_.data());
    const std::uint64_t sequence = slot.sequence;
    Scratch<TouchTarget> claimants(spareTouchTargets_);
    claimants.items().assign(slot.claimants.begin(), slot.claimants.end());
    slot.claimants.clear();
    deliver(phase, touch, index, sequence, claimants.items());
}

void InputDispatcher::deliver(TouchPhase phase, const Touch& touch, std::size_t index,
                              std::uint64_t sequence, const std::vector<TouchTarget>& claimants) {
    for (const TouchTarget& target : claimants) {
        // A handler may end the touch while it moves; the others then get the end, not the move.
        if (phase == TouchPhase::Moved && !findBySequence(index, sequence))
            break;
        if (!isReachable(target))
            continue;
        TouchListener& listener = *target.listener;
        const auto& handler = phase == TouchPhase::Moved   ? listener.onMoved
                              : phase == TouchPhase::Ended ? listener.onEnded
                                                           : listener.onCancelled;
        if (!handler)
            continue;
        RefPtr<Node> keepNode(listener.node_);
        handler(touch);
    }
}

// --- Keys ----------------------------------------------------------------------------------------

void InputDispatcher::keyPressed(KeyCode code) {
    const Injection injection(*this);
    if (InputObserver* observer = observerFor(injection))
        observer->keyInjected(code, true);
    dispatchKey(code, true);
}

void InputDispatcher::keyReleased(KeyCode code) {
    const Injection injection(*this);
    if (InputObserver* observer = observerFor(injection))
        observer->keyInjected(code, false);
    dispatchKey(code, false);
}

void InputDispatcher::dispatchKey(KeyCode code, bool pressed) {
    Scratch<KeyTarget> targets(spareKeyTargets_);
    collectByDrawOrder(keyListeners_, targets.items());
    for (const KeyTarget& target : targets.items()) {
        if (!isReachable(target))
            continue;
        KeyListener& listener = *target.listener;
        const auto& handler = pressed ? listener.onPressed : listener.onReleased;
        if (!handler)
            continue;
        RefPtr<Node> keepNode(listener.node_);
        handler(code);
    }
}

}  // namespace eng
