#include "engine/animation/ArmatureLoader.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/content/ContentError.h"
#include "engine/content/JsonMember.h"
#include "engine/content/JsonText.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace eng {

namespace {

using Json = rapidjson::Value;

// An hour at 24 frames a second; far beyond any real animation, and small enough that frame
// arithmetic (the count after the last key, say) can't overflow.
constexpr int kMaxKeyFrame = 24 * 3600;

std::string quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Keeps the trailing slash so that a name can be appended directly: "anim/Archer01.ExportJson"
// gives "anim/", and a path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Walks the parsed document; stops at the first problem and keeps its description, phrased so
// that a content author can find the place ("bone \"throw\": ...").
class Reader {
  public:
    explicit Reader(std::string descriptionPath) : path_(std::move(descriptionPath)) {}

    bool read(const Json& root, ArmatureData& out);
    const std::string& error() const { return error_; }

  private:
    // Always returns false, so that a check can store its message and leave in one statement.
    bool fail(const std::string& where, const std::string& what) {
        error_ = where.empty() ? what : where + ": " + what;
        return false;
    }
    bool number(const Json& object, const char* key, float fallback, float& out,
                const std::string& where);
    bool integer(const Json& object, const char* key, int fallback, int& out,
                 const std::string& where);

    bool readAtlases(const Json& root);
    bool readBone(const Json& json, const ArmatureData& armature, BoneData& out,
                  const std::string& where);
    bool readAnimation(const Json& json, const ArmatureData& armature, AnimationData& out,
                       const std::string& where);
    bool readTrack(const Json& keys, const BoneData& bone, BoneTrack& out,
                   const std::string& where);
    bool readPose(const Json& key, BonePose& out, const std::string& where);

