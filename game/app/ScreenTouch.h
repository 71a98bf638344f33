#pragma once

#include <optional>
#include <string>

#include "engine/base/Vec2.h"

namespace eng {
class Node;
}

namespace vantorel {

class GameLayer;

// Touching the screens as a finger does, for code that plays the game (the autoplay bot): find
// a node of a layer by the names the screens use, tell whether a finger there would reach it,
// and press it through the engine's input, the same path a real touch takes.
namespace screen_touch {

// The root scene's layer with this name, or null.
eng::Node* layer(const std::string& layerName);
// The battle screen on show, or null.
GameLayer* battleScreen();
// The first node called `name` anywhere under `root`, or null.
eng::Node* find(eng::Node* root, const std::string& name);
// The node and every ancestor are visible and part of the running scene.
bool isShown(const eng::Node* node);
// The middle of the node's content rectangle on the canvas, in design points.
eng::Vec2 centreOf(const eng::Node* node);
// Where a finger would press the node, when one could: shown, and for a widget taking touches
// and hit at its middle (a dialog still growing is not).
std::optional<eng::Vec2> touchPoint(const eng::Node* node);
// Down and up on the node between two frames, as a quick tap is; false, touching nothing,
// when the node cannot be touched.
bool tap(const eng::Node* node, int finger);

void fingerDown(int finger, eng::Vec2 at);
void fingerMove(int finger, eng::Vec2 to);
void fingerUp(int finger, eng::Vec2 at);

}  // namespace screen_touch

}  // namespace vantorel
