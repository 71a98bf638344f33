// How the value types print: what a failed test expectation shows, and what a log line says.

#include <charconv>
#include <ostream>

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace eng {

namespace {

// The shortest text that reads back as the same float, so two values that differ print
// differently (0.69999993 is not shown as 0.7).
struct Exact {
    float value;
};

std::ostream& operator<<(std::ostream& out, Exact f) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, f.value);
    return out.write(text, result.ptr - text);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, Vec2 v) {
    return out << '(' << Exact{v.x} << ", " << Exact{v.y} << ')';
}

std::ostream& operator<<(std::ostream& out, Size s) {
    return out << Exact{s.width} << " x " << Exact{s.height};
}

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "origin " << r.origin << ", size " << r.size;
}

std::ostream& operator<<(std::ostream& out, Color3B c) {
    return out << "rgb(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ')';
}

std::ostream& operator<<(std::ostream& out, Color4B c) {
    return out << "rgba(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a}
               << ')';
}

std::ostream& operator<<(std::ostream& out, const Color4F& c) {
    return out << "rgba(" << Exact{c.r} << ", " << Exact{c.g} << ", " << Exact{c.b} << ", "
               << Exact{c.a} << ')';
}

}  // namespace eng