    std::string path_;
    std::string error_;
};

bool Reader::number(const Json& object, const char* key, float fallback, float& out,
                    const std::string& where) {
    const JsonMember<float> member = readMember<float>(object, key);
    if (member.wrongType())
        return fail(where, quoted(key) + " must be a number");
    out = member.absent() ? fallback : member.value;
    return true;
}

bool Reader::integer(const Json& object, const char* key, int fallback, int& out,
                     const std::string& where) {
    const JsonMember<int> member = readMember<int>(object, key);
    if (member.wrongType())
        return fail(where, quoted(key) + " must be an integer");
    out = member.absent() ? fallback : member.value;
    return true;
}

// Fills out in place. After a failure it still holds whatever was read before the problem, so the
// caller must discard it.
bool Reader::read(const Json& root, ArmatureData& out) {
    if (!root.IsObject())
        return fail("", "the top level is not an object");
    auto bones = root.FindMember("bones");
    auto animations = root.FindMember("animations");
    // Each lookup is compared with MemberEnd() before its value is touched. An empty animations
    // array passes, an empty bones array does not.
    if (bones == root.MemberEnd() || !bones->value.IsArray() || bones->value.Empty() ||
        animations == root.MemberEnd() || !animations->value.IsArray())
        return fail("", "needs a non-empty \"bones\" array and an \"animations\" array");
    // Must come before the bones, because readBone looks up every display frame by name in the
    // cache these atlases fill.
    if (!readAtlases(root))
        return false;

    for (const Json& json : bones->value.GetArray()) {
        std::string where = "bone " + std::to_string(out.bones.size());
        BoneData bone;
        // out holds only the earlier bones at this point, which is how readBone can tell that a
        // name is used twice.
        if (!readBone(json, out, bone, where))
            return false;
        out.bones.push_back(std::move(bone));
    }
    // The bone list is complete by now, so each animation can size its tracks to it and look its
    // bones up by name.
    for (const Json& json : animations->value.GetArray()) {
        std::string where = "animation " + std::to_string(out.animations.size());
        AnimationData animation;
        if (!readAnimation(json, out, animation, where))
            return false;
        out.animations.push_back(std::move(animation));
    }
    return true;
}

// The list is optional: without it, display names can still match frames the cache already holds.
bool Reader::readAtlases(const Json& root) {
    auto atlases = root.FindMember("atlases");
    if (atlases == root.MemberEnd())
        return true;
    if (!atlases->value.IsArray())
        return fail("", "\"atlases\" must be an array of .plist names");
    FileUtils& files = FileUtils::getInstance();
    for (const Json& name : atlases->value.GetArray()) {
        if (!name.IsString())
            return fail("", "\"atlases\" must be an array of .plist names");
        // An atlas beside the description wins, so an animation folder is self-contained.
        std::string atlas = name.GetString();
        // A description in "anim/" that names "Archer01.plist" tries "anim/Archer01.plist" first,
        // then the name as written.
        std::string beside = folderOf(path_) + atlas;
        if (files.isFileExist(beside))
            atlas = beside;
        else if (!files.isFileExist(atlas))
            return fail("", "atlas " + quoted(atlas) + " not found");
        // A broken atlas is reported by the frame cache, naming the atlas.
        if (!SpriteFrameCache::getInstance().addAtlas(atlas))
            return fail("", "atlas " + quoted(name.GetString()) + " did not load");
    }
    return true;
}

bool Reader::readBone(const Json& json, const ArmatureData& armature, BoneData& out,
                      const std::string& where) {
    if (!json.IsObject())
        return fail(where, "not an object");
    auto name = json.FindMember("name");
    if (name == json.MemberEnd() || !name->value.IsString() || name->value.GetStringLength() == 0)
        return fail(where, "needs a \"name\"");
    out.name = name->value.GetString();
    // From here on messages identify the bone by name instead of by its index in the array.
    std::string at = "bone " + quoted(out.name);
    if (armature.findBone(out.name) >= 0)
        return fail(at, "the name is used twice");
    if (!number(json, "x", 0, out.position.x, at) || !number(json, "y", 0, out.position.y, at) ||
        !integer(json, "z", 0, out.zOrder, at))
        return false;

    auto displays = json.FindMember("displays");
    if (displays != json.MemberEnd()) {
        if (!displays->value.IsArray())
            return fail(at, "\"displays\" must be an array of frame names");
        SpriteFrameCache& frames = SpriteFrameCache::getInstance();
        for (const Json& frame : displays->value.GetArray()) {
            if (!frame.IsString())
                return fail(at, "\"displays\" must be an array of frame names");
            std::string frameName = frame.GetString();
            // Asking hasFrame first turns an unknown name into an error that names the bone,
            // before getFrame is called for it.
            if (!frames.hasFrame(frameName))
                return fail(at, "no loaded atlas has the frame " + quoted(frameName));
            out.displays.emplace_back(frames.getFrame(frameName));
        }
    }
    // The default depends on the list: slot 0 when there are displays, otherwise -1 for nothing.
    // With 3 displays the accepted values are -1 to 2; with none, only -1 passes.
    int count = static_cast<int>(out.displays.size());
    if (!integer(json, "display", count > 0 ? 0 : -1, out.display, at))
        return false;
    if (out.display < -1 || out.display >= count)
        return fail(at, "\"display\" " + std::to_string(out.display) + " is not one of its " +
                            std::to_string(count) + " displays");
    return true;
}

bool Reader::readAnimation(const Json& json, const ArmatureData& armature, AnimationData& out,
                           const std::string& where) {
    if (!json.IsObject())
        return fail(where, "not an object");
    std::string at = where;
    auto name = json.FindMember("name");
    if (name != json.MemberEnd()) {
        if (!name->value.IsString())
            return fail(at, "\"name\" must be a string");
        out.name = name->value.GetString();
        at += " (" + quoted(out.name) + ")";
    }
    if (!number(json, "fps", 24.0f, out.fps, at))
        return false;
    // The negated comparison refuses NaN too, and it looks at the narrowed float, so a tiny value
    // that became 0 also fails. getDuration() divides by fps and depends on this.
    if (!(out.fps > 0))
        return fail(at, "\"fps\" must be above 0");

    // One track per bone, so that the same index serves both lists. Bones the animation does not
    // mention keep an empty track.
    out.tracks.resize(armature.bones.size());
    int lastKey = 0;
    auto tracks = json.FindMember("bones");
    if (tracks != json.MemberEnd()) {
        if (!tracks->value.IsObject())
            return fail(at, "\"bones\" must map bone names to key lists");
        for (const auto& member : tracks->value.GetObject()) {
            std::string boneName = member.name.GetString();
            int bone = armature.findBone(boneName);
            if (bone < 0)
                return fail(at, "there is no bone " + quoted(boneName));
            BoneTrack& track = out.tracks[static_cast<std::size_t>(bone)];
            if (!readTrack(member.value, armature.bones[static_cast<std::size_t>(bone)], track,
                           at + ", bone " + quoted(boneName)))
                return false;
            // back() is valid because readTrack succeeds only with at least one key, and
            // increasing order makes that key the track's latest.
            lastKey = std::max(lastKey, track.keys.back().frame);
        }
    }
    // Frames count from 0, so a last key at frame 30 gives a default of 31 frames. Declaring 30
    // fails below, while 40 leaves room after the last key. With no keys at all the default is 1,
    // and 0 or less is refused.
    if (!integer(json, "frames", lastKey + 1, out.frameCount, at))
        return false;
    if (out.frameCount > kMaxKeyFrame + 1)
        return fail(at, "\"frames\" must be at most " + std::to_string(kMaxKeyFrame + 1));
    if (out.frameCount <= lastKey)
        return fail(at, "\"frames\" " + std::to_string(out.frameCount) +
                            " leaves out its key at frame " + std::to_string(lastKey));
    return true;
}

// Establishes what BoneTrack::sample relies on: at least one key, and frames in strictly
// increasing order.
bool Reader::readTrack(const Json& keys, const BoneData& bone, BoneTrack& out,
                       const std::string& where) {
    if (!keys.IsArray() || keys.Empty())
        return fail(where, "needs a non-empty array of keys");
    const int displayCount = static_cast<int>(bone.displays.size());
    int display = bone.display;  // a key without "display" keeps what the one before showed
    for (const Json& json : keys.GetArray()) {
        std::string at = where + ", key " + std::to_string(out.keys.size());
        if (!json.IsObject())
            return fail(at, "not an object");
        BoneKey key;
        auto frame = json.FindMember("frame");
        if (frame == json.MemberEnd() || !frame->value.IsInt() || frame->value.GetInt() < 0 ||
            frame->value.GetInt() > kMaxKeyFrame)
            return fail(at, "needs a \"frame\" from 0 to " + std::to_string(kMaxKeyFrame));
        key.frame = frame->value.GetInt();
        // Equal frames are refused as well, because sampling divides by the distance between
        // neighbouring keys.
        if (!out.keys.empty() && key.frame <= out.keys.back().frame)
            return fail(at, "frames must increase from key to key");
        if (!integer(json, "display", display, key.display, at))
            return false;
        if (key.display < -1 || key.display >= displayCount)
            return fail(at, "\"display\" " + std::to_string(key.display) + " is not one of the " +
                                std::to_string(displayCount) + " displays of the bone");
        // Carried over to the next key: with a rest display of 0, keys that say nothing, 2,
        // nothing, -1 end up as 0, 2, 2, -1.
        display = key.display;
        if (!readPose(json, key.pose, at))
            return false;
        out.keys.push_back(key);
    }
    return true;
}

// Absent members give the rest pose. "scale" has to be read before the two axes because it is
// their fallback: "scale" 2 with "scaleY" 1 yields (2, 1).
bool Reader::readPose(const Json& key, BonePose& out, const std::string& where) {
    float scale = 1.0f;
    if (!number(key, "x", 0, out.offset.x, where) || !number(key, "y", 0, out.offset.y, where) ||
        !number(key, "rotation", 0, out.rotation, where) ||
        !number(key, "scale", 1, scale, where) ||
        !number(key, "scaleX", scale, out.scale.x, where) ||
        !number(key, "scaleY", scale, out.scale.y, where) ||
        !number(key, "opacity", 255, out.opacity, where))
        return false;
    if (out.opacity < 0 || out.opacity > 255)
        return fail(where, "\"opacity\" must lie between 0 and 255");
    return true;
}

}  // namespace

