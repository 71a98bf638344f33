#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/backends/decoders/FreeTypeFontRasterizer.h"
#include "engine/backends/decoders/PngDecoder.h"
#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/render/Image.h"

namespace eng {
namespace {

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DecodersTest : public ::testing::Test {
  protected:
    ~DecodersTest() override { setImageDecoder(nullptr); }
};

// The headless program and the phone decode with libpng what the desktop decodes with
// SDL2_image: every picture of the content must come out the same, pixel for pixel.
TEST_F(DecodersTest, LibpngGivesSdlImagesPixelsForEveryPictureOfTheContent) {
    int pictures = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(VANTOREL_CONTENT_DIR))) {
        if (entry.path().extension() != ".png")
            continue;
        SCOPED_TRACE(entry.path().string());
        const std::vector<std::uint8_t> bytes = readBytes(entry.path());
        Image fromSdl;
        Image fromLibpng;
        std::string error;
        installSdlImageDecoder();
        ASSERT_TRUE(decodeImage(bytes, fromSdl, error)) << error;
        installPngImageDecoder();
        ASSERT_TRUE(decodeImage(bytes, fromLibpng, error)) << error;
        ASSERT_EQ(fromLibpng.width, fromSdl.width);
        ASSERT_EQ(fromLibpng.height, fromSdl.height);
        ASSERT_TRUE(fromLibpng.pixels == fromSdl.pixels);
        ++pictures;
    }
    EXPECT_GT(pictures, 100);
}

TEST_F(DecodersTest, LibpngRefusesWhatIsNotAWholePng) {
    installPngImageDecoder();
    const std::vector<std::uint8_t> real =
        readBytes(std::string(VANTOREL_CONTENT_DIR) + "/ui/main_bg.png");
    ASSERT_GT(real.size(), 100u);
    const std::vector<std::uint8_t> cases[] = {
        {real.begin(), real.begin() + static_cast<long>(real.size() / 2)},  // cut short
        {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0},                   // another format
        {},
    };
    for (const std::vector<std::uint8_t>& bytes : cases) {
        Image image;
        std::string error;
        EXPECT_FALSE(decodeImage(bytes, image, error)) << bytes.size();
        EXPECT_FALSE(error.empty());
    }
}

// FreeType lays a line out glyph by glyph where SDL2_ttf shapes it with HarfBuzz: the same
// fonts and hinting, so the game's texts measure the same height and a width within a pixel
// (equal but for one kerned line here), and draw about the same ink.
TEST_F(DecodersTest, FreeTypeMeasuresAndDrawsTheGamesTextsAsSdlTtfDoes) {
    SdlFontRasterizer sdl;
    FreeTypeFontRasterizer freeType;
    const std::string texts[] = {"Kestrel",
                                 "Dusk Rider",
                                 "Greyfeather",
                                 "Ivy Thorn",
                                 "0123456789",
                                 "Score: 10593",
                                 "WAVE",
                                 "AVAT.Ty,",
                                 "",
                                 "\xe5\xbc\x93\xe7\xae\xad\xe6\x89\x8b"};  // 弓箭手
    for (const float size : {16.0f, 20.0f, 24.0f, 26.0f, 40.0f}) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(text + " at " + std::to_string(size));
            const Size expected = sdl.measure(text, "", size);
            const Size got = freeType.measure(text, "", size);
            EXPECT_EQ(got.height, expected.height);
            EXPECT_NEAR(got.width, expected.width, 1.0f);
            if (text.empty())
                continue;
            Image sdlImage;
            Image freeTypeImage;
            std::string error;
            ASSERT_TRUE(sdl.render(text, "", size, {255, 255, 255, 255}, sdlImage, error));
            ASSERT_TRUE(freeType.render(text, "", size, {255, 255, 255, 255}, freeTypeImage, error))
                << error;
            EXPECT_EQ(freeTypeImage.width, static_cast<int>(got.width));
            EXPECT_EQ(freeTypeImage.height, static_cast<int>(got.height));
            long sdlInk = 0;
            long freeTypeInk = 0;
            for (std::size_t i = 3; i < sdlImage.pixels.size(); i += 4)
                sdlInk += sdlImage.pixels[i];
            for (std::size_t i = 3; i < freeTypeImage.pixels.size(); i += 4)
                freeTypeInk += freeTypeImage.pixels[i];
            EXPECT_NEAR(static_cast<double>(freeTypeInk), static_cast<double>(sdlInk),
                        0.05 * static_cast<double>(sdlInk));
        }
    }
}

}  // namespace
}  // namespace eng
