#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/base/Rect.h"

namespace eng {
class Armature;
}

namespace vantorel {

// The boxes of arrow effects, by animation and frame. Every arrow of a kind plays its effect
// from the same start with the same frame times, so the boxes repeat from arrow to arrow and
// each is worked out from the bones once per match instead of once per arrow and frame. Only
// plain poses are cached (see Armature::isPlainPose); anything else is measured as it stands.
class ArrowShapeCache {
  public:
    // The effect's box in its parent's space, as Armature::getDisplayBoundingBox gives it.
    eng::Rect boxOf(const eng::Armature& effect);
    void clear() { boxes_.clear(); }
    std::size_t size() const { return boxes_.size(); }

  private:
    std::unordered_map<std::uint64_t, eng::Rect> boxes_;
};

}  // namespace vantorel
