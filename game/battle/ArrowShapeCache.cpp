/*
 * Looks a box up by animation and frame, measuring the effect only on a miss.
 */
#include "battle/ArrowShapeCache.h"

#include <bit>

#include "engine/animation/Armature.h"

namespace vantorel {

eng::Rect ArrowShapeCache::boxOf(const eng::Armature& effect) {
    if (!effect.isPlainPose())
        return effect.getDisplayBoundingBox();
    const auto animation = static_cast<std::uint32_t>(effect.getCurrentAnimationIndex());
    // The animation fills the high 32 bits and the frame's exact bits the low, so entries match
    // only when both do.
    const std::uint64_t key =
        std::uint64_t{animation} << 32 | std::bit_cast<std::uint32_t>(effect.getPoseFrame());
    auto found = boxes_.find(key);
    if (found != boxes_.end())
        return found->second;
    const eng::Rect box = effect.getDisplayBoundingBox();
    boxes_.emplace(key, box);
    return box;
}

}  // namespace vantorel
