#include <cmath>

#include "engine/render/RecordingRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ProgressBar.h"
#include "tests/engine/ContentFixture.h"

using namespace eng;
using Kind = RecordingRenderer::Kind;

namespace {

// One frame "bar.png" trimmed from a 20 x 4 picture: 10 pixels at offset 5.
const char* kAtlas = R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
  <key>texture</key><string>atlas.png</string>
  <key>frames</key><dict>
    <key>bar.png</key><dict><key>x</key><integer>2</integer><key>y</key><integer>0</integer>
      <key>w</key><integer>10</integer><key>h</key><integer>4</integer>
      <key>offsetX</key><integer>5</integer><key>sourceW</key><integer>20</integer>
      <key>sourceH</key><integer>4</integer></dict>
  </dict>
</dict></plist>)";

class PictureWidgetsTest : public ContentTest {
  protected:
    // Uses a new renderer each time, so the list holds one frame and nothing from an earlier draw.
    // It is returned by value because the renderer that recorded it ends with this method.
    std::vector<RecordingRenderer::Call> draw() {
        RecordingRenderer renderer;
        scene->render(renderer);
        return renderer.calls();
    }
};

TEST_F(PictureWidgetsTest, ImageViewSizesItselfToItsTextureOnlyWhenAsked) {
    writePng("img/a.png", 30, 10);
    writePng("img/b.png", 8, 8);
    RefPtr<ImageView> image = ImageView::create("img/a.png");
    scene->addChild(image);
    EXPECT_EQ(image->getContentSize(), Size(30, 10)) << "a view with no size takes its first";

    // A size set by hand outlives a change of picture: b.png is 8 x 8, yet the view stays 60 x 20
    // and the source rectangle covers the whole new picture.
    image->setContentSize({60, 20});
    image->loadTexture("img/b.png");
    EXPECT_EQ(image->getContentSize(), Size(60, 20));
    auto calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].firstQuad.source, Rect(0, 0, 8, 8));
    EXPECT_EQ(calls[0].firstQuad.area, Rect(0, 0, 60, 20)) << "stretched over the view";

    // The switch applies to the picture already loaded, so the size goes from 60 x 20 to 8 x 8
    // before another load happens.
    image->setSizeToTexture(true);
    EXPECT_EQ(image->getContentSize(), Size(8, 8)) << "at once";
    image->loadTexture("img/a.png");
    EXPECT_EQ(image->getContentSize(), Size(30, 10)) << "and with every new picture";
}

TEST_F(PictureWidgetsTest, ProgressBarCropsItsPictureFromTheLeft) {
    writePng("img/bar.png", 100, 10);
    RefPtr<ProgressBar> bar = ProgressBar::create("img/bar.png");
    bar->setAnchorPoint({0, 0});
    scene->addChild(bar);
    EXPECT_EQ(bar->getContentSize(), Size(100, 10));

    struct Case {
        float set, percent, drawnWidth;  // drawnWidth 0: nothing drawn
    };
    // Values outside 0..100 are clamped and read back clamped: 150 gives 100 and -10 gives 0. NaN
    // has its own case because it compares false with every number, so a plain min and max clamp
    // can let it through; here it must count as 0.
    for (Case c : {Case{25, 25, 25}, Case{12.5f, 12.5f, 12.5f}, Case{100, 100, 100},
                   Case{150, 100, 100}, Case{0, 0, 0}, Case{-10, 0, 0}, Case{NAN, 0, 0}}) {
        bar->setPercent(c.set);
        EXPECT_EQ(bar->getPercent(), c.percent) << c.set;
        auto calls = draw();
        // An empty bar must record no call at all; a quad of zero width would fail here.
        if (c.drawnWidth == 0) {
            EXPECT_TRUE(calls.empty()) << c.set;
            continue;
        }
        ASSERT_EQ(calls.size(), 1u) << c.set;
        EXPECT_EQ(calls[0].firstQuad.source, Rect(0, 0, c.drawnWidth, 10)) << c.set;
        EXPECT_EQ(calls[0].firstQuad.area, Rect(0, 0, c.drawnWidth, 10)) << c.set;
    }

    // Stretched to twice its width, half the bar shows half the picture over half the bar.
    bar->setContentSize({200, 10});
    // Source and area are cropped in their own units: half of the 100 pixel picture is 50, half of
    // the 200 wide bar is 100.
    bar->setPercent(50);
    auto calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].firstQuad.source, Rect(0, 0, 50, 10));
    EXPECT_EQ(calls[0].firstQuad.area, Rect(0, 0, 100, 10));
}

