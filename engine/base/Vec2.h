#pragma once

#include <cmath>
#include <iosfwd>

namespace eng {

// A point or direction in two dimensions, single precision as the game's arithmetic expects.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    constexpr float lengthSquared() const { return x * x + y * y; }
    float length() const { return std::sqrt(lengthSquared()); }
    float distance(Vec2 o) const { return (*this - o).length(); }

    // The zero vector stays zero: a direction that does not exist is not invented.
    Vec2 getNormalized() const {
        float len = length();
        return len > 0.0f ? Vec2{x / len, y / len} : Vec2{};
    }
    void normalize() { *this = getNormalized(); }

    // Angle of this vector from the positive x axis, in radians (-pi, pi].
    float getAngle() const { return std::atan2(y, x); }
    // Unsigned angle between two vectors, in radians [0, pi].
    float getAngle(Vec2 other) const;
};

constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

// "(x, y)", each number as short as reads back the same float: for test failures and logs.
std::ostream& operator<<(std::ostream& out, Vec2 v);

inline float Vec2::getAngle(Vec2 other) const {
    Vec2 a = getNormalized();
    Vec2 b = other.getNormalized();
    return std::atan2(std::fabs(a.cross(b)), a.dot(b));
}

}  // namespace eng
