#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/app/Director.h"
#include "engine/input/InputDispatcher.h"
#include "engine/scene/Node.h"

// Drives the director's input dispatcher the way a backend does.
namespace input_test {

// A fresh node added to `parent` at z-order `z`.
inline eng::RefPtr<eng::Node> addChild(eng::Node* parent, int z = 0) {
    auto node = eng::Node::create();
    parent->addChild(node, z);
    return node;
}

inline eng::InputDispatcher& dispatcher() {
    return eng::Director::getInstance()->getInputDispatcher();
}

// Finger down and up at one point.
inline void tap(eng::Vec2 location, int id = 0) {
    dispatcher().touchBegan(id, location);
    dispatcher().touchEnded(id, location);
}

// The centre of the node's content, in world space.
inline eng::Vec2 centreOf(const eng::Node& node) {
    eng::Size size = node.getContentSize();
    return node.convertToWorldSpace({size.width / 2, size.height / 2});
}

inline void tapNode(const eng::Node& node, int id = 0) {
    tap(centreOf(node), id);
}

// Down at `from`, `steps` even moves to `to`, up there.
inline void drag(eng::Vec2 from, eng::Vec2 to, int steps = 4, int id = 0) {
    dispatcher().touchBegan(id, from);
    for (int i = 1; i <= steps; ++i)
        dispatcher().touchMoved(id, from + (to - from) * (static_cast<float>(i) / steps));
    dispatcher().touchEnded(id, to);
}

inline void pressAndRelease(eng::KeyCode code) {
    dispatcher().keyPressed(code);
    dispatcher().keyReleased(code);
}

// Listeners that write every event they get into one shared log ("top began 0", "pad moved 1",
// "menu released"), so that a test can compare the order across listeners. The log must outlive
// the events, not the listeners.
class EventLog {
  public:
    // Claims every touch that begins when `claims` is set; `name` tells the listener in the log.
    eng::RefPtr<eng::TouchListener> touchListener(std::string name, bool claims = true,
                                                  bool swallows = false) {
        auto listener = eng::TouchListener::create();
        listener->setSwallowTouches(swallows);
        listener->onBegan = [this, name, claims](const eng::Touch& t) {
            write(name, "began", t.getId());
            return claims;
        };
        listener->onMoved = [this, name](const eng::Touch& t) { write(name, "moved", t.getId()); };
        listener->onEnded = [this, name](const eng::Touch& t) { write(name, "ended", t.getId()); };
        listener->onCancelled = [this, name](const eng::Touch& t) {
            write(name, "cancelled", t.getId());
        };
        return listener;
    }

    // Registers it with the node too.
    eng::RefPtr<eng::TouchListener> touchListenerOn(eng::Node* node, std::string name,
                                                    bool claims = true, bool swallows = false) {
        auto listener = touchListener(std::move(name), claims, swallows);
        dispatcher().addListener(listener, node);
        return listener;
    }

    eng::RefPtr<eng::KeyListener> keyListenerOn(eng::Node* node, std::string name) {
        auto listener = eng::KeyListener::create();
        listener->onPressed = [this, name](eng::KeyCode) { entries.push_back(name + " pressed"); };
        listener->onReleased = [this, name](eng::KeyCode) {
            entries.push_back(name + " released");
        };
        dispatcher().addListener(listener, node);
        return listener;
    }

    // The entries so far, and a fresh start.
    std::vector<std::string> take() { return std::exchange(entries, {}); }

    std::vector<std::string> entries;

  private:
    void write(const std::string& name, const char* what, int id) {
        entries.push_back(name + " " + what + " " + std::to_string(id));
    }
};

}  // namespace input_test
