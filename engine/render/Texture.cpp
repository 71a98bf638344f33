#include "engine/render/Texture.h"

namespace eng {

RefPtr<Texture> Texture::create(Image image, std::string path) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return nullptr;
    return RefPtr<Texture>(new Texture(std::move(image), std::move(path)));
}

Texture::~Texture() {
    if (backendHandle_ && releaseHandle_)
        releaseHandle_(backendHandle_);
}

void Texture::setBackendHandle(void* handle, std::function<void(void*)> release) {
    if (backendHandle_ && releaseHandle_)
        releaseHandle_(backendHandle_);
    backendHandle_ = handle;
    releaseHandle_ = std::move(release);
}

}  // namespace eng
