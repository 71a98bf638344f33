#include "engine/backends/sdl/SdlFontRasterizer.h"

#include <filesystem>

#include "TextTestSupport.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/text/TextLabel.h"

using namespace eng;
using text_test::CountingRasterizer;
using text_test::inkedPixels;

namespace {

const char* kChineseName = "玩家小明";

// Labels over the real SDL2_ttf backend, counted on the way through.
class SdlFontRasterizerTest : public ContentTest {
  protected:
    // Installs the wrapper before a test creates its first label, so the counter sees all that the
    // labels ask for.
    void SetUp() override {
        ContentTest::SetUp();
        setFontRasterizer(counting);
    }
    void TearDown() override {
        // The rasterizer is global, so it is taken out again here and does not stay installed for
        // tests that follow.
        setFontRasterizer(nullptr);
        ContentTest::TearDown();
    }

    // A system font copied into the content folder, to be found through the search paths.
    void copyIntoContent(const std::string& from, const std::string& name) {
        // copy_file does not create folders and would throw for a name such as "fonts/ui.ttf"
        // without this step.
        std::filesystem::create_directories((root / name).parent_path());
        std::filesystem::copy_file(from, root / name);
    }

    // Must stay declared above the wrapper, whose initializer uses it: members are initialized in
    // order of declaration.
    std::shared_ptr<SdlFontRasterizer> sdl = std::make_shared<SdlFontRasterizer>();
    std::shared_ptr<CountingRasterizer> counting = std::make_shared<CountingRasterizer>(sdl);
};

}  // namespace

