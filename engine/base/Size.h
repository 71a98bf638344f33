#pragma once

#include <iosfwd>

namespace eng {

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
};

// "width x height".
std::ostream& operator<<(std::ostream& out, Size s);

}  // namespace eng
