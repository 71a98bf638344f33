/*
 * Evaluates keyed bone motion: a track finds the keys on either side of a frame by binary search
 * and blends their poses, while the display comes from the earlier key alone. Bones are found by
 * name with a linear scan.
 */
#include "engine/animation/ArmatureData.h"

#include <algorithm>

namespace eng {

namespace {
float mix(float a, float b, float w) {
    return a + (b - a) * w;
}
}  // namespace

BonePose BonePose::lerp(const BonePose& from, const BonePose& to, float weight) {
    BonePose out;
    out.offset = {mix(from.offset.x, to.offset.x, weight), mix(from.offset.y, to.offset.y, weight)};
    out.rotation = mix(from.rotation, to.rotation, weight);
    out.scale = {mix(from.scale.x, to.scale.x, weight), mix(from.scale.y, to.scale.y, weight)};
    out.opacity = mix(from.opacity, to.opacity, weight);
    return out;
}

BoneTrack::Sample BoneTrack::sample(float frame) const {
    // The first key after `frame`; the one before it is the key in force.
    auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                 [](float f, const BoneKey& key) { return f < key.frame; });
    // Reading next here needs at least one key; in an empty track it would be the end iterator.
    if (next == keys.begin())
        return {next->pose, next->display, 0};
    const BoneKey& current = *(next - 1);
    int index = static_cast<int>(next - keys.begin()) - 1;
    if (next == keys.end())
        return {current.pose, current.display, index};
    // With keys at frames 10 and 20, frame 12.5 gives weight 0.25. Strictly increasing key frames
    // keep the divisor above zero.
    float weight = (frame - static_cast<float>(current.frame)) /
                   static_cast<float>(next->frame - current.frame);
    return {BonePose::lerp(current.pose, next->pose, weight), current.display, index};
}

int ArmatureData::findBone(std::string_view boneName) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName)
            return static_cast<int>(i);
    return -1;
}

}  // namespace eng
