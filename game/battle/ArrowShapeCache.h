#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Rect.h"

namespace eng {
class Armature;
}

namespace vantorel {

// The boxes of arrow effects, by animation and frame. Every arrow of a kind plays its effect
// from the same start with the same frame times, so the boxes repeat from arrow to arrow and
// each is worked out from the bones once per match instead of once per arrow and frame. Only
// plain poses are cached (see Armature::isPlainPose); anything else is measured as it stands.
//
// A table of fixed size, made with the cache: a match meets about a hundred boxes, and once
// three quarters of the table are taken a new box is measured without being kept, so that a
// look-up never allocates.
class ArrowShapeCache {
  public:
    ArrowShapeCache();
    // The effect's box in its parent's space, as Armature::getDisplayBoundingBox gives it.
    eng::Rect boxOf(const eng::Armature& effect);
    void clear();
    std::size_t size() const { return size_; }

  private:
    static constexpr std::size_t kSlots = 1024;  // a power of two
    static constexpr std::size_t kMostKept = kSlots / 4 * 3;
    static constexpr std::uint64_t kNoKey = ~std::uint64_t{0};
    struct Slot {
        std::uint64_t key = kNoKey;
        eng::Rect box;
    };
    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

}  // namespace vantorel