// Without a slash, find_last_of gives npos and adding 1 wraps to 0, so the whole name is kept.
// Only the last extension goes: "a.b.json" gives "a.b". A sole leading dot does not count as one,
// so ".Archer" stays whole.
std::string armatureNameOf(const std::string& fileName) {
    std::string name = fileName.substr(fileName.find_last_of('/') + 1);
    auto dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

RefPtr<ArmatureData> loadArmatureData(const std::string& fileName) {
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(fileName);
    std::optional<std::string> text;
    // An unresolved path leaves text unset, just as a failed read does, so both cases share the
    // report below.
    if (!path.empty())
        text = files.getStringFromFile(path);
    if (!text) {
        reportContentError(fileName, "animation description not found");
        return nullptr;
    }

    rapidjson::Document document;
    if (const std::optional<JsonParseError> error = parseJson(*text, document)) {
        reportContentError(path, error->position, error->what);
        return nullptr;
    }

    RefPtr<ArmatureData> data = makeRef<ArmatureData>();
    data->name = armatureNameOf(fileName);
    data->file = fileName;
    // The reader gets the resolved path because atlases are looked for in that folder, while
    // data->file keeps the name as it was asked for.
    Reader reader(path);
    if (!reader.read(document, *data)) {
        reportContentError(path, reader.error());
        return nullptr;
    }
    return data;
}

}  // namespace eng
