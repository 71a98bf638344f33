#pragma once

// Plays a running game the way a player does: it finds a screen's nodes by name under the root
// scene, touches them at their place on the canvas, presses keys, and steps whole frames of the
// headless runner in between. It reads the screen only through the nodes that a player sees.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Vec2.h"
#include "engine/input/KeyCode.h"

namespace eng {
class HeadlessRunner;
class InputDispatcher;
class Node;
}  // namespace eng

namespace vantorel::test {

class PlayerDriver {
  public:
    explicit PlayerDriver(eng::HeadlessRunner& runner) : runner_(runner) {}

    // --- Time ---------------------------------------------------------------------------------
    void stepFrames(int frames);
    // Whole frames until at least `seconds` have passed.
    void stepSeconds(double seconds);

    // --- What is on the screen ----------------------------------------------------------------
    // The root scene's direct child with this layer name, or null.
    static eng::Node* layer(const std::string& layerName);
    // The names of the root scene's children, in drawing order.
    static std::vector<std::string> layerNames();
    // The first node called `name` anywhere under the layer, or null.
    static eng::Node* node(const std::string& layerName, const std::string& name);
    template <class T>
    static T* nodeAs(const std::string& layerName, const std::string& name) {
        return dynamic_cast<T*>(node(layerName, name));
    }
    // The node and every ancestor are visible and part of the running scene.
    static bool isShown(const eng::Node* node);
    // The middle of a node's content rectangle on the canvas, in design points.
    static eng::Vec2 centreOf(const eng::Node* node);
    // The text of a digit label, or a note that it is missing.
    static std::string digits(const std::string& layerName, const std::string& name);
    // The picture name of an image view, or a note that it is missing.
    static std::string picture(const std::string& layerName, const std::string& name);

    // --- Fingers and keys ---------------------------------------------------------------------
    void fingerDown(int finger, eng::Vec2 at);
    void fingerMove(int finger, eng::Vec2 to);
    void fingerUp(int finger, eng::Vec2 at);
    // Puts a finger down on the middle of the named node. Fails, touching nothing, when the node
    // is missing or a touch there would not reach it (hidden, not running, outside it).
    ::testing::AssertionResult press(const std::string& layerName, const std::string& name,
                                     int finger = kTapFinger);
    // Lifts that finger where it went down.
    ::testing::AssertionResult release(const std::string& layerName, const std::string& name,
                                       int finger = kTapFinger);
    // Down and up on the named node between two frames, as a quick tap is.
    ::testing::AssertionResult tap(const std::string& layerName, const std::string& name);
    // Down and up.
    void pressKey(eng::KeyCode key);

    static constexpr int kTapFinger = 0;

  private:
    static eng::InputDispatcher& input();
    static ::testing::AssertionResult reachable(const std::string& layerName,
                                                const std::string& name, eng::Vec2& at);

    eng::HeadlessRunner& runner_;
};

}  // namespace vantorel::test
