#include "engine/sprite/SpriteFrameCache.h"

#include <memory>

#include "engine/content/ContentError.h"
#include "engine/content/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

// Keeps the trailing slash so a file name can be appended directly: "a/b.plist" gives "a/",
// "b.plist" gives an empty folder.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

float number(const ValueMap& map, const char* key, float fallback) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second.asFloat();
}
}  // namespace

bool SpriteFrameCache::addAtlas(const std::string& plistName) {
    std::string path = FileUtils::getInstance().fullPathForFilename(plistName);
    if (path.empty()) {
        reportContentError(plistName, "atlas not found");
        return false;
    }
    // Keyed by resolved path, so two names that lead to one file load it once.
    if (loadedAtlases_.count(path))
        return true;
    auto description = loadPropertyListDictionary(path);
    if (!description)
        return false;

    auto textureName = description->find("texture");
    auto frames = description->find("frames");
    if (textureName == description->end() || frames == description->end() ||
        frames->second.getType() != Value::Type::Map) {
        reportContentError(path, "atlas needs a \"texture\" string and a \"frames\" dictionary");
        return false;
    }
    RefPtr<Texture> texture =
        TextureCache::getInstance().getTexture(folderOf(path) + textureName->second.asString());
    if (!texture) {
        reportContentError(path,
                           "atlas texture \"" + textureName->second.asString() + "\" did not load");
        return false;
    }
    Size textureSize = texture->getContentSize();
    for (const auto& [name, entry] : frames->second.asValueMap()) {
        const ValueMap& f = entry.asValueMap();
        Rect rect(number(f, "x", 0), number(f, "y", 0), number(f, "w", 0), number(f, "h", 0));
        // A missing w or h became 0 and is refused here. Touching the edge is allowed: in a
        // texture 128 wide, x 64 with w 64 passes and x 65 does not.
        if (rect.size.width <= 0 || rect.size.height <= 0 || rect.getMinX() < 0 ||
            rect.getMinY() < 0 || rect.getMaxX() > textureSize.width ||
            rect.getMaxY() > textureSize.height) {
            reportContentError(path, "frame \"" + name + "\" lies outside its texture");
            continue;
        }
        Size original(number(f, "sourceW", rect.size.width),
                      number(f, "sourceH", rect.size.height));
        Vec2 offset(number(f, "offsetX", 0), number(f, "offsetY", 0));
        // A name already in the table is replaced, which releases the cache's reference to the
        // older frame.
        frames_[name] = SpriteFrame::create(texture, rect, offset, original);
    }
    // Set only at the end, so a load that failed above can be tried again; skipped frames do not
    // prevent it.
    loadedAtlases_[path] = true;
    return true;
}

void SpriteFrameCache::addFrame(const std::string& name, RefPtr<SpriteFrame> frame) {
    if (frame)
        frames_[name] = std::move(frame);
}

// The pointer is borrowed: keep a RefPtr to hold the frame beyond its removal or replacement here.
SpriteFrame* SpriteFrameCache::getFrame(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        reportContentError(name, "no loaded atlas has this frame");
        return nullptr;
    }
    return it->second.get();
}

// Both tables go together: with the paths left behind, addAtlas would return early and the frames
// would stay missing.
void SpriteFrameCache::removeAll() {
    frames_.clear();
    loadedAtlases_.clear();
}

}  // namespace eng
