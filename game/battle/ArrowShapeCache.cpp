#include "battle/ArrowShapeCache.h"

#include <algorithm>
#include <bit>

#include "engine/animation/Armature.h"

namespace vantorel {

ArrowShapeCache::ArrowShapeCache() : slots_(kSlots) {}

void ArrowShapeCache::clear() {
    std::fill(slots_.begin(), slots_.end(), Slot{});
    size_ = 0;
}

eng::Rect ArrowShapeCache::boxOf(const eng::Armature& effect) {
    if (!effect.isPlainPose())
        return effect.getDisplayBoundingBox();
    const auto animation = static_cast<std::uint32_t>(effect.getCurrentAnimationIndex());
    const std::uint64_t key =
        std::uint64_t{animation} << 32 | std::bit_cast<std::uint32_t>(effect.getPoseFrame());
    if (key == kNoKey)
        return effect.getDisplayBoundingBox();
    // Open addressing, looking on from the key's own slot; the table is never full.
    constexpr int kShift = 64 - std::countr_zero(kSlots);
    auto at = static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ull) >> kShift);
    for (;; at = (at + 1) & (kSlots - 1)) {
        Slot& slot = slots_[at];
        if (slot.key == key)
            return slot.box;
        if (slot.key == kNoKey) {
            const eng::Rect box = effect.getDisplayBoundingBox();
            if (size_ < kMostKept) {
                slot = {key, box};
                ++size_;
            }
            return box;
        }
    }
}

}  // namespace vantorel
