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
//
// Cost. Each node links its own entries, so finding, replacing and unscheduling look only at that
// node's few callbacks, never at the whole list; unscheduled entries are swept out once per frame
// (or, between frames, once they outnumber the live ones) and their storage is reused, so a
// steady stream of nodes coming and going allocates nothing here.
class Scheduler {
  public:
    // One scheduled callback; opaque outside the scheduler (nodes hold the head of their list).
    struct Entry;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Rescheduling an existing (target, key) replaces its callback and keeps its place.
    void schedule(Node* target, std::string_view key, std::function<void(float)> callback);
    void unschedule(const Node* target, std::string_view key);
    void unscheduleAll(const Node* target);
    bool isScheduled(const Node* target, std::string_view key) const;
    std::size_t getScheduledCount() const { return liveCount_; }

    void update(float dt);
    // Frames begun so far (update calls). A node whose only per-frame work is cosmetic keeps
    // no callback: it notes this count when it starts running and catches up when drawn.
    std::uint64_t getFramesBegun() const { return framesBegun_; }
    // The step of the latest frame begun (0 before the first), with which such a node catches up.
    float getLatestStep() const { return latestStep_; }

  private:
    Entry* find(const Node* target, std::string_view key) const;
    void kill(Entry& entry);
    void compactIfWorthIt();
    void compact();

    // Entries live on the heap so that a callback which schedules another one (growing the list)
    // is not moved while it runs.
    std::vector<std::unique_ptr<Entry>> entries_;
    // Swept entries, kept for reuse with their boxed callables.
    std::vector<std::unique_ptr<Entry>> spare_;
    // Callbacks replaced while the frame runs; one of them may be the running one.
    std::vector<std::unique_ptr<std::function<void(float)>>> replaced_;
    std::uint64_t framesBegun_ = 0;
    float latestStep_ = 0.0f;
    std::size_t liveCount_ = 0;
    std::size_t deadCount_ = 0;
    bool updating_ = false;
    bool compacting_ = false;
};

}  // namespace eng
