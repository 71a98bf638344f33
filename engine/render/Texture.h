#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/render/Image.h"

namespace eng {

// Pixels that sprites draw from. The pixels stay on the CPU side; a drawing backend uploads
// them once and keeps its handle here, released with the texture.
class Texture : public Ref {
  public:
    static RefPtr<Texture> create(Image image, std::string path = {});
    ~Texture() override;

    int getPixelsWide() const { return image_.width; }
    int getPixelsHigh() const { return image_.height; }
    // One point is one pixel: the content is drawn for the 960 x 540 design canvas.
    Size getContentSize() const {
        return {static_cast<float>(image_.width), static_cast<float>(image_.height)};
    }
    const Image& getImage() const { return image_; }
    const std::string& getPath() const { return path_; }

    // For drawing backends only.
    void* getBackendHandle() const { return backendHandle_; }
    void setBackendHandle(void* handle, std::function<void(void*)> release);

  private:
    Texture(Image image, std::string path) : image_(std::move(image)), path_(std::move(path)) {}

    Image image_;
    std::string path_;
    void* backendHandle_ = nullptr;
    std::function<void(void*)> releaseHandle_;
};

}  // namespace eng
