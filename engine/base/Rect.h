#pragma once

#include <algorithm>
#include <iosfwd>

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace eng {

// Axis-aligned rectangle, origin at its lower-left corner (y up). Every test includes the edges.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }

    constexpr bool containsPoint(Vec2 p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }

    // Touching edges count as overlapping.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }

    // The closest point of the rectangle lies within the radius (touching counts).
    constexpr bool intersectsCircle(Vec2 center, float radius) const {
        float cx = std::clamp(center.x, getMinX(), getMaxX());
        float cy = std::clamp(center.y, getMinY(), getMaxY());
        float dx = center.x - cx;
        float dy = center.y - cy;
        return dx * dx + dy * dy <= radius * radius;
    }

    // Smallest rectangle holding both.
    Rect unionWith(const Rect& r) const {
        float minX = std::min(getMinX(), r.getMinX());
        float minY = std::min(getMinY(), r.getMinY());
        float maxX = std::max(getMaxX(), r.getMaxX());
        float maxY = std::max(getMaxY(), r.getMaxY());
        return {minX, minY, maxX - minX, maxY - minY};
    }
};

// "origin (x, y), size width x height".
std::ostream& operator<<(std::ostream& out, const Rect& r);

}  // namespace eng
