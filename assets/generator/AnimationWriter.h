#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gen {

// One key of a bone track, in the description's terms: armature space (points, y up),
// clockwise degrees. Built with chained setters: key(3).at(-4, 0).rot(10).show(1).
struct AnimKey {
    int frame = 0;
    std::optional<int> display;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, opacity = 255;

    AnimKey& at(float px, float py) {
        x = px;
        y = py;
        return *this;
    }
    AnimKey& rot(float degrees) {
        rotation = degrees;
        return *this;
    }
    AnimKey& scale(float s) {
        scaleX = scaleY = s;
        return *this;
    }
    AnimKey& scale(float sx, float sy) {
        scaleX = sx;
        scaleY = sy;
        return *this;
    }
    AnimKey& alpha(float o) {
        opacity = o;
        return *this;
    }
    AnimKey& show(int slot) {
        display = slot;
        return *this;
    }
};

inline AnimKey key(int frame) {
    AnimKey k;
    k.frame = frame;
    return k;
}

struct AnimTrack {
    std::string bone;
    std::vector<AnimKey> keys;
};

struct Animation {
    std::string name;
    float fps = 24;
    int frames = 1;
    std::vector<AnimTrack> tracks;

    // The track of `bone`, made on first use; tracks keep the order they were first asked for.
    AnimTrack& track(const std::string& bone);
    Animation& add(const std::string& bone, AnimKey k) {
        track(bone).keys.push_back(k);
        return *this;
    }
};

struct BoneDesc {
    std::string name;
    float x = 0, y = 0;
    int z = 0;
    std::vector<std::string> displays;
    int display = 0;  // shown at rest; -1 for nothing
};

// A whole skeletal animation description, written as "<stem>.ExportJson".
struct ArmatureDesc {
    std::vector<std::string> atlases;
    std::vector<BoneDesc> bones;
    std::vector<Animation> animations;

    // The JSON text. Stops the generator with a message when a track names an unknown bone,
    // keys are out of order or past the end, or a display slot does not exist: a broken
    // description is caught here rather than when the game loads it.
    std::string toJson(const std::string& stem) const;
};

}  // namespace gen
