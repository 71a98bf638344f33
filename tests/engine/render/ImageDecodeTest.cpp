#include <gtest/gtest.h>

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

// The smallest thing that looks like a PNG: signature, IHDR, IEND (68 bytes with a data chunk).
std::vector<std::uint8_t> headerOnlyPng(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0,
                                     13,   'I', 'H', 'D', 'R',  0,    0,    0,    0, 0, 0,
                                     0,    0,   8,   6,   0,    0,    0,    0,    0, 0, 0};
    claimSize(png, width, height);
    const std::uint8_t tail[] = {0, 0, 0, 11, 'I', 'D', 'A', 'T', 0x78, 0x9C, 0x63, 0,   0,  0,
                                 0, 0, 0, 0,  0,   0,   0,   0,   0,    'I',  'E',  'N', 'D'};
    png.insert(png.end(), std::begin(tail), std::end(tail));
    png.resize(68, 0);
    return png;
}

class ImageDecodeTest : public ::testing::Test {
  protected:
    ~ImageDecodeTest() override { setImageDecoder(nullptr); }
};

// A header that lies about the size is refused before the decoder runs, so it costs no more
// than the bytes it came in (it used to cost 3.5 GB, and 16.8 GB on a real picture).
TEST_F(ImageDecodeTest, ClaimedSizesBeyondTheLimitAreRefusedBeforeDecoding) {
    int decoderCalls = 0;
    setImageDecoder([&](std::span<const std::uint8_t>, Image&, std::string&) {
        ++decoderCalls;
        return false;
    });
    std::vector<std::uint8_t> real =
        readBytes(std::string(VANTOREL_CONTENT_DIR) + "/ui/main_bg.png");
    ASSERT_GT(real.size(), 24u);
    claimSize(real, 65535, 65535);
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
