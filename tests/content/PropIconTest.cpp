// The prop icons as the build draws them, one per row of kProps: each of its own, and each
// showing its effect on the badge. An effect the generator's propIcon has no drawing for
// leaves a bare badge, which fails here naming the prop.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tables/PropTable.h"
#include "tests/content/ContentPicture.h"

namespace {

// The drawings are white ink on a coloured badge; the badge itself, gloss and outline
// included, has no pure white.
int inkPixels(const eng::Image& image) {
    int ink = 0;
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const std::uint8_t* p = &image.pixels[i];
        ink += p[0] >= 250 && p[1] >= 250 && p[2] >= 250 && p[3] >= 250;
    }
    return ink;
}

TEST(PropIconTest, EveryPropHasAnIconOfItsOwnThatShowsItsEffect) {
    std::vector<std::vector<std::uint8_t>> icons;
    for (const vantorel::PropRow& row : vantorel::kProps) {
        const std::optional<eng::Image> image =
            content_test::contentPicture("prop/propicon_" + std::to_string(row.id) + ".png");
        ASSERT_TRUE(image);
        EXPECT_GT(inkPixels(*image), 20)
            << "prop " << row.id << " (" << row.description
            << ") shows a bare badge: give its effect a drawing in propIcon "
               "(assets/generator/BattlePictures.cpp)";
        icons.push_back(image->pixels);
    }
    for (std::size_t a = 0; a < icons.size(); ++a)
        for (std::size_t b = a + 1; b < icons.size(); ++b)
            EXPECT_NE(icons[a], icons[b]) << "props " << a << " and " << b << " share an icon";
}

}  // namespace
