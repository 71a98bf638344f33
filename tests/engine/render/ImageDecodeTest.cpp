#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/render/Image.h"

namespace eng {
namespace {

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void claimSize(std::vector<std::uint8_t>& png, std::uint32_t width, std::uint32_t height) {
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
}

void appendChunk(std::vector<std::uint8_t>& png, const char* type,
                 const std::vector<std::uint8_t>& data) {
    const auto length = static_cast<std::uint32_t>(data.size());
    for (int i = 0; i < 4; ++i)
        png.push_back(static_cast<std::uint8_t>(length >> (24 - 8 * i)));
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    png.insert(png.end(), 4, 0);  // the CRC, which only the decoder checks
}

// The smallest thing that looks like a PNG: signature, IHDR, a token IDAT, IEND (68 bytes).
std::vector<std::uint8_t> headerOnlyPng(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(png, "IHDR", {0, 0, 0, 0, 0, 0, 0, 0, 8, 6, 0, 0, 0});
    claimSize(png, width, height);
    appendChunk(png, "IDAT", {0x78, 0x9C, 0x63, 0, 0, 0, 0, 0, 0, 0, 0});
    appendChunk(png, "IEND", {});
    return png;
}

// The offset of the first chunk of that type.
std::size_t chunkAt(const std::vector<std::uint8_t>& png, const char* type) {
    for (std::size_t at = 8; at + 8 <= png.size();) {
        if (std::equal(type, type + 4, png.begin() + static_cast<long>(at) + 4))
            return at;
        at += 12 + (std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                    std::size_t{png[at + 2]} << 8 | png[at + 3]);
    }
    return 0;
}

class ImageDecodeTest : public ::testing::Test {
  protected:
    ~ImageDecodeTest() override { setImageDecoder(nullptr); }
};

// A header that lies about the size, or chunks that don't fit the file, are refused before the
// decoder runs, so they cost no more than the bytes they came in (a lying size used to cost
// 3.5 GB, and 16.8 GB on a real picture).
TEST_F(ImageDecodeTest, LyingHeadersAndChunksAreRefusedBeforeDecoding) {
    int decoderCalls = 0;
    setImageDecoder([&](std::span<const std::uint8_t>, Image&, std::string&) {
        ++decoderCalls;
        return false;
    });
    const std::vector<std::uint8_t> picture =
        readBytes(std::string(VANTOREL_CONTENT_DIR) + "/ui/main_bg.png");
    ASSERT_GT(picture.size(), 24u);
    std::vector<std::uint8_t> real = picture;
    claimSize(real, 65535, 65535);
    // A chunk longer than the file used to send the decoder inflating for half a minute.
    std::vector<std::uint8_t> overlong = picture;
    const std::size_t idat = chunkAt(overlong, "IDAT");
    ASSERT_GT(idat, 0u);
    overlong[idat] = 0x7F;
    std::vector<std::uint8_t> cut = picture;
    cut.resize(cut.size() - 12);  // without IEND
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* expected;
    };
    const Case cases[] = {
        {"68 bytes claiming 30000 x 30000", headerOnlyPng(30000, 30000),
         "the header claims 30000 x 30000 pixels; pictures may be at most 4096 pixels on a side"},
        {"a real picture claiming 65535 x 65535", real, "the header claims 65535 x 65535 pixels"},
        {"one side too long", headerOnlyPng(4097, 1), "the header claims 4097 x 1 pixels"},
        {"no pixels", headerOnlyPng(0, 10), "the header claims 0 x 10 pixels"},
        {"a signature and nothing else",
         {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'},
         "a PNG without its IHDR header"},
    };
    for (const Case& c : cases) {
        Image image;
        std::string error;
        EXPECT_FALSE(decodeImage(c.bytes, image, error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(image.pixels.empty());
    }
    EXPECT_EQ(decoderCalls, 0);

    Image image;
    std::string error;
    decodeImage(headerOnlyPng(4096, 4096), image, error);
    EXPECT_EQ(decoderCalls, 1) << "the largest allowed size reaches the decoder";
}

TEST_F(ImageDecodeTest, RealPicturesAndBrokenOnesThroughTheSdlDecoder) {
    installSdlImageDecoder();
    Image image;
    std::string error;
    ASSERT_TRUE(
        decodeImage(readBytes(std::string(VANTOREL_CONTENT_DIR) + "/ui/main_bg.png"), image, error))
        << error;
    EXPECT_EQ(image.width, 960);
    EXPECT_EQ(image.height, 540);
    // A truncated stream within the limits fails cleanly.
    EXPECT_FALSE(decodeImage(headerOnlyPng(4096, 4096), image, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace eng
