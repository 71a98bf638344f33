#include "battle/ObstacleGrid.h"

#include <algorithm>

#include "battle/OBBRect.h"

namespace vantorel {

namespace {

// The cell of a coordinate, truncated as GameMap::cellOf does; division and truncation both
// keep order, so a point inside a rectangle always falls in one of the rectangle's cells.
int cellIndex(float v) {
    // Truncation is toward zero, so 71.9 gives 0, 72 gives 1, and -10 still gives 0.
    return static_cast<int>(v / battle::kCellSize);
}

bool inGrid(int index) {
    return index >= 0 && index < battle::kCellCount;
}

// Cells of one column lie together: column 2, row 3 is 2 * 39 + 3 = 81.
std::size_t cellAt(int column, int row) {
    return static_cast<std::size_t>(column * battle::kCellCount + row);
}

}  // namespace

void ObstacleGrid::build(const std::vector<eng::RefPtr<ZhangaiRect>>& obstacles) {
    real_.clear();
    grown_.clear();
    for (auto& cell : realCells_)
        cell.clear();
    for (auto& cell : grownCells_)
        cell.clear();
    for (const auto& obstacle : obstacles) {
        // Taken before the outlines are appended, so it is their position in both lists.
        const auto index = static_cast<std::uint16_t>(real_.size());
        real_.push_back(obstacle->getRealRect());
        grown_.push_back(obstacle->getRect());
        file(realCells_, real_.back(), index);
        file(grownCells_, grown_.back(), index);
    }
}

void ObstacleGrid::file(Cells& cells, const eng::Rect& rect, std::uint16_t index) {
    // Parts beyond the grid are clamped away: questions there walk the whole list.
    const int c0 = cellIndex(rect.getMinX());
    const int c1 = cellIndex(rect.getMaxX());
    const int r0 = cellIndex(rect.getMinY());
    const int r1 = cellIndex(rect.getMaxY());
    constexpr int kLast = battle::kCellCount - 1;
    if (c1 < 0 || r1 < 0 || c0 > kLast || r0 > kLast)
        return;
    // A rectangle from x = 60 to 150 is filed under columns 0, 1 and 2.
    for (int c = std::max(c0, 0); c <= std::min(c1, kLast); ++c)
        for (int r = std::max(r0, 0); r <= std::min(r1, kLast); ++r)
            cells[cellAt(c, r)].push_back(index);
}

// False sends the caller to the full list, since cells hold nothing about what lies beyond the
// grid.
bool ObstacleGrid::spanOf(float min, float max, Span& span) {
    span = {cellIndex(min), cellIndex(max)};
    return min == min && max == max && inGrid(span.first) && inGrid(span.last);
}

// An obstacle filed under several cells may be tested more than once. That is harmless for a yes
// or no answer, but would spoil a count. The cells and rects passed in must belong together, both
// exact or both grown.
template <class Test>
bool ObstacleGrid::anyIn(const Cells& cells, const std::vector<eng::Rect>& rects, Span columns,
                         Span rows, Test test) const {
    for (int c = columns.first; c <= columns.last; ++c)
        for (int r = rows.first; r <= rows.last; ++r)
            for (std::uint16_t index : cells[cellAt(c, r)])
                if (test(rects[index]))
                    return true;
    return false;
}

bool ObstacleGrid::grownContains(eng::Vec2 point) const {
    auto test = [&](const eng::Rect& rect) { return rect.containsPoint(point); };
    Span columns, rows;
    if (!useGrid_ || !spanOf(point.x, point.x, columns) || !spanOf(point.y, point.y, rows))
        return std::any_of(grown_.begin(), grown_.end(), test);
    return anyIn(grownCells_, grown_, columns, rows, test);
}

// Rectangles that meet share a point, and that point's cell is in both spans, so scanning this
// rectangle's cells finds the obstacle.
bool ObstacleGrid::realIntersects(const eng::Rect& rect) const {
    auto test = [&](const eng::Rect& obstacle) { return obstacle.intersectsRect(rect); };
    Span columns, rows;
    if (!useGrid_ || !spanOf(rect.getMinX(), rect.getMaxX(), columns) ||
        !spanOf(rect.getMinY(), rect.getMaxY(), rows))
        return std::any_of(real_.begin(), real_.end(), test);
    return anyIn(realCells_, real_, columns, rows, test);
}

bool ObstacleGrid::realOverlaps(const OBBRect& shape) const {
    auto test = [&](const eng::Rect& obstacle) { return shape.overlaps(obstacle); };
    if (!useGrid_)
        return std::any_of(real_.begin(), real_.end(), test);
    if (shape.isCircle()) {
        // An obstacle the circle touches shares a point with the circle's box, and that point's
        // cell is filed for both: the box, widened by a point against rounding at its edge,
        // names every cell to look in (a few, where widening by a whole cell gave 16).
        const eng::Vec2 c = shape.getCentre();
        const float reach = shape.getRadius() + 1.0f;
        Span columns, rows;
        if (!spanOf(c.x - reach, c.x + reach, columns) || !spanOf(c.y - reach, c.y + reach, rows))
            return std::any_of(real_.begin(), real_.end(), test);
        return anyIn(realCells_, real_, columns, rows, test);
    }
    // A box hits with its two front corners only.
    for (int corner : {3, 4}) {
        const eng::Vec2 p = shape.getCorner(corner);
        auto contains = [&](const eng::Rect& obstacle) { return obstacle.containsPoint(p); };
        Span columns, rows;
        if (!spanOf(p.x, p.x, columns) || !spanOf(p.y, p.y, rows)) {
            if (std::any_of(real_.begin(), real_.end(), contains))
                return true;
        } else if (anyIn(realCells_, real_, columns, rows, contains)) {
            return true;
        }
    }
    return false;
}

}  // namespace vantorel
