#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/render/Image.h"

namespace eng {

// What a drawing backend keeps on a texture begins with this, so that a backend can tell its
// own upload from another's (a test may draw the same scene with two renderers).
struct BackendHandle {
    const void* owner = nullptr;
};

// Pixels that sprites draw from. The pixels stay on the CPU side; a drawing backend uploads
// them once and keeps its handle here, released with the texture.
//
// A texture made from a file knows its size from the file's header and decodes its pixels the
// first time they are asked for (getImage), which without a renderer is never: a headless run
// reads every picture's size and decodes none.
class Texture : public Ref {
  public:
    static RefPtr<Texture> create(Image image, std::string path = {});
    // The pixels of `encoded` (a PNG of that size), decoded on first use. A body that turns out
    // not to decode is reported then, naming `path`, and leaves blank pixels of the size.
    static RefPtr<Texture> createEncoded(int width, int height, std::vector<std::uint8_t> encoded,
                                         std::string path);
    // The PNG file at `path`, whose header gave that size: read and decoded on first use, so a
    // run that never draws reads only its header and its end.
    static RefPtr<Texture> createFromFile(int width, int height, std::string path);
    ~Texture() override;

    int getPixelsWide() const { return image_.width; }
    int getPixelsHigh() const { return image_.height; }
    // One point is one pixel: the content is drawn for the 960 x 540 design canvas.
    Size getContentSize() const {
        return {static_cast<float>(image_.width), static_cast<float>(image_.height)};
    }
    const Image& getImage() const;
    bool isDecoded() const { return encoded_.empty() && !unread_; }
    const std::string& getPath() const { return path_; }

    // For drawing backends only.
    BackendHandle* getBackendHandle() const { return backendHandle_; }
    void setBackendHandle(BackendHandle* handle, std::function<void(BackendHandle*)> release);

  private:
    Texture(Image image, std::string path) : image_(std::move(image)), path_(std::move(path)) {}

    void decode();

    Image image_;                        // its pixels are empty until decoded
    std::vector<std::uint8_t> encoded_;  // kept until decoded
    bool unread_ = false;                // the file at path_ is read when decoded
    std::string path_;
    BackendHandle* backendHandle_ = nullptr;
    std::function<void(BackendHandle*)> releaseHandle_;
};

}  // namespace eng
