#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"

namespace vantorel {

// One obstacle of the battle map: an axis-aligned rectangle read from the tiled map.
class ZhangaiRect : public eng::Ref {
  public:
    // Archers keep this far from an obstacle's edge (their centre never enters getRect()).
    static constexpr float kArcherClearance = 25.0f;

    static eng::RefPtr<ZhangaiRect> createZhangaiRect(eng::Vec2 position, eng::Size size);

    // The true outline: what arrows and sight lines hit.
    eng::Rect getRealRect() const { return {position_, size_}; }
    // The outline grown on every side: what blocks archers and what spawn points avoid.
    eng::Rect getRect() const {
        return {position_.x - kArcherClearance, position_.y - kArcherClearance,
                size_.width + 2 * kArcherClearance, size_.height + 2 * kArcherClearance};
    }

  private:
    ZhangaiRect(eng::Vec2 position, eng::Size size) : position_(position), size_(size) {}

    eng::Vec2 position_;
    eng::Size size_;
};

}  // namespace vantorel
