#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "battle/BattleConstants.h"
#include "battle/ZhangaiRect.h"
#include "engine/base/Rect.h"

namespace vantorel {

class OBBRect;

// The obstacles filed by the 72-point cells of the battlefield that their exact and their grown
// outlines touch, so that blocking, sight and arrow tests look at the few obstacles near the
// question instead of all of them. The answers are those of walking the whole list (every test
// is a plain "does any obstacle..."): a question that reaches beyond the grid walks the list.
// The walk can also be asked for outright, which is how the tests prove the two agree.
class ObstacleGrid {
  public:
    void build(const std::vector<eng::RefPtr<ZhangaiRect>>& obstacles);
    void setUseGrid(bool useGrid) { useGrid_ = useGrid; }
    bool usesGrid() const { return useGrid_; }

    // Some obstacle's grown outline contains the point (archers' steps, spawn points).
    bool grownContains(eng::Vec2 point) const;
    // Some obstacle's exact outline intersects the rectangle (sight lines).
    bool realIntersects(const eng::Rect& rect) const;
    // Some obstacle's exact outline is hit by the arrow shape.
    bool realOverlaps(const OBBRect& shape) const;

  private:
    using Cells = std::array<std::vector<std::uint16_t>, battle::kCellCount * battle::kCellCount>;
    struct Span {
        int first, last;  // cells, inclusive
    };

    static bool spanOf(float min, float max, Span& span);
    static void file(Cells& cells, const eng::Rect& rect, std::uint16_t index);
    template <class Test>
    bool anyIn(const Cells& cells, const std::vector<eng::Rect>& rects, Span columns, Span rows,
               Test test) const;

    std::vector<eng::Rect> real_;
    std::vector<eng::Rect> grown_;
    Cells realCells_;
    Cells grownCells_;
    bool useGrid_ = true;
};

}  // namespace vantorel
