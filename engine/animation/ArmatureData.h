#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"
#include "engine/sprite/SpriteFrame.h"

namespace eng {

// How far a bone is from its rest pose: an offset added to the rest position, clockwise degrees
// added to its rotation, a scale factor and an opacity (0-255, kept as float so it can blend).
struct BonePose {
    Vec2 offset;
    float rotation = 0.0f;
    Vec2 scale{1.0f, 1.0f};
    float opacity = 255.0f;

    // Straight-line blend: weight 0 gives `from`, 1 gives `to`.
    static BonePose lerp(const BonePose& from, const BonePose& to, float weight);
};

// One key of a bone's track. Poses are interpolated between keys; the display is held from a
// key until the next one.
struct BoneKey {
    int frame = 0;
    int display = -1;  // -1 shows nothing
    BonePose pose;
};

// A bone's keys in one animation, in increasing frame order; empty when the animation leaves the
// bone at rest.
struct BoneTrack {
    std::vector<BoneKey> keys;

    struct Sample {
        BonePose pose;
        int display = -1;
        int key = 0;  // the key in force (the first one before it starts)
    };
    // The state at a fractional frame: keys before the first and after the last are held.
    // Only valid for a track with keys.
    Sample sample(float frame) const;
};

struct AnimationData {
    std::string name;
    float fps = 24.0f;
    int frameCount = 1;
    std::vector<BoneTrack> tracks;  // one per bone, in the armature's bone order

    float getDuration() const { return static_cast<float>(frameCount) / fps; }
};

struct BoneData {
    std::string name;
    Vec2 position;
    int zOrder = 0;
    int display = -1;  // shown at rest
    std::vector<RefPtr<SpriteFrame>> displays;
};

// A checked, immutable description: every display frame is resolved and every key refers to a
// display that exists. Shared by all armatures made from it.
class ArmatureData : public Ref {
  public:
    std::string name;  // the description file's stem
    std::string file;  // the file as it was asked for, for error reports
    std::vector<BoneData> bones;
    std::vector<AnimationData> animations;

    // -1 when there is no bone of that name.
    int findBone(std::string_view boneName) const;
};

}  // namespace eng
