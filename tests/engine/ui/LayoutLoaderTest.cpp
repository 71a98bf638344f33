#include "engine/ui/LayoutLoader.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <typeinfo>

#include "UiTestSupport.h"
#include "engine/scene/Layer.h"
#include "engine/sprite/Sprite.h"
#include "engine/text/DigitLabel.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ContentFixture.h"
#include "tests/engine/input/InputTestSupport.h"

using namespace eng;
using ui_test::findAs;
using ui_test::findByName;

namespace {

// The text is JSON although the tests store it under a .csb name. "group" and both "dup" nodes
// leave out "kind" and so are plain nodes. The two "dup" nodes sit at different depths and differ
// in their tag, which shows which one a search by name finds first.
const char* kShopLayout = R"({
  "kind": "layer", "name": "ShopLayer",
  "children": [
    { "kind": "panel", "name": "panel_main", "size": [960, 540], "color": [0, 0, 0, 128],
      "clip": true, "children": [
        { "kind": "sprite", "name": "bg", "texture": "img/card.png", "z": -1, "visible": false,
          "opacity": 100, "rotation": 90, "color": [10, 20, 30] },
        { "kind": "button", "name": "btn_close", "normal": "img/up.png", "pressed": "img/down.png",
          "position": [900, 500], "tag": 7, "z": 3 },
        { "kind": "scroll", "name": "scrollView_shop", "size": [400, 200],
          "innerSize": [1200, 200], "position": [100, 100], "children": [
            { "kind": "image", "name": "img_card", "texture": "img/card.png", "anchor": [0, 0],
              "position": [240, 0], "touch": true, "swallow": false, "sizeToTexture": true }
          ] },
        { "kind": "progress", "name": "loadingBar_exp", "texture": "img/bar.png", "percent": 40,
          "anchor": [0, 0.5], "scale": [2, 1] },
        { "kind": "text", "name": "text_name", "text": "Robin", "font": "arial", "fontSize": 18,
          "color": [255, 0, 255], "align": "left", "size": [200, 0] },
        { "kind": "digits", "name": "atlasLabel_score", "text": "120",
          "charMap": "img/digits.png", "glyphSize": [8, 12], "firstChar": "/" },
        { "name": "group", "children": [ { "name": "dup", "tag": 1 } ] },
        { "name": "dup", "tag": 2 }
      ] }
  ]
})";

class LayoutLoaderTest : public ContentTest {
  protected:
    void SetUp() override {
        ContentTest::SetUp();
        // Later checks depend on these sizes: the button takes 40 x 20 from its normal picture,
        // the sprite and the image take 100 x 120 from the card, and the digit strip is 88 wide to
        // hold 11 glyphs of width 8.
        writePng("img/up.png", 40, 20);
        writePng("img/down.png", 40, 20);
        writePng("img/card.png", 100, 120);
        writePng("img/bar.png", 50, 10);
        writePng("img/digits.png", 88, 12);
    }

    // Log lines that name the layout file.
    std::vector<std::string> reportsAbout(const std::string& file) const {
        // The log is shared by all loads of a test, so tests that load several layouts give each
        // its own file name to keep the reports apart. The colon ties the match to the end of the
        // name.
        std::vector<std::string> lines;
        for (const auto& line : logLines)
            if (line.find(file + ":") != std::string::npos)
                lines.push_back(line);
        return lines;
    }
};

