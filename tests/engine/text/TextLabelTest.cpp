/*
 * Checks when a label renders its text, how it breaks and aligns lines and how large it says it
 * is. A fake rasterizer stands in for the fonts: its sizes are plain arithmetic and its lines are
 * solid blocks, so layouts can be written down as exact numbers and found again in the texture.
 * Its render counter shows when a texture was rebuilt. Setters change the label, a frame or
 * getTexture() brings the texture up to date, and the recorder shows the quad that was drawn.
 */
#include "engine/text/TextLabel.h"

#include "TextTestSupport.h"
#include "engine/render/RecordingRenderer.h"

using namespace eng;
using text_test::alphaAt;
using text_test::CountingRasterizer;

namespace {

// Labels over the fake monospaced font: a code point at size 20 is 10 wide and 20 high.
class TextLabelTest : public ContentTest {
  protected:
    void SetUp() override {
        ContentTest::SetUp();
        setFontRasterizer(fake);
    }
    void TearDown() override {
        // The rasterizer is global, so the fake must not stay installed after the test.
        setFontRasterizer(nullptr);
        ContentTest::TearDown();
    }

    std::vector<std::string> lineTexts(const TextLabel& label) const {
        std::vector<std::string> out;
        // Gives the lines as the label broke them, before any drawing, so wrapping can be compared
        // as plain strings.
        for (const TextLine& line : label.getLayout().lines)
            out.push_back(line.text);
        return out;
    }

    std::shared_ptr<CountingRasterizer> fake = std::make_shared<CountingRasterizer>();
    RecordingRenderer renderer;
};

}  // namespace

TEST_F(TextLabelTest, RendersOnlyWhenSomethingDrawnChanges) {
    RefPtr<TextLabel> label = TextLabel::create("Score", "arial", 20);
    scene->addChild(label);
    EXPECT_EQ(fake->renders, 0) << "rendering waits for the first draw";

    for (int frame = 0; frame < 3; ++frame)
        scene->render(renderer);
    // The text is a single line, so one rebuild of the texture counts as one render.
    EXPECT_EQ(fake->renders, 1);
    Texture* first = label->getTexture();
    ASSERT_TRUE(first);
    for (const auto& call : renderer.calls())
        EXPECT_EQ(call.texture, first) << "the same texture every frame";

    // Setting what is already there, and tinting the node, keep the texture.
    label->setText("Score");
    label->setFontName("arial");
    label->setFontSize(20);
    label->setTextColor(Color4B{});
    label->setColor({255, 0, 0});
    label->setOpacity(100);
    scene->render(renderer);
    EXPECT_EQ(fake->renders, 1);
    EXPECT_EQ(label->getTexture(), first);
    // Tint and opacity travel in the colour of the quad, not in the pixels, which is why they need
    // no new render.
    EXPECT_EQ(renderer.calls().back().color, (Color4B{255, 0, 0, 100}));

    // Several changes before a frame render once, with the last text.
    label->setText("Score 1");
    label->setText("Score 2");
    scene->render(renderer);
    EXPECT_EQ(fake->renders, 2);
    EXPECT_EQ(fake->lastRendered, "Score 2");

    struct Change {
        const char* what;
        std::function<void(TextLabel&)> apply;
    };
    // The changes pile up on the same label, so each one is measured against the count taken just
    // before it. The fake ignores the font name, so a new name must cause a render although the
    // picture comes out the same.
    for (const Change& change : {
             Change{"font size", [](TextLabel& l) { l.setFontSize(30); }},
             Change{"font name", [](TextLabel& l) { l.setFontName("fonts/round.ttf"); }},
             Change{"text colour",
                    [](TextLabel& l) {
                        l.setTextColor({0, 0, 0, 255});
                    }},
         }) {
        int before = fake->renders;
        change.apply(*label);
        scene->render(renderer);
        // A second frame shows that the change is used up by the first one and does not render
        // again.
        scene->render(renderer);
        EXPECT_EQ(fake->renders, before + 1) << change.what;
    }
    EXPECT_EQ(label->getTexture()->getImage().pixels[0], 0) << "drawn in the new colour";
}

