#pragma once

#include <ostream>

namespace vantorel {

// What stops an archer's step on one axis. The battlefield's edge is tested first, so an axis
// stopped by both reads Edge.
enum class Blocker { None, Edge, Obstacle };

// The outcome of testing one movement step, per axis: a blocked axis loses its part of the
// step, the other slides on.
struct StepCollision {
    Blocker x = Blocker::None;
    Blocker y = Blocker::None;

    bool blocksX() const { return x != Blocker::None; }
    bool blocksY() const { return y != Blocker::None; }
    bool isFree() const { return !blocksX() && !blocksY(); }

    friend bool operator==(const StepCollision&, const StepCollision&) = default;
};

// For test failure messages: "{x: edge, y: none}".
inline std::ostream& operator<<(std::ostream& out, Blocker blocker) {
    switch (blocker) {
        case Blocker::None:
            return out << "none";
        case Blocker::Edge:
            return out << "edge";
        case Blocker::Obstacle:
            return out << "obstacle";
    }
    return out;
}
inline std::ostream& operator<<(std::ostream& out, const StepCollision& c) {
    return out << "{x: " << c.x << ", y: " << c.y << "}";
}

}  // namespace vantorel
