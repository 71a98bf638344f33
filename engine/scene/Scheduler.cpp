#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace eng {

Scheduler::Entry* Scheduler::find(const Node* target, std::string_view key) const {
    for (const auto& e : entries_)
        if (e->alive && e->target == target && e->key == key)
            return e.get();
    return nullptr;
}

void Scheduler::schedule(Node* target, std::string_view key, std::function<void(float)> callback) {
    if (!target || !callback)
        return;
    if (Entry* existing = find(target, key)) {
        if (updating_)
            replaced_.push_back(std::move(existing->callback));
        existing->callback = std::make_unique<std::function<void(float)>>(std::move(callback));
        return;
    }
    entries_.push_back(std::make_unique<Entry>(
        Entry{target, std::string(key),
              std::make_unique<std::function<void(float)>>(std::move(callback)), true}));
}

void Scheduler::unschedule(const Node* target, std::string_view key) {
    if (Entry* e = find(target, key)) {
        // The callback may be the one running now: it is freed by compaction after the frame.
        e->alive = false;
        needsCompaction_ = true;
    }
    if (!updating_)
        compact();
}

void Scheduler::unscheduleAll(const Node* target) {
    for (auto& e : entries_)
        if (e->target == target && e->alive) {
            e->alive = false;
            needsCompaction_ = true;
        }
    if (!updating_)
        compact();
}

bool Scheduler::isScheduled(const Node* target, std::string_view key) const {
    return find(target, key) != nullptr;
}

std::size_t Scheduler::getScheduledCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->alive; }));
}

void Scheduler::update(float dt) {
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
    compact();
}

void Scheduler::compact() {
    if (!needsCompaction_)
        return;
    std::erase_if(entries_, [](const auto& e) { return !e->alive; });
    needsCompaction_ = false;
}

}  // namespace eng