TEST_F(LayoutLoaderTest, BuildsTheNamedTreeWithItsProperties) {
    writeFile("ShopLayer.csb", kShopLayout);
    RefPtr<Node> root = loadLayout("ShopLayer.csb");
    ASSERT_TRUE(root);
    EXPECT_TRUE(dynamic_cast<Layer*>(root.get()));
    EXPECT_EQ(root->getName(), "ShopLayer");
    EXPECT_EQ(root->getContentSize(), director->getDesignSize());
    EXPECT_EQ(reportsAbout("ShopLayer.csb"), std::vector<std::string>{});

    auto* panel = findAs<Panel>(root.get(), "panel_main");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getBackgroundColor(), (Color4B{0, 0, 0, 128}));
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_FALSE(panel->isTouchEnabled());

    auto* bg = findAs<Sprite>(root.get(), "bg");
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->getContentSize(), Size(100, 120));
    EXPECT_EQ(bg->getLocalZOrder(), -1);
    EXPECT_FALSE(bg->isVisible());
    EXPECT_EQ(bg->getOpacity(), 100);
    EXPECT_EQ(bg->getRotation(), 90.0f);
    EXPECT_EQ(bg->getColor(), (Color3B{10, 20, 30}));

    auto* close = findAs<Button>(root.get(), "btn_close");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->getPosition(), Vec2(900, 500));
    EXPECT_EQ(close->getTag(), 7);
    EXPECT_EQ(close->getLocalZOrder(), 3);
    EXPECT_EQ(close->getContentSize(), Size(40, 20));
    EXPECT_EQ(close->getPressedPicture().getName(), "img/down.png");
    EXPECT_TRUE(close->isTouchEnabled());

    auto* scroll = findAs<ScrollView>(root.get(), "scrollView_shop");
    auto* card = findAs<ImageView>(root.get(), "img_card");
    ASSERT_TRUE(scroll && card);
    EXPECT_EQ(scroll->getContentSize(), Size(400, 200));
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(1200, 200));
    EXPECT_EQ(card->getParent(), scroll->getInnerContainer());
    EXPECT_TRUE(card->isTouchEnabled());
    EXPECT_FALSE(card->isSwallowTouches());
    EXPECT_TRUE(card->isSizeToTexture());
    EXPECT_EQ(card->getContentSize(), Size(100, 120));

    auto* bar = findAs<ProgressBar>(root.get(), "loadingBar_exp");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getPercent(), 40.0f);
    EXPECT_EQ(bar->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_EQ(bar->getScaleX(), 2.0f);
    EXPECT_EQ(bar->getScaleY(), 1.0f);

    auto* name = findAs<TextLabel>(root.get(), "text_name");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->getText(), "Robin");
    EXPECT_EQ(name->getFontSize(), 18.0f);
    EXPECT_EQ(name->getTextColor(), (Color4B{255, 0, 255, 255}));
    EXPECT_EQ(name->getHorizontalAlignment(), TextHAlign::Left);
    EXPECT_EQ(name->getDimensions(), Size(200, 0));

    auto* score = findAs<DigitLabel>(root.get(), "atlasLabel_score");
    ASSERT_TRUE(score);
    EXPECT_EQ(score->getText(), "120");
    EXPECT_EQ(score->getFirstChar(), '/');
    EXPECT_EQ(score->getGlyphCount(), 11);

    // Children keep the file's order: the first "dup" in depth-first order is the nested one.
    ASSERT_TRUE(findByName(root.get(), "dup"));
    EXPECT_EQ(findByName(root.get(), "dup")->getTag(), 1);
    EXPECT_EQ(findByName(root.get(), "ShopLayer"), root.get());
}

TEST_F(LayoutLoaderTest, LoadedWidgetsTakeTouches) {
    writeFile("ShopLayer.csb", kShopLayout);
    RefPtr<Node> root = loadLayout("ShopLayer.csb");
    ASSERT_TRUE(root);
    scene->addChild(root);
    std::vector<std::string> clicks;
    for (const char* name : {"btn_close", "img_card"})
        findAs<Widget>(root.get(), name)->setClickHandler([&](Widget* sender) {
            clicks.push_back(sender->getName());
        });
    input_test::tap({900, 500});
    // The card covers canvas x 340..440, y 100..220: inside the scroll view's window.
    input_test::tap({390, 160});
    EXPECT_EQ(clicks, (std::vector<std::string>{"btn_close", "img_card"}));
}

TEST_F(LayoutLoaderTest, FramesComeFromLoadedAtlases) {
    writePng("ui/atlas.png", 16, 4);
    writeFile("ui/atlas.plist", R"(<plist version="1.0"><dict>
      <key>texture</key><string>atlas.png</string>
      <key>frames</key><dict>
        <key>shoot.png</key><dict><key>x</key><integer>4</integer><key>y</key><integer>0</integer>
          <key>w</key><integer>12</integer><key>h</key><integer>4</integer></dict>
      </dict></dict></plist>)");
    ASSERT_TRUE(SpriteFrameCache::getInstance().addAtlas("ui/atlas.plist"));
    writeFile("Hud.csb", R"({ "children": [
        { "kind": "button", "name": "btn_shoot", "normal": "shoot.png", "frames": true },
        { "kind": "image", "name": "img_shoot", "texture": "shoot.png", "frames": true } ] })");
    RefPtr<Node> root = loadLayout("Hud.csb");
    ASSERT_TRUE(root);
    auto* button = findAs<Button>(root.get(), "btn_shoot");
    auto* image = findAs<ImageView>(root.get(), "img_shoot");
    ASSERT_TRUE(button && image);
    EXPECT_EQ(button->getNormalPicture().getSourceRect(), Rect(4, 0, 12, 4));
    EXPECT_EQ(image->getPicture().getSourceRect(), Rect(4, 0, 12, 4));
    EXPECT_EQ(reportsAbout("Hud.csb"), std::vector<std::string>{});
}

