#include "engine/text/DigitLabel.h"

#include "engine/render/RecordingRenderer.h"
#include "tests/engine/ContentFixture.h"

using namespace eng;

namespace {

// Keeps every quad of the last batch, which the recording renderer summarises by its first.
class QuadRecorder : public RecordingRenderer {
  public:
    void drawQuads(const Texture& texture, std::span<const TexturedQuad> quads) override {
        RecordingRenderer::drawQuads(texture, quads);
        // Copied because a span owns nothing: the label may rewrite its quads before a test looks
        // at them.
        lastQuads.assign(quads.begin(), quads.end());
        // Kept for its address alone, which shows whether two frames drew from the same storage.
        lastStorage = quads.data();
    }
    std::vector<TexturedQuad> lastQuads;
    const TexturedQuad* lastStorage = nullptr;
};

// An 8 x 12 glyph map holding "/0123456789": glyph i spans x = 8i .. 8i + 7.
class DigitLabelTest : public ContentTest {
  protected:
    void SetUp() override {
        ContentTest::SetUp();
        writePng("img/digits.png", 11 * 8, 12);
    }
    RefPtr<DigitLabel> makeLabel(const std::string& text) {
        return DigitLabel::create(text, "img/digits.png", 8, 12, '/');
    }
    int reportsOf(const std::string& needle) const {
        int n = 0;
        // Each line adds 0 or 1, so a test can tell one report from two.
        for (const auto& line : logLines)
            n += line.find(needle) != std::string::npos;
        return n;
    }
    QuadRecorder renderer;
};

}  // namespace

TEST_F(DigitLabelTest, DrawsEachCharacterFromItsGlyphInOneCall) {
    RefPtr<DigitLabel> label = makeLabel("10/00");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getGlyphCount(), 11);
    EXPECT_EQ(label->getContentSize(), Size(40, 12));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    label->setPosition(100, 50);
    label->setOpacity(128);
    scene->addChild(label);
    scene->render(renderer);

    ASSERT_EQ(renderer.calls().size(), 1u);
    EXPECT_EQ(renderer.calls()[0].kind, RecordingRenderer::Kind::Quads);
    EXPECT_EQ(renderer.calls()[0].texture, label->getTexture());
    ASSERT_EQ(renderer.lastQuads.size(), 5u);
    // The source x is (character - '/') * 8: '1' is 49 and '/' is 47, so (49 - 47) * 8 = 16.
    const float glyphX[] = {16, 8, 0, 8, 8};  // '1' '0' '/' '0' '0'
    for (std::size_t i = 0; i < 5; ++i) {
        const TexturedQuad& quad = renderer.lastQuads[i];
        EXPECT_EQ(quad.source, Rect(glyphX[i], 0, 8, 12)) << "character " << i;
        EXPECT_EQ(quad.area, Rect(static_cast<float>(i) * 8, 0, 8, 12)) << "character " << i;
        // The quads share one transform and differ by area: (100, 50) less half of the 40 x 12
        // label gives (80, 44).
        EXPECT_EQ(quad.transform.apply({0, 0}), Vec2(80, 44)) << "centred on its position";
        EXPECT_EQ(quad.color.a, 128);
    }
}

