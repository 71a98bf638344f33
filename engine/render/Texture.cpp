#include "engine/render/Texture.h"

#include "engine/content/ContentError.h"
#include "engine/platform/FileUtils.h"

namespace eng {

RefPtr<Texture> Texture::create(Image image, std::string path) {
    // Four bytes a pixel: 2 x 3 needs exactly 24. The sides are widened before multiplying so that
    // the product doesn't overflow int.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return nullptr;
    return RefPtr<Texture>(new Texture(std::move(image), std::move(path)));
}

RefPtr<Texture> Texture::createEncoded(int width, int height, std::vector<std::uint8_t> encoded,
                                       std::string path) {
    // Empty bytes would count as already decoded and leave a size without pixels.
    if (width <= 0 || height <= 0 || encoded.empty())
        return nullptr;
    RefPtr<Texture> texture(new Texture(Image{width, height, {}}, std::move(path)));
    texture->encoded_ = std::move(encoded);
    return texture;
}

RefPtr<Texture> Texture::createFromFile(int width, int height, std::string path) {
    if (width <= 0 || height <= 0 || path.empty())
        return nullptr;
    RefPtr<Texture> texture(new Texture(Image{width, height, {}}, std::move(path)));
    texture->unread_ = true;
    return texture;
}

const Image& Texture::getImage() const {
    if (!encoded_.empty() || unread_)
        const_cast<Texture*>(this)->decode();  // the pixels were always this texture's
    return image_;
}

void Texture::decode() {
    std::vector<std::uint8_t> encoded = std::move(encoded_);
    encoded_.clear();
    Image decoded;
    std::string error;
    const auto expected =
        static_cast<std::size_t>(image_.width) * static_cast<std::size_t>(image_.height) * 4;
    if (unread_) {
        unread_ = false;
        std::optional<std::vector<std::uint8_t>> bytes =
            FileUtils::getInstance().getDataFromFile(path_);
        if (!bytes) {
            reportContentError(path_, "image could not be read");
            image_.pixels.assign(expected, 0);
            return;
        }
        encoded = std::move(*bytes);
    }
    if (!decodeImage(encoded, decoded, error)) {
        reportContentError(path_, "not a readable PNG (" + error + ")");
    } else if (decoded.width != image_.width || decoded.height != image_.height ||
               decoded.pixels.size() != expected) {
        reportContentError(path_, "decodes to another size than its header gives");
    } else {
        image_ = std::move(decoded);
        return;
    }
    image_.pixels.assign(expected, 0);
}

Texture::~Texture() {
    if (backendHandle_ && releaseHandle_)
        releaseHandle_(backendHandle_);
}

void Texture::setBackendHandle(BackendHandle* handle, std::function<void(BackendHandle*)> release) {
    if (backendHandle_ && releaseHandle_)
        releaseHandle_(backendHandle_);
    backendHandle_ = handle;
    releaseHandle_ = std::move(release);
}

}  // namespace eng