TEST_F(LayoutLoaderTest, TheDocumentedExampleLoadsCleanly) {
    std::ifstream doc(std::string(VANTOREL_TEST_DATA_DIR) + "/../../docs/formats/ui-layout.md");
    ASSERT_TRUE(doc) << "the format notes moved";
    std::string text((std::istreambuf_iterator<char>(doc)), std::istreambuf_iterator<char>());
    std::size_t start = text.find("```json\n");
    ASSERT_NE(start, std::string::npos);
    start += 8;
    std::string example = text.substr(start, text.find("```", start) - start);

    for (const char* picture : {"img/bg.png", "img/board.png", "img/go.png", "img/go_down.png",
                                "img/exp.png", "img/card.png"})
        writePng(picture, 20, 10);
    writePng("img/digits.png", 176, 24);
    writePng("ui/hud.png", 40, 10);
    writeFile("ui/hud.plist", R"(<plist version="1.0"><dict>
      <key>texture</key><string>hud.png</string>
      <key>frames</key><dict>
        <key>shoot.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>
          <key>w</key><integer>20</integer><key>h</key><integer>10</integer></dict>
        <key>shoot_down.png</key><dict><key>x</key><integer>20</integer><key>y</key><integer>0</integer>
          <key>w</key><integer>20</integer><key>h</key><integer>10</integer></dict>
      </dict></dict></plist>)");
    ASSERT_TRUE(SpriteFrameCache::getInstance().addAtlas("ui/hud.plist"));
    writeFile("Demo.csb", example);

    RefPtr<Node> root = loadLayout("Demo.csb");
    ASSERT_TRUE(root);
    EXPECT_EQ(reportsAbout("Demo.csb"), std::vector<std::string>{});
    EXPECT_TRUE(findAs<Button>(root.get(), "btn_pause_continue"));
    EXPECT_TRUE(findAs<Button>(root.get(), "btn_shoot"));
    EXPECT_TRUE(findAs<ImageView>(root.get(), "img_card"));
}

TEST_F(LayoutLoaderTest, UnreadableFilesAreReportedAndYieldNothing) {
    // The builder recurses per level of children, so nesting is bounded before it runs.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "{\"children\":[";
    struct Case {
        const char* file;
        const char* text;  // null: no such file
        const char* expected;
    };
    const Case cases[] = {
        {"Gone.csb", nullptr, "Gone.csb: layout file not found"},
        {"Broken.csb", "{\n  \"kind\": \"node\",\n  \"name\" \"x\"\n}",
         "Broken.csb:3:10: Missing a colon"},
        {"Cut.csb", "{ \"children\": [ {\"name\": \"a\"}, ", "Cut.csb:1:32: "},
        {"Empty.csb", "", "Empty.csb:1:1: The document is empty"},
        {"List.csb", "[ {\"name\": \"a\"} ]", "List.csb: a layout is one JSON object"},
        {"Deep.csb", deep.c_str(), "Deep.csb:1:833: nested deeper than 128 levels"},
    };
    for (const Case& c : cases) {
        if (c.text)
            writeFile(c.file, c.text);
        EXPECT_FALSE(loadLayout(c.file)) << c.file;
        std::vector<std::string> reports = reportsAbout(c.file);
        ASSERT_EQ(reports.size(), 1u) << c.file;
        EXPECT_NE(reports[0].find(c.expected), std::string::npos) << reports[0];
        // A file that is there is named by its full path, as every other reader names it.
        if (c.text) {
            EXPECT_NE(reports[0].find((root / c.file).string() + ":"), std::string::npos)
                << reports[0];
        }
    }
}