TEST_F(DigitLabelTest, QuadsAreKeptBetweenFramesAndFollowTheText) {
    RefPtr<DigitLabel> label = makeLabel("12");
    scene->addChild(label);
    scene->render(renderer);
    const TexturedQuad* storage = renderer.lastStorage;
    // Setting an equal text must not rebuild the quads, while the move must still reach them.
    label->setText("12");
    label->setPosition(30, 30);
    scene->render(renderer);
    EXPECT_EQ(renderer.lastStorage, storage) << "same quads, refreshed in place";
    EXPECT_EQ(renderer.lastQuads[0].transform.apply({0, 0}), Vec2(22, 24)) << "moved with the node";

    label->setText("9/9");
    EXPECT_EQ(label->getText(), "9/9");
    EXPECT_EQ(label->getContentSize(), Size(24, 12));
    scene->render(renderer);
    ASSERT_EQ(renderer.lastQuads.size(), 3u);
    // '9' is 57, the last glyph of the map: (57 - 47) * 8 = 80.
    EXPECT_EQ(renderer.lastQuads[0].source.origin.x, 80);
    EXPECT_EQ(renderer.lastQuads[1].source.origin.x, 0);

    label->setText("");
    // Drops the calls of the earlier frames, since an empty label must add none; its height stays
    // 12 while its width falls to 0.
    renderer.clear();
    scene->render(renderer);
    EXPECT_EQ(label->getContentSize(), Size(0, 12));
    EXPECT_TRUE(renderer.calls().empty());
}

TEST_F(DigitLabelTest, CharactersOutsideTheMapAreSkippedAndReportedOnce) {
    // '.' (46) lies just before the map, ':' (58) just after it, and 'x' far after.
    RefPtr<DigitLabel> label = makeLabel("1.2:x3");
    EXPECT_EQ(label->getContentSize(), Size(24, 12)) << "only the three digits take room";
    // Repeats all three unknown characters in a second text and draws twice, so the counts below
    // would show a report made per text or per frame.
    label->setText("x.:1x");
    scene->addChild(label);
    scene->render(renderer);
    scene->render(renderer);
    ASSERT_EQ(renderer.lastQuads.size(), 1u);
    EXPECT_EQ(renderer.lastQuads[0].source.origin.x, 16);
    EXPECT_EQ(renderer.lastQuads[0].area.origin.x, 0) << "no gap where characters were skipped";
    for (const char* shown : {"'x'", "'.'", "':'"})
        EXPECT_EQ(reportsOf(std::string("img/digits.png: character ") + shown +
                            " is not in the char map"),
                  1)
            << shown;
}

TEST_F(DigitLabelTest, BrokenCharMapsAreReportedByName) {
    // Two pixels too low for a 12-pixel glyph, so nothing can be drawn. The ragged map holds 11
    // whole glyphs and 2 spare pixels (90 = 11 * 8 + 2), which is reported but still drawn.
    writePng("img/short.png", 88, 10);
    writePng("img/ragged.png", 90, 12);
    struct Case {
        const char* image;
        int glyphWidth;
        int glyphHeight;
        bool created;
        bool draws;
        const char* expected;
    };
    for (const Case& c : {
             Case{"img/none.png", 8, 12, true, false, "img/none.png: image not found"},
             Case{"img/short.png", 8, 12, true, false,
                  "short.png: char map is 10 pixels high, less than the glyph height 12"},
             Case{"img/ragged.png", 8, 12, true, true,
                  "ragged.png: char map width 90 is not a multiple of the glyph width 8"},
             Case{"img/digits.png", 0, 12, false, false,
                  "img/digits.png: glyph width and height must be positive"},
         }) {
        // The map starts at '0' here, so '1' and '2' are glyphs 1 and 2 and end at x = 24, well
        // inside the ragged map.
        RefPtr<DigitLabel> label =
            DigitLabel::create("12", c.image, c.glyphWidth, c.glyphHeight, '0');
        EXPECT_EQ(static_cast<bool>(label), c.created) << c.image;
        EXPECT_TRUE(loggedAbout(c.expected)) << c.expected;
        // A glyph size of zero yields no label at all, so there is nothing more to measure or
        // draw.
        if (!label)
            continue;
        // Two characters of 8 x 12 take 16 x 12 even when the image is missing, so the size comes
        // from the text and the glyph size, not from the picture.
        EXPECT_EQ(label->getContentSize(), Size(16, 12)) << "keeps its room: " << c.image;
        renderer.clear();
        label->draw(renderer, {}, 255);
        EXPECT_EQ(renderer.calls().size(), c.draws ? 1u : 0u) << c.image;
    }
}
