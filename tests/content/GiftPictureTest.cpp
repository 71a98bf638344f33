// The gift pictures' words stay clear of the claim button, which the dialog lays over the
// bottom of the picture (from 316 points below its top): two-line texts used to run under it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/render/Image.h"
#include "tables/GiftPackTable.h"
#include "tests/content/ContentPicture.h"

namespace {

// Letters are white to pale blue inside a dark navy outline; the panel around them is a
// middling blue with faint rays.
bool isLetter(const std::uint8_t* p) {
    const bool pale = p[0] > 190 && p[1] > 215 && p[2] > 235;
    const bool outline = p[0] < 24 && p[1] < 40 && p[2] < 70;
    return p[3] > 200 && (pale || outline);
}

TEST(GiftPictureTest, NoWordsRunUnderTheClaimButton) {
    for (const char* folder : {"img_en", "img_zh"}) {
        for (const vantorel::GiftPackRow& pack : vantorel::kGiftPacks) {
            const std::string name =
                std::string(folder) + "/gift_" + std::to_string(pack.id) + ".png";
            SCOPED_TRACE(name);
            const std::optional<eng::Image> picture = content_test::contentPicture(name);
            ASSERT_TRUE(picture);
            const eng::Image& image = *picture;
            // The button's box: 184 points wide around the middle, from y = 312 (a little
            // margin) to the panel's bottom edge.
            int letters = 0;
            for (int y = 312; y < 380 && y < image.height; ++y)
                for (int x = image.width / 2 - 92; x < image.width / 2 + 92; ++x)
                    letters += isLetter(
                        &image.pixels[static_cast<std::size_t>((y * image.width + x) * 4)]);
            EXPECT_EQ(letters, 0);
        }
    }
}

}  // namespace