TEST_F(LayoutLoaderTest, BadNodesAreReportedOnceAndTheRestIsBuilt) {
    using Check = std::function<void(Node * root)>;
    struct Case {
        const char* what;
        const char* child;  // the one child of a root named "root"
        const char* expected;
        Check check;
    };
    const Case cases[] = {
        {"unknown kind", R"({ "kind": "slider", "name": "s", "texture": "x.png", "position": [5, 6],
                              "touch": true, "color": [1, 2, 3, 4],
                              "children": [ { "kind": "button", "name": "b", "normal": "img/up.png" } ] })",
         R"(node "root/s": unknown kind "slider"; built as a plain node)",
         [](Node* root) {
             Node* s = findByName(root, "s");
             ASSERT_TRUE(s);
             EXPECT_EQ(typeid(*s), typeid(Node));
             EXPECT_EQ(s->getPosition(), Vec2(5, 6));
             EXPECT_TRUE(findAs<Button>(root, "b")) << "its children are built";
         }},
        {"a kind that is no string", R"({ "kind": 3, "name": "k" })",
         R"(node "root/k": "kind" must be a string; built as a plain node)",
         [](Node* root) {
             const Node& built = *findByName(root, "k");
             EXPECT_EQ(typeid(built), typeid(Node));
         }},
        {"unknown key",
         R"({ "kind": "button", "name": "b", "normal": "img/up.png", "onClick": 1 })",
         R"(node "root/b": unknown key "onClick" for a button; left out)",
         [](Node* root) {
             auto* b = findAs<Button>(root, "b");
             ASSERT_TRUE(b);
             EXPECT_EQ(b->getContentSize(), Size(40, 20));
         }},
        {"wrong type", R"({ "kind": "image", "name": "i", "position": "10, 10", "tag": 3 })",
         R"(node "root/i": "position" must be a pair of numbers)",
         [](Node* root) {
             auto* i = findAs<ImageView>(root, "i");
             ASSERT_TRUE(i);
             EXPECT_EQ(i->getPosition(), Vec2(0, 0));
             EXPECT_EQ(i->getTag(), 3) << "the other keys still apply";
         }},
        {"touch on a sprite", R"({ "kind": "sprite", "name": "p", "touch": true })",
         R"(node "root/p": "touch" applies only to widgets)",
         [](Node* root) { EXPECT_TRUE(findAs<Sprite>(root, "p")); }},
        {"size on digits",
         R"({ "kind": "digits", "name": "d", "charMap": "img/digits.png", "glyphSize": [8, 12],
              "size": [50, 50] })",
         R"(node "root/d": "size" does not apply to digits)",
         [](Node* root) {
             auto* d = findAs<DigitLabel>(root, "d");
             ASSERT_TRUE(d);
             EXPECT_EQ(d->getContentSize(), Size(0, 12));
         }},
        {"digits without a char map", R"({ "kind": "digits", "name": "d", "text": "12" })",
         R"(node "root/d": digits need "charMap" and "glyphSize"; built as a plain node)",
         [](Node* root) {
             Node* d = findByName(root, "d");
             ASSERT_TRUE(d);
             EXPECT_EQ(typeid(*d), typeid(Node));
         }},
        {"a glyph size beyond any picture",  // 4e10 used to reach an int conversion
         R"({ "kind": "digits", "name": "d", "charMap": "img/digits.png", "glyphSize": [4e10, 12] })",
         R"(node "root/d": "glyphSize" must be two whole numbers [width, height] from 1 to 4096)",
         [](Node* root) {
             Node* d = findByName(root, "d");
             ASSERT_TRUE(d);
             EXPECT_EQ(typeid(*d), typeid(Node));
         }},
        {"a tint with alpha", R"({ "kind": "image", "name": "i", "color": [1, 2, 3, 4] })",
         R"(node "root/i": "color" must be [r, g, b])",
         [](Node* root) { EXPECT_EQ(findByName(root, "i")->getColor(), colors::White); }},
        {"a missing picture", R"({ "kind": "image", "name": "i", "texture": "img/none.png" })",
         R"(node "root/i": picture "img/none.png" did not load)",
         [](Node* root) { EXPECT_TRUE(findAs<ImageView>(root, "i")); }},
        {"an unnamed node", R"({ "kind": "panel", "clip": "yes" })",
         R"(node "root/#0": "clip" must be true or false)",
         [](Node* root) { ASSERT_EQ(root->getChildrenCount(), 1u); }},
        {"a child that is no object", R"(42)", R"(node "root": child #0 is not an object)",
         [](Node* root) { EXPECT_EQ(root->getChildrenCount(), 0u); }},
    };
    int index = 0;
    for (const Case& c : cases) {
        std::string file = "Case" + std::to_string(index++) + ".csb";
        writeFile(file, std::string(R"({ "name": "root", "children": [ )") + c.child + " ] }");
        RefPtr<Node> root = loadLayout(file);
        ASSERT_TRUE(root) << c.what;
        std::vector<std::string> reports = reportsAbout(file);
        ASSERT_EQ(reports.size(), 1u) << c.what;
        EXPECT_NE(reports[0].find(c.expected), std::string::npos) << c.what << ": " << reports[0];
        c.check(root.get());
    }
}

}  // namespace
