#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace eng {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::addTarget(Node* node) {
    node->actionTargetIndex_ = targets_.size();
    targets_.push_back(node);
}

void ActionManager::removeTarget(Node* node) {
    const std::size_t index = node->actionTargetIndex_;
    if (index >= targets_.size() || targets_[index] != node)
        return;
    targets_[index] = nullptr;
    ++blanks_;
    if (!updating_ && blanks_ * 2 > targets_.size())
        compact();
}

std::size_t ActionManager::getTargetCount() const {
    return targets_.size() - blanks_;
}

void ActionManager::update(float dt) {
    updating_ = true;
    const std::size_t count = targets_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Node* node = targets_[i];
        if (!node || !node->isRunning() || node->actions_.empty())
            continue;
        RefPtr<Node> keepNode(node);
        // Step the actions the node has now; ones started during the step wait for next frame.
        batch_.assign(node->actions_.begin(), node->actions_.end());
        for (auto& action : batch_) {
            // Skip actions stopped by an earlier one (for example by removing the node).
            if (action->isDone() || action->getTarget() != node)
                continue;
            action->step(dt);
            if (!action->isDone())
                continue;
            auto& owned = node->actions_;
            auto it = std::find(owned.begin(), owned.end(), action);
            if (it != owned.end()) {
                owned.erase(it);
                action->stop();
            }
        }
        batch_.clear();
    }
    updating_ = false;
    compact();
}

void ActionManager::compact() {
    // Nodes whose actions have all ended leave the list too; they rejoin with their next action.
    std::size_t kept = 0;
    for (Node* node : targets_) {
        if (!node)
            continue;
        if (node->actions_.empty()) {
            node->actionManager_ = nullptr;
            continue;
        }
        node->actionTargetIndex_ = kept;
        targets_[kept++] = node;
    }
    targets_.resize(kept);
    blanks_ = 0;
}

}  // namespace eng
