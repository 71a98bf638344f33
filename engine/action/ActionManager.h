#pragma once

#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Action;
class Node;

// Advances the timed actions of every node that has some. Nodes are visited in the order in
// which they got their first action, and each node's actions in the order they were run.
// Nodes that are not running keep their actions, paused.
//
// Cost. Each node knows its place in the list, so removing it only blanks that place; blanks are
// swept once per frame (or, between frames, once they outnumber the nodes listed).
class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addTarget(Node* node);
    void removeTarget(Node* node);
    std::size_t getTargetCount() const;

    void update(float dt);

  private:
    void compact();

    std::vector<Node*> targets_;         // null marks a removed entry until compaction
    std::vector<RefPtr<Action>> batch_;  // reused each node, so a steady frame allocates nothing
    std::size_t blanks_ = 0;
    bool updating_ = false;
};

}  // namespace eng