TEST_F(TextLabelTest, ContentSizeFollowsTheTextAtOnceAndTheQuadCoversIt) {
    RefPtr<TextLabel> label = TextLabel::create("abc", "arial", 20);
    // Three code points of 20 / 2 = 10 each make 30, and one line is 20 high.
    EXPECT_EQ(label->getContentSize(), Size(30, 20));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    label->setText("abcdef");
    EXPECT_EQ(label->getContentSize(), Size(60, 20)) << "known before any draw";
    label->setText("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    // Empty text has no pixels to show, so there is no texture rather than one of size zero.
    EXPECT_FALSE(label->getTexture());

    label->setText("two\nlines!");
    // The fake would measure the whole string as ten code points, 100 x 20. The label has to split
    // it first: "lines!" is 60 wide and two lines are 40 high.
    EXPECT_EQ(label->getContentSize(), Size(60, 40)) << "widest line by both heights";
    label->setPosition(100, 100);
    scene->addChild(label);
    scene->render(renderer);
    ASSERT_EQ(renderer.calls().size(), 1u);
    const auto& call = renderer.calls()[0];
    EXPECT_EQ(call.kind, RecordingRenderer::Kind::Quad);
    EXPECT_EQ(call.firstQuad.source, Rect(0, 0, 60, 40));
    EXPECT_EQ(call.firstQuad.area, Rect(0, 0, 60, 40));
    // (100, 100) less half of 60 x 40 gives (70, 80).
    EXPECT_EQ(call.firstQuad.transform.apply({0, 0}), Vec2(70, 80)) << "centred on its position";
}

TEST_F(TextLabelTest, LinesAlignInsideTheTextAndTheTextInsideItsBox) {
    struct Case {
        TextHAlign h;
        TextVAlign v;
        int shortLineLeft;  // where "ab" starts in the 40-wide texture above "abcd"
        Vec2 areaOrigin;    // the 40 x 40 text inside a 100 x 60 box
    };
    // The short line is 20 wide in a 40-wide text, so it starts at 0, (40 - 20) / 2 = 10 or 20. In
    // the box the free room is 60 x 20, and y grows upwards: top alignment puts the text at y =
    // 20, bottom alignment at 0.
    for (const Case& c : {
             Case{TextHAlign::Left, TextVAlign::Top, 0, {0, 20}},
             Case{TextHAlign::Center, TextVAlign::Center, 10, {30, 10}},
             Case{TextHAlign::Right, TextVAlign::Bottom, 20, {60, 0}},
         }) {
        RefPtr<TextLabel> label = TextLabel::create("ab\nabcd", "arial", 20);
        label->setDimensions({100, 60});
        label->setHorizontalAlignment(c.h);
        label->setVerticalAlignment(c.v);
        EXPECT_EQ(label->getContentSize(), Size(100, 60));

        const Image& image = label->getTexture()->getImage();
        // The texture is as wide as the text, not as the 100-wide box; the box shifts the quad
        // instead.
        ASSERT_EQ(image.width, 40);
        // Row 5 crosses the first line, which fills rows 0 to 19, and row 25 below crosses the
        // second. Alpha must be set exactly under the 20 pixels of "ab".
        for (int x = 0; x < 40; ++x)
            EXPECT_EQ(alphaAt(image, x, 5) != 0, x >= c.shortLineLeft && x < c.shortLineLeft + 20)
                << "first line, x = " << x << ", left = " << c.shortLineLeft;
        EXPECT_NE(alphaAt(image, 0, 25), 0) << "the long line fills its row";

        renderer.clear();
        label->draw(renderer, {}, 255);
        ASSERT_EQ(renderer.calls().size(), 1u);
        EXPECT_EQ(renderer.calls()[0].firstQuad.area, Rect(c.areaOrigin, Size(40, 40)));
    }
}

TEST_F(TextLabelTest, BoxWidthWrapsAtSpacesThenBetweenCharacters) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // A character is 10 wide, so "aa bb" fits a width of 50 exactly and "cc" moves down; a width
    // of 0 turns wrapping off. A word too long for a line starts on a line of its own, and its
    // rest "gh" does not take in " b", since "gh b" would need 40 of 30.
    for (const Case& c : {
             Case{"aa bb cc", 50, {"aa bb", "cc"}},
             Case{"aa bb cc", 0, {"aa bb cc"}},
             Case{"abcdefgh", 30, {"abc", "def", "gh"}},
             Case{"a abcdefgh b", 30, {"a", "abc", "def", "gh", "b"}},
             Case{"x\n\ny", 100, {"x", "", "y"}},
             // Chinese has no spaces: it wraps between characters, never inside one.
             Case{"你好世界", 20, {"你好", "世界"}},
             // Narrower than one character still shows every character.
             Case{"abc", 5, {"a", "b", "c"}},
             Case{"你好", 5, {"你", "好"}},
         }) {
        RefPtr<TextLabel> label = TextLabel::create(c.text, "arial", 20);
        label->setDimensions({c.width, 0});
        EXPECT_EQ(lineTexts(*label), c.lines) << c.text << " in " << c.width;
        // Empty lines count as well: "x\n\ny" makes three lines and is 60 high.
        float height = 20.0f * static_cast<float>(c.lines.size());
        EXPECT_EQ(label->getContentSize().height, height) << "a zero box height grows with text";
    }
}

TEST_F(TextLabelTest, WithoutARasterizerLabelsAreEmptyAndSaySoOnce) {
    setFontRasterizer(nullptr);
    RefPtr<TextLabel> label = TextLabel::create("Score", "arial", 20);
    // Both labels use the same font, so the two of them together must leave one report.
    RefPtr<TextLabel> other = TextLabel::create("Lives", "arial", 20);
    scene->addChild(label);
    scene->addChild(other);
    scene->render(renderer);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    EXPECT_TRUE(renderer.calls().empty());
    int reports = 0;
    for (const auto& line : logLines)
        reports += line.find("arial: no font rasterizer is installed") != std::string::npos;
    EXPECT_EQ(reports, 1);

    // A rasterizer installed later is picked up at the next draw.
    setFontRasterizer(fake);
    scene->render(renderer);
    EXPECT_EQ(label->getContentSize(), Size(50, 20));
    // The first frame recorded nothing, so these are the quads of the second frame, one per label.
    EXPECT_EQ(renderer.calls().size(), 2u);
}
