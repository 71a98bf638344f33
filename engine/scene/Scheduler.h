#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Node;

// Per-frame callbacks. Each frame they run in the order in which they were scheduled, after the
// timed actions (see Director::drawFrame). A callback scheduled during a frame first runs in the
// next frame; one unscheduled during a frame does not run again, not even later in the same
// frame. Callbacks of nodes that are not running are skipped, not dropped.
class Scheduler {
  public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Rescheduling an existing (target, key) replaces its callback and keeps its place.
    void schedule(Node* target, std::string_view key, std::function<void(float)> callback);
    void unschedule(const Node* target, std::string_view key);
    void unscheduleAll(const Node* target);
    bool isScheduled(const Node* target, std::string_view key) const;
    std::size_t getScheduledCount() const;

    void update(float dt);

  private:
    struct Entry {
        Node* target = nullptr;
        std::string key;
        // Boxed so that replacing it while it runs never moves the running callable.
        std::unique_ptr<std::function<void(float)>> callback;
        bool alive = true;
    };

    Entry* find(const Node* target, std::string_view key) const;
    void compact();

    // Entries live on the heap so that a callback which schedules another one (growing the list)
    // is not moved while it runs. Allocation happens only when scheduling, never per frame.
    std::vector<std::unique_ptr<Entry>> entries_;
    // Callbacks replaced while the frame runs; one of them may be the running one.
    std::vector<std::unique_ptr<std::function<void(float)>>> replaced_;
    bool updating_ = false;
    bool needsCompaction_ = false;
};

}  // namespace eng
