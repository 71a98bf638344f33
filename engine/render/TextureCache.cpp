#include "engine/render/TextureCache.h"

#include <memory>

#include "engine/content/ContentError.h"
#include "engine/platform/FileUtils.h"

namespace eng {

RefPtr<Texture> TextureCache::getTexture(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end())
        return it->second;
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(name);
    if (path.empty()) {
        reportContentError(name, "image not found");
        return nullptr;
    }
    if (auto it = textures_.find(path); it != textures_.end())
        return it->second;
    // Pictures of an allowed size are read and decoded when first drawn (see Texture): now
    // only their first and last bytes are, for the size and to see that the file is whole. Any
    // other file goes to the decoder now, which refuses it with its reason.
    const auto head = files.getFileHead(path, kPngHeadBytes);
    const auto tail = files.getFileTail(path, kPngTailBytes);
    int width = 0;
    int height = 0;
    if (head && tail && readPngSizeFromEnds(*head, *tail, width, height) &&
        width <= kMaxImageSide && height <= kMaxImageSide) {
        RefPtr<Texture> texture = Texture::createFromFile(width, height, path);
        textures_[path] = texture;
        return texture;
    }
    auto bytes = files.getDataFromFile(path);
    if (!bytes) {
        reportContentError(path, "image could not be read");
        return nullptr;
    }
    Image image;
    std::string error;
    if (!decodeImage(*bytes, image, error)) {
        reportContentError(path, "not a readable PNG (" + error + ")");
        return nullptr;
    }
    RefPtr<Texture> texture = Texture::create(std::move(image), path);
    if (!texture) {
        reportContentError(path, "image has no pixels");
        return nullptr;
    }
    textures_[path] = texture;
    return texture;
}

void TextureCache::addTexture(const std::string& key, RefPtr<Texture> texture) {
    // A null leaves the key's present entry alone; a real texture replaces it.
    if (texture)
        textures_[key] = std::move(texture);
}

}  // namespace eng