TEST_F(PictureWidgetsTest, ProgressBarCropsTrimmedFramesInTheirUntrimmedSpace) {
    writePng("ui/atlas.png", 16, 4);
    writeFile("ui/atlas.plist", kAtlas);
    ASSERT_TRUE(SpriteFrameCache::getInstance().addAtlas("ui/atlas.plist"));
    RefPtr<ProgressBar> bar = ProgressBar::create("bar.png", TextureSource::Frame);
    scene->addChild(bar);
    // The size comes from the frame's sourceW and sourceH, not from the 10 pixels left after
    // trimming.
    EXPECT_EQ(bar->getContentSize(), Size(20, 4));

    // The trimmed pixels lie over x 5..15 of the bar.
    struct Case {
        float percent;
        Rect source, area;
        bool drawn;
    };
    // The crop is made at percent of the full 20 and then cut with the pixels at 5..15. At 50 the
    // cut is at x 10, leaving 5..10: five pixels from atlas x 2. At 20 the cut is at x 4, before
    // the first pixel, so nothing is drawn.
    for (Case c : {Case{100, {2, 0, 10, 4}, {5, 0, 10, 4}, true},
                   Case{50, {2, 0, 5, 4}, {5, 0, 5, 4}, true}, Case{20, {}, {}, false}}) {
        bar->setPercent(c.percent);
        auto calls = draw();
        ASSERT_EQ(calls.size(), c.drawn ? 1u : 0u) << c.percent;
        if (c.drawn) {
            EXPECT_EQ(calls[0].firstQuad.source, c.source) << c.percent;
            EXPECT_EQ(calls[0].firstQuad.area, c.area) << c.percent;
        }
    }
}

TEST_F(PictureWidgetsTest, WidgetsDrawWithTheirOpacityTintAndVisibility) {
    writePng("img/a.png", 10, 10);
    RefPtr<Node> parent = Node::create();
    parent->setOpacity(128);
    scene->addChild(parent);

    RefPtr<Panel> panel = Panel::create({50, 50});
    panel->setBackgroundColor({10, 20, 30, 200});
    RefPtr<Button> button = Button::create("img/a.png");
    RefPtr<ImageView> image = ImageView::create("img/a.png");
    RefPtr<ProgressBar> bar = ProgressBar::create("img/a.png");
    for (Node* node :
         std::initializer_list<Node*>{panel.get(), button.get(), image.get(), bar.get()}) {
        node->setColor({255, 0, 0});
        parent->addChild(node);
    }
    auto calls = draw();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, Kind::FillRect);
    EXPECT_EQ(calls[0].color, (Color4B{10, 20, 30, 100})) << "200 under an opacity of 128";
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(calls[i].kind, Kind::Quad) << i;
        EXPECT_EQ(calls[i].color, (Color4B{255, 0, 0, 128})) << i;
    }

    for (Node* node :
         std::initializer_list<Node*>{panel.get(), button.get(), image.get(), bar.get()})
        node->setVisible(false);
    EXPECT_TRUE(draw().empty());
}

TEST_F(PictureWidgetsTest, ClippingPanelsClipTheirChildrenOnTheCanvas) {
    writePng("img/a.png", 10, 10);
    RefPtr<Node> parent = Node::create();
    parent->setScale(2);
    scene->addChild(parent);
    RefPtr<Panel> panel = Panel::create({100, 50});
    panel->setPosition(10, 20);
    parent->addChild(panel);
    panel->addChild(ImageView::create("img/a.png"));

    auto calls = draw();
    ASSERT_EQ(calls.size(), 1u) << "no background and no clipping: just the child";

    panel->setClippingEnabled(true);
    calls = draw();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, Kind::PushClip);
    // The clip is in canvas units, so the parent's scale of 2 doubles both position and size: (10,
    // 20) becomes (20, 40) and 100 x 50 becomes 200 x 100.
    EXPECT_EQ(calls[0].clip, Rect(20, 40, 200, 100));
    EXPECT_EQ(calls[1].kind, Kind::Quad);
    EXPECT_EQ(calls[2].kind, Kind::PopClip);
}

}  // namespace
