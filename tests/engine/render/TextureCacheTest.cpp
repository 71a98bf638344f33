#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/engine/ContentFixture.h"

namespace eng {
namespace {

class TextureCacheTest : public ContentTest {
  protected:
    std::string bytesOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// A picture is opened for its header and its end only, and read and decoded when first drawn:
// a whole one gives its pixels then, one spoiled in the middle is reported then (and shows blank
// pixels of its size), and one cut short or not a picture at all is refused at once, as before.
TEST_F(TextureCacheTest, APictureIsReadWhenDrawnAndAFileCutShortIsRefusedAtOnce) {
    const std::string whole = bytesOf(writePng("whole.png", 40, 30));
    std::string spoiled = whole;
    for (std::size_t i = 60; i < whole.size() - 20; ++i)  // inside the pixel data
        spoiled[i] = static_cast<char>(spoiled[i] ^ 0x5a);
    writeFile("spoiled.png", spoiled);
    writeFile("cut.png", whole.substr(0, whole.size() / 2));
    writeFile("text.png", "not a picture");

    TextureCache& cache = TextureCache::getInstance();
    RefPtr<Texture> good = cache.getTexture("whole.png");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->getPixelsWide(), 40);
    EXPECT_EQ(good->getPixelsHigh(), 30);
    EXPECT_FALSE(good->isDecoded()) << "nothing decoded until drawn";
    const Image& pixels = good->getImage();
    ASSERT_EQ(pixels.pixels.size(), 40u * 30u * 4u);
    EXPECT_EQ(pixels.pixels[(5 * 40 + 7) * 4], 7) << "red is x";
    EXPECT_EQ(pixels.pixels[(5 * 40 + 7) * 4 + 1], 5) << "green is y";

    RefPtr<Texture> bad = cache.getTexture("spoiled.png");
    ASSERT_TRUE(bad) << "its header and end are those of a whole picture";
    EXPECT_TRUE(logLines.empty());
    const Image& blank = bad->getImage();
    EXPECT_TRUE(loggedAbout("spoiled.png")) << "reported when it is first drawn";
    ASSERT_EQ(blank.pixels.size(), 40u * 30u * 4u);
    EXPECT_EQ(std::count(blank.pixels.begin(), blank.pixels.end(), 0),
              static_cast<std::ptrdiff_t>(blank.pixels.size()));

    for (const char* refused : {"cut.png", "text.png"}) {
        SCOPED_TRACE(refused);
        logLines.clear();
        EXPECT_FALSE(cache.getTexture(refused));
        EXPECT_TRUE(loggedAbout(refused));
    }
}

}  // namespace
}  // namespace eng
