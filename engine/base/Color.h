#pragma once

#include <cstdint>
#include <iosfwd>

namespace eng {

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

struct Color4F {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    constexpr bool operator==(const Color4F&) const = default;
};

// "rgb(r, g, b)" and "rgba(r, g, b, a)", the channels as numbers.
std::ostream& operator<<(std::ostream& out, Color3B c);
std::ostream& operator<<(std::ostream& out, Color4B c);
std::ostream& operator<<(std::ostream& out, const Color4F& c);

namespace colors {
inline constexpr Color3B White{255, 255, 255};
inline constexpr Color3B Black{0, 0, 0};
}  // namespace colors

}  // namespace eng
