#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

namespace ui_test {

// Depth-first and pre-order: the node itself, then each child's whole subtree in drawing order.
// The game has its own; the engine needs none.
inline eng::Node* findByName(eng::Node* root, std::string_view name) {
    if (!root)
        return nullptr;
    if (root->getName() == name)
        return root;
    for (const auto& child : root->getChildren())
        if (eng::Node* found = findByName(child.get(), name))
            return found;
    return nullptr;
}

template <class T>
T* findAs(eng::Node* root, std::string_view name) {
    return dynamic_cast<T*>(findByName(root, name));
}

inline const char* phaseName(eng::TouchPhase phase) {
    switch (phase) {
        case eng::TouchPhase::Began:
            return "began";
        case eng::TouchPhase::Moved:
            return "moved";
        case eng::TouchPhase::Ended:
            return "ended";
        case eng::TouchPhase::Cancelled:
            return "cancelled";
    }
    return "?";
}

// Writes what a widget's handlers see ("card began", "card click") into one shared list, so a
// test can compare the order across widgets.
class HandlerLog {
  public:
    void watch(eng::Widget& widget, std::string name) {
        widget.setTouchHandler([this, name](eng::Widget*, eng::TouchPhase phase) {
            entries.push_back(name + " " + phaseName(phase));
        });
        widget.setClickHandler([this, name](eng::Widget*) { entries.push_back(name + " click"); });
    }
    std::vector<std::string> take() { return std::exchange(entries, {}); }

    std::vector<std::string> entries;
};

}  // namespace ui_test
