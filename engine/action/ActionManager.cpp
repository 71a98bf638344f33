#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace eng {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::addTarget(Node* node) {
    targets_.push_back(node);
}

void ActionManager::removeTarget(Node* node) {
    auto it = std::find(targets_.begin(), targets_.end(), node);
    if (it == targets_.end())
        return;
    *it = nullptr;
    if (!updating_)
        compact();
}

std::size_t ActionManager::getTargetCount() const {
    return static_cast<std::size_t>(
        std::count_if(targets_.begin(), targets_.end(), [](Node* n) { return n; }));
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
    std::erase_if(targets_, [](Node* node) {
        if (!node)
            return true;
        if (node->actions_.empty()) {
            node->actionManager_ = nullptr;
            return true;
        }
        return false;
    });
}

}  // namespace eng
