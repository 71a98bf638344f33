#include "engine/scene/Scheduler.h"

#include <utility>

#include "engine/scene/Node.h"

namespace eng {

struct Scheduler::Entry {
    Node* target = nullptr;
    std::string key;
    // Boxed so that replacing it while it runs never moves the running callable.
    std::unique_ptr<std::function<void(float)>> callback;
    Entry* nextOfTarget = nullptr;  // the target's next live entry in this scheduler
    bool alive = false;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    // Nodes that outlive the scheduler must not point at its entries.
    for (auto& entry : entries_)
        if (entry->alive)
            entry->target->scheduled_ = nullptr;
}

Scheduler::Entry* Scheduler::find(const Node* target, std::string_view key) const {
    if (!target)
        return nullptr;
    for (Entry* e = target->scheduled_; e; e = e->nextOfTarget)
        if (e->key == key)
            return e;
    return nullptr;
}

void Scheduler::schedule(Node* target, std::string_view key, std::function<void(float)> callback) {
    if (!target || !callback)
        return;
    if (Entry* existing = find(target, key)) {
        if (updating_) {
            replaced_.push_back(std::move(existing->callback));
            existing->callback = std::make_unique<std::function<void(float)>>(std::move(callback));
        } else {
            *existing->callback = std::move(callback);
        }
        return;
    }
    std::unique_ptr<Entry> entry;
    if (spare_.empty()) {
        entry = std::make_unique<Entry>();
    } else {
        entry = std::move(spare_.back());
        spare_.pop_back();
    }
    entry->target = target;
    entry->key.assign(key);
    if (entry->callback)
        *entry->callback = std::move(callback);
    else
        entry->callback = std::make_unique<std::function<void(float)>>(std::move(callback));
    entry->alive = true;
    entry->nextOfTarget = target->scheduled_;
    target->scheduled_ = entry.get();
    entries_.push_back(std::move(entry));
    ++liveCount_;
}

void Scheduler::kill(Entry& entry) {
    // The callback may be the one running now: it is freed by the sweep after the frame.
    entry.alive = false;
    Entry** link = &entry.target->scheduled_;
    while (*link != &entry)
        link = &(*link)->nextOfTarget;
    *link = entry.nextOfTarget;
    entry.nextOfTarget = nullptr;
    --liveCount_;
    ++deadCount_;
}

void Scheduler::unschedule(const Node* target, std::string_view key) {
    if (Entry* e = find(target, key))
        kill(*e);
    compactIfWorthIt();
}

void Scheduler::unscheduleAll(const Node* target) {
    if (!target || !target->scheduled_)
        return;
    while (Entry* e = target->scheduled_)
        kill(*e);
    compactIfWorthIt();
}

bool Scheduler::isScheduled(const Node* target, std::string_view key) const {
    return find(target, key) != nullptr;
}

void Scheduler::update(float dt) {
    ++framesBegun_;
    latestStep_ = dt;
    updating_ = true;
    // Walk by index: callbacks may schedule (growing the list) or unschedule (marking entries
    // dead). Entries added during this frame lie past `count` and wait for the next one.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (!entry.alive || !entry.target->isRunning())
            continue;
        // The target may remove itself from the scene inside its own callback; keep it alive
        // until the call returns.
        RefPtr<Node> keepTarget(entry.target);
        (*entry.callback)(dt);
    }
    updating_ = false;
    replaced_.clear();
    if (deadCount_ > 0)
        compact();
}

void Scheduler::compactIfWorthIt() {
    // Outside a frame the sweep waits until it pays for itself; a frame always sweeps at its end.
    if (!updating_ && deadCount_ > liveCount_)
        compact();
}

void Scheduler::compact() {
    if (compacting_)
        return;
    compacting_ = true;
    const std::size_t firstSpare = spare_.size();
    std::size_t kept = 0;
    for (auto& entry : entries_) {
        if (entry->alive)
            entries_[kept++] = std::move(entry);
        else
            spare_.push_back(std::move(entry));
    }
    entries_.resize(kept);
    deadCount_ = 0;
    // Dropping a callable may release what it captured, and so reach back here; the lists are
    // consistent by now.
    for (std::size_t i = firstSpare; i < spare_.size(); ++i) {
        Entry& entry = *spare_[i];
        entry.target = nullptr;
        if (entry.callback)
            *entry.callback = nullptr;
    }
    compacting_ = false;
}

}  // namespace eng