TEST_F(SdlFontRasterizerTest, LatinAndChineseTextRenderWithTheirFonts) {
    struct Case {
        const char* text;
        const char* fontFile;
    };
    for (const Case& c :
         {Case{"Young", "LiberationSans-Regular.ttf"}, Case{kChineseName, "wqy-microhei.ttc"}}) {
        // The choice depends on the text as well as on the name: the same "arial" gives one file
        // for Latin letters and another for Chinese.
        EXPECT_TRUE(sdl->fontFileFor(c.text, "arial").ends_with(c.fontFile)) << c.text;
        EXPECT_EQ(sdl->fontFileFor(c.text, "Arial"), sdl->fontFileFor(c.text, "arial"));

        RefPtr<TextLabel> label = TextLabel::create(c.text, "arial", 24);
        label->setTextColor({255, 200, 0, 255});
        Texture* texture = label->getTexture();
        ASSERT_TRUE(texture) << c.text;
        const Image& image = texture->getImage();
        EXPECT_EQ(texture->getContentSize(), label->getContentSize()) << c.text;
        // Glyphs cover part of the picture, not none of it and not all of it.
        int ink = inkedPixels(image);
        // More than a twentieth of the pixels must be touched: a 60 x 28 picture has 1680 pixels
        // and needs at least 85.
        EXPECT_GT(ink, image.width * image.height / 20) << c.text;
        EXPECT_LT(ink, image.width * image.height) << c.text;
        // Pixels are four bytes with alpha last. Glyph edges are partly covered, so the colour is
        // compared at the first pixel with full alpha, where green must be the 200 set above.
        for (std::size_t i = 0; i < image.pixels.size(); i += 4)
            if (image.pixels[i + 3] == 255) {
                EXPECT_EQ(image.pixels[i + 1], 200) << "solid pixels have the text colour";
                break;
            }
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(SdlFontRasterizerTest, LabelsMeasureTheirText) {
    struct Case {
        const char* what;
        const char* smallText;
        float smallSize;
        const char* bigText;
        float bigSize;
        bool wider;
        bool taller;
    };
    // Both flags are compared for equality, so a false one is a demand too: longer text must keep
    // its height, and a second equal line must keep the width.
    for (const Case& c : {
             Case{"longer text", "Young", 20, "Young player", 20, true, false},
             Case{"bigger size", "Young", 20, "Young", 40, true, true},
             Case{"longer Chinese", "玩家", 20, kChineseName, 20, true, false},
             Case{"a second line", "Young", 20, "Young\nYoung", 20, false, true},
         }) {
        Size small = TextLabel::create(c.smallText, "arial", c.smallSize)->getContentSize();
        Size big = TextLabel::create(c.bigText, "arial", c.bigSize)->getContentSize();
        EXPECT_GT(small.width, 0) << c.what;
        EXPECT_GT(small.height, 0) << c.what;
        EXPECT_EQ(big.width > small.width, c.wider) << c.what;
        EXPECT_EQ(big.height > small.height, c.taller) << c.what;
    }
    // Only the width is fixed for empty text; the height is left open here.
    EXPECT_EQ(TextLabel::create("", "arial", 20)->getContentSize().width, 0);
}

TEST_F(SdlFontRasterizerTest, TextureIsRebuiltOnlyWhenTheTextChanges) {
    RefPtr<TextLabel> label = TextLabel::create("Young", "arial", 24);
    scene->addChild(label);
    RecordingRenderer renderer;
    scene->render(renderer);
    scene->render(renderer);
    EXPECT_EQ(counting->renders, 1);
    RefPtr<Texture> young(label->getTexture());
    ASSERT_TRUE(young);
    label->setText("Young");
    scene->render(renderer);
    EXPECT_EQ(label->getTexture(), young.get());

    label->setText(kChineseName);
    scene->render(renderer);
    scene->render(renderer);
    EXPECT_EQ(counting->renders, 2);
    ASSERT_TRUE(label->getTexture());
    EXPECT_NE(label->getTexture(), young.get());
    EXPECT_GT(inkedPixels(label->getTexture()->getImage()), 0);
    EXPECT_EQ(renderer.calls().back().texture, label->getTexture());
}

TEST_F(SdlFontRasterizerTest, FontFilesAreFoundThroughTheSearchPaths) {
    // Looked up before the search paths change, to get the system files that are then copied under
    // new names.
    std::string sans = sdl->fontFileFor("Young", "arial");
    std::string cjk = sdl->fontFileFor(kChineseName, "arial");
    copyIntoContent(sans, "fonts/ui.ttf");
    copyIntoContent(cjk, "fonts/names.ttc");
    FileUtils::getInstance().setSearchPaths({"fonts"});
    struct Case {
        const char* text;
        const char* font;
        std::string expected;
    };
    // "ui.ttf" is found inside the search path "fonts", while "fonts/names.ttc" is found by its
    // path from the content root. In the second case the fallback is the system file, not its copy
    // in the content folder.
    for (const Case& c : {
             Case{"Young", "ui.ttf", (root / "fonts/ui.ttf").string()},
             // Chinese goes to the CJK font only when the named font lacks it.
             Case{kChineseName, "ui.ttf", cjk},
             Case{kChineseName, "fonts/names.ttc", (root / "fonts/names.ttc").string()},
         })
        EXPECT_EQ(sdl->fontFileFor(c.text, c.font), c.expected) << c.text << " in " << c.font;
    // Other families are whatever fontconfig has under that name.
    EXPECT_TRUE(
        sdl->fontFileFor("Young", "Liberation Serif").ends_with("LiberationSerif-Regular.ttf"))
        << sdl->fontFileFor("Young", "Liberation Serif");
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(SdlFontRasterizerTest, MissingOrBrokenFontsAreReportedByNameAndFallBack) {
    // The file exists but its content is no font, so it passes the lookup and fails on opening,
    // unlike the missing file.
    writeFile("fonts/broken.ttf", "not a font at all");
    struct Case {
        const char* font;
        const char* expected;
    };
    for (const Case& c : {
             Case{"fonts/gone.ttf", "fonts/gone.ttf: font not found; drawing with "},
             Case{"fonts/broken.ttf", "broken.ttf: font could not be opened"},
         }) {
        RefPtr<TextLabel> label = TextLabel::create("Young", c.font, 24);
        // Asking for the texture makes the label render, which brings out the report checked
        // below.
        ASSERT_TRUE(label->getTexture()) << c.font << " falls back on another font";
        EXPECT_GT(inkedPixels(label->getTexture()->getImage()), 0) << c.font;
        EXPECT_TRUE(loggedAbout(c.expected)) << c.expected;
    }
    // Reported once, however often the font is used.
    std::size_t lines = logLines.size();
    // Another text and another size of the same missing font force new work, yet must add no line
    // to the log.
    TextLabel::create("Young again", "fonts/gone.ttf", 30)->getTexture();
    EXPECT_EQ(logLines.size(), lines);
}
