/*
 * Turns an in-memory armature description into JSON text and validates it on the way.
 * Animation::track gathers keys under their bone while a description is being built;
 * ArmatureDesc::toJson later walks atlases, bones and animations in that order, checking each bone
 * and key just before writing it. The first failed check ends the process, so a caller that gets a
 * string back has a description that passed them all.
 */
#include "AnimationWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace gen {

namespace {

// Two decimals at most, trailing zeros dropped: short files, and the same text on every run.
std::string num(float v) {
    float rounded = std::round(v * 100.0f) / 100.0f;
    // -0.004 rounds to negative zero, which compares equal to 0 and is replaced here by plain
    // zero.
    if (rounded == 0.0f)
        rounded = 0.0f;  // no "-0"
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(rounded));
    std::string s = buffer;
    // "%.2f" puts a point before the zeros, so 10 goes "10.00", "10.", "10" and keeps its own
    // zero; 1.50 becomes "1.5".
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

// Being noreturn, it lets toJson use the bone pointer after the null check without another branch.
[[noreturn]] void broken(const std::string& stem, const std::string& what) {
    std::fprintf(stderr, "content generator: %s.ExportJson: %s\n", stem.c_str(), what.c_str());
    std::exit(1);
}

// Adds the quotes and escapes nothing, so names must hold no quotes, backslashes or control
// characters.
std::string quote(const std::string& s) {
    return "\"" + s + "\"";
}

}  // namespace

AnimTrack& Animation::track(const std::string& bone) {
    for (AnimTrack& t : tracks)
        if (t.bone == bone)
            return t;
    // Growing the vector can move its elements: a reference from an earlier call must not be kept
    // across one that adds a bone.
    tracks.push_back({bone, {}});
    return tracks.back();
}

std::string ArmatureDesc::toJson(const std::string& stem) const {
    std::ostringstream o;
    o << "{\n  \"atlases\": [";
    for (std::size_t i = 0; i < atlases.size(); ++i)
        o << (i ? ", " : "") << quote(atlases[i]);
    o << "],\n  \"bones\": [\n";
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const BoneDesc& b = bones[i];
        // The cast keeps the comparison signed; against an unsigned size, -1 would turn huge and
        // be rejected.
        if (b.display < -1 || b.display >= static_cast<int>(b.displays.size()))
            broken(stem, "bone " + b.name + ": rest display out of range");
        o << "    {\"name\": " << quote(b.name) << ", \"x\": " << num(b.x)
          << ", \"y\": " << num(b.y) << ", \"z\": " << b.z << ", \"display\": " << b.display
          << ",\n     \"displays\": [";
        for (std::size_t d = 0; d < b.displays.size(); ++d)
            o << (d ? ", " : "") << quote(b.displays[d]);
        o << "]}" << (i + 1 < bones.size() ? "," : "") << "\n";
    }
    o << "  ],\n  \"animations\": [\n";
    for (std::size_t a = 0; a < animations.size(); ++a) {
        const Animation& anim = animations[a];
        std::string where = "animation " + std::to_string(a) + " (" + anim.name + ")";
        o << "    {\"name\": " << quote(anim.name) << ", \"fps\": " << num(anim.fps)
          << ", \"frames\": " << anim.frames << ", \"bones\": {";
        for (std::size_t t = 0; t < anim.tracks.size(); ++t) {
            const AnimTrack& track = anim.tracks[t];
            const BoneDesc* bone = nullptr;
            // There is no early exit, so if two bones share a name the later one's displays set
            // the slot limit.
            for (const BoneDesc& b : bones)
                if (b.name == track.bone)
                    bone = &b;
            if (!bone)
                broken(stem, where + ": no bone " + track.bone);
            o << (t ? "," : "") << "\n      " << quote(track.bone) << ": [";
            // Starting at -1 admits frame 0 and makes frames strictly rising: with 12 frames, keys
            // may use 0 to 11, none twice.
            int last = -1;
            for (std::size_t k = 0; k < track.keys.size(); ++k) {
                const AnimKey& key = track.keys[k];
                if (key.frame <= last || key.frame >= anim.frames)
                    broken(stem, where + ", bone " + track.bone + ": key frame " +
                                     std::to_string(key.frame) + " out of order or range");
                if (key.display &&
                    (*key.display < -1 || *key.display >= static_cast<int>(bone->displays.size())))
                    broken(stem, where + ", bone " + track.bone + ": no display " +
                                     std::to_string(*key.display));
                last = key.frame;
                o << (k ? ",\n        " : "") << "{\"frame\": " << key.frame;
                if (key.display)
                    o << ", \"display\": " << *key.display;
                // Only what differs from rest is written, as the format reads omissions.
                if (key.x != 0)
                    o << ", \"x\": " << num(key.x);
                // Tested before rounding, so 0.004 is still written, as 0.
                if (key.y != 0)
                    o << ", \"y\": " << num(key.y);
                if (key.rotation != 0)
                    o << ", \"rotation\": " << num(key.rotation);
                // Equal scales share one field; otherwise both are written, even if one is 1, as
                // with 1.1 by 1.
                if (key.scaleX == key.scaleY) {
                    if (key.scaleX != 1)
                        o << ", \"scale\": " << num(key.scaleX);
                } else {
                    o << ", \"scaleX\": " << num(key.scaleX) << ", \"scaleY\": " << num(key.scaleY);
                }
                if (key.opacity != 255)
                    o << ", \"opacity\": " << num(key.opacity);
                o << "}";
            }
            o << "]";
        }
        o << "}}" << (a + 1 < animations.size() ? "," : "") << "\n";
    }
    o << "  ]\n}\n";
    return o.str();
}

}  // namespace gen
