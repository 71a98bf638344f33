#pragma once

// A picture of the build's content folder, decoded, for the tests that look at pixels.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"

namespace content_test {

// The picture at `path` below the content folder; a failure (naming it) and nothing when it is
// missing or does not decode.
inline std::optional<eng::Image> contentPicture(const std::string& path) {
    eng::installSdlImageDecoder();
    const std::string file = std::string(VANTOREL_CONTENT_DIR) + "/" + path;
    const auto bytes = eng::FileUtils::getInstance().getDataFromFile(file);
    if (!bytes) {
        ADD_FAILURE() << file << " is missing";
        return std::nullopt;
    }
    eng::Image image;
    std::string error;
    if (!eng::decodeImage(*bytes, image, error)) {
        ADD_FAILURE() << file << ": " << error;
        return std::nullopt;
    }
    return image;
}

}  // namespace content_test
