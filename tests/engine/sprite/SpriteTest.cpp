#include "engine/sprite/Sprite.h"

#include <fstream>
#include <iterator>

#include "engine/render/RecordingRenderer.h"
#include "engine/sprite/SpriteBatch.h"
#include "tests/engine/ContentFixture.h"

using namespace eng;

namespace {
// Two 8 x 4 frames side by side fill a 16 x 4 texture. right.png is a trimmed picture: its 8
// pixels sit 1 pixel in from the left of a 10 x 4 original.
// BrokenAtlasesAreReportedWithTheFileName edits this text by searching for an exact piece of it,
// so changes to its layout can break that test.
const char* kAtlas = R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
  <key>texture</key><string>atlas.png</string>
  <key>frames</key><dict>
    <key>left.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>
      <key>w</key><integer>8</integer><key>h</key><integer>4</integer></dict>
    <key>right.png</key><dict><key>x</key><integer>8</integer><key>y</key><integer>0</integer>
      <key>w</key><integer>8</integer><key>h</key><integer>4</integer>
      <key>offsetX</key><integer>1</integer><key>sourceW</key><integer>10</integer><key>sourceH</key><integer>4</integer></dict>
  </dict>
</dict></plist>)";
}  // namespace

using SpriteTest = ContentTest;

TEST_F(SpriteTest, TexturesAreCachedByFullPathAndKnowTheirSize) {
    writePng("img/xue.png", 12, 6);
    FileUtils::getInstance().setSearchPaths({"img"});
    RefPtr<Texture> byFolder = TextureCache::getInstance().getTexture("img/xue.png");
    RefPtr<Texture> bySearchPath = TextureCache::getInstance().getTexture("xue.png");
    ASSERT_TRUE(byFolder);
    // Comparing pointers shows that both spellings led to one cached texture, not to two equal
    // copies.
    EXPECT_EQ(byFolder.get(), bySearchPath.get());
    EXPECT_EQ(byFolder->getContentSize(), Size(12, 6));
    // Pixel (3, 2) keeps its values through decoding.
    const auto& pixels = byFolder->getImage().pixels;
    // Pixels are stored row by row with 4 bytes each, so pixel (3, 2) of a picture 12 wide starts
    // at byte (24 + 3) * 4 = 108. The test picture holds x in the first byte and y in the second.
    EXPECT_EQ(pixels[(2 * 12 + 3) * 4 + 0], 3);
    EXPECT_EQ(pixels[(2 * 12 + 3) * 4 + 1], 2);
}

// A file that exists but can't be read as a PNG and a file that isn't there get different
// messages, and in both cases create returns null.
TEST_F(SpriteTest, BrokenPicturesAreReportedByNameAndYieldNothing) {
    writeFile("img/fake.png", "this is not a png");
    EXPECT_FALSE(Sprite::create("img/fake.png"));
    EXPECT_TRUE(loggedAbout("fake.png: not a readable PNG"));
    EXPECT_FALSE(Sprite::create("img/missing.png"));
    EXPECT_TRUE(loggedAbout("img/missing.png: image not found"));
}

TEST_F(SpriteTest, PicturesAreDecodedWhenFirstDrawnAndABadBodyIsReportedThen) {
    // A picture's size comes from its header; its pixels wait until someone asks for them.
    const std::string whole = writePng("img/good.png", 12, 6);
    std::string bytes;
    {
        std::ifstream in(whole, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The chunks stand as they were, so the header and the file's shape pass; the compressed
    // pixels inside the first data chunk do not. (A file cut short is refused at once.)
    std::string spoiled = bytes;
    // Skips the 8-byte signature, the 25-byte IHDR chunk (length 4, type 4, data 13, CRC 4) and
    // the next chunk's length and type, then inverts bytes 41 to 44. The size check keeps the loop
    // inside a shorter file.
    for (std::size_t i = 8 + 25 + 8; i < 8 + 25 + 8 + 4 && i < spoiled.size(); ++i)
        spoiled[i] = static_cast<char>(~spoiled[i]);
    writeFile("img/cut.png", spoiled);
    RefPtr<Texture> good = TextureCache::getInstance().getTexture("img/good.png");
    RefPtr<Texture> cut = TextureCache::getInstance().getTexture("img/cut.png");
    ASSERT_TRUE(good && cut);
    EXPECT_FALSE(good->isDecoded());
    EXPECT_EQ(cut->getContentSize(), Size(12, 6));
    EXPECT_TRUE(logLines.empty()) << "nothing is decoded yet";

    // getImage is what triggers the decoding; loading the texture and asking for its size did not.
    EXPECT_EQ(good->getImage().pixels[(2 * 12 + 3) * 4 + 0], 3);
    EXPECT_TRUE(good->isDecoded());
    EXPECT_EQ(cut->getImage().pixels.size(), 12u * 6u * 4u) << "blank pixels of its size";
    EXPECT_EQ(cut->getImage().pixels[0], 0);
    EXPECT_TRUE(loggedAbout("cut.png: not a readable PNG"));
    // getImage was called twice on the spoiled texture, so a single log line shows that the
    // failure is remembered.
    EXPECT_EQ(logLines.size(), 1u) << "reported once";
}

TEST_F(SpriteTest, AtlasFramesAreFoundByName) {
    writePng("ui/atlas.png", 16, 4);
    writeFile("ui/atlas.plist", kAtlas);
    FileUtils::getInstance().setSearchPaths({"ui"});
    ASSERT_TRUE(SpriteFrameCache::getInstance().addAtlas("atlas.plist"));

    RefPtr<Sprite> right = Sprite::createWithFrameName("right.png");
    ASSERT_TRUE(right);
    EXPECT_EQ(right->getTextureRect(), Rect(8, 0, 8, 4));
    EXPECT_EQ(right->getContentSize(), Size(10, 4)) << "the untrimmed size";
    EXPECT_EQ(right->getAnchorPoint(), Vec2(0.5f, 0.5f));

    RecordingRenderer renderer;
    right->setPosition(100, 100);
    scene->addChild(right);
    scene->render(renderer);
    ASSERT_EQ(renderer.calls().size(), 1u);
    const TexturedQuad& quad = renderer.calls()[0].firstQuad;
    EXPECT_EQ(quad.area, Rect(1, 0, 8, 4)) << "the trimmed picture sits at its offset";
    // The anchor is half of the untrimmed 10 x 4 size, that is (5, 2), so the origin lands at (100
    // - 5, 100 - 2). Using the trimmed width of 8 would give 96 instead of 95.
    EXPECT_EQ(quad.transform.apply({0, 0}), Vec2(95, 98));

    EXPECT_FALSE(Sprite::createWithFrameName("nowhere.png"));
    EXPECT_TRUE(loggedAbout("nowhere.png: no loaded atlas has this frame"));
}

TEST_F(SpriteTest, BrokenAtlasesAreReportedWithTheFileName) {
    // The texture named by no_frames.plist exists, so the missing frames are the one thing wrong
    // with that atlas.
    writePng("ui/atlas.png", 16, 4);
    struct Case {
        const char* file;
        std::string text;
        const char* expected;
    };
    for (const Case& c : {
             Case{"bad_xml.plist", "<plist><dict>\n<key>frames</dict>", "bad_xml.plist:2:"},
             Case{"no_frames.plist",
                  "<plist><dict><key>texture</key><string>atlas.png</string></dict></plist>",
                  "no_frames.plist: atlas needs"},
             Case{"no_texture.plist",
                  "<plist><dict><key>texture</key><string>gone.png</string><key>frames</key><dict/"
                  "></dict></plist>",
                  "no_texture.plist: atlas texture \"gone.png\""},
         }) {
        writeFile(std::string("ui/") + c.file, c.text);
        EXPECT_FALSE(SpriteFrameCache::getInstance().addAtlas(std::string("ui/") + c.file))
            << c.file;
        EXPECT_TRUE(loggedAbout(c.expected)) << c.expected;
    }
    // A frame outside its texture is skipped; the rest of the atlas loads.
    std::string outside = kAtlas;
    // The first match is right.png's x, as left.png starts at 0. Replacing the 20 characters of
    // its integer element moves the frame to x = 9, so it ends at 9 + 8 = 17, past the texture's
    // width of 16.
    outside.replace(outside.find("<integer>8</integer><key>y</key>"), 20, "<integer>9</integer>");
    writeFile("ui/outside.plist", outside);
    EXPECT_TRUE(SpriteFrameCache::getInstance().addAtlas("ui/outside.plist"));
    EXPECT_TRUE(loggedAbout("frame \"right.png\" lies outside"));
    EXPECT_TRUE(SpriteFrameCache::getInstance().hasFrame("left.png"));
    EXPECT_FALSE(SpriteFrameCache::getInstance().hasFrame("right.png"));
}

TEST_F(SpriteTest, BatchDrawsItsSpritesInOneCallAndGrows) {
    writePng("img/food.png", 4, 4);
    writePng("img/other.png", 4, 4);
    RefPtr<SpriteBatch> batch = SpriteBatch::create("img/food.png", 2);
    ASSERT_TRUE(batch);
    scene->addChild(batch);
    for (int i = 0; i < 5; ++i) {
        // Each pellet uses the batch's own texture, which is what lets them share one draw call.
        RefPtr<Sprite> pellet = Sprite::createWithTexture(batch->getTexture());
        pellet->setPosition(static_cast<float>(i * 10), 0);
        batch->addChild(pellet);
    }
    // A hidden sprite adds no quad: five pellets give a count of 4, still more than the initial
    // capacity of 2.
    batch->getChildren()[2]->setVisible(false);

    RecordingRenderer renderer;
    scene->render(renderer);
    ASSERT_EQ(renderer.calls().size(), 1u);
    EXPECT_EQ(renderer.calls()[0].kind, RecordingRenderer::Kind::Quads);
    EXPECT_EQ(renderer.calls()[0].quadCount, 4u);
    EXPECT_GE(batch->getCapacity(), 4u) << "grew past its initial capacity of 2";

    // A stranger in the batch is drawn on its own, in order.
    batch->addChild(Sprite::create("img/other.png"));
    // Drops the call recorded for the first frame, so the count below covers the second frame
    // alone: one call for the pellets and one for the stranger.
    renderer.clear();
    scene->render(renderer);
    ASSERT_EQ(renderer.calls().size(), 2u);
    EXPECT_EQ(renderer.calls()[1].kind, RecordingRenderer::Kind::Quad);
}

TEST_F(SpriteTest, FlippedSpritesMirrorTheirArea) {
    writePng("img/arrow.png", 8, 2);
    RefPtr<Sprite> arrow = Sprite::create("img/arrow.png");
    arrow->setFlippedX(true);
    TexturedQuad quad;
    ASSERT_TRUE(arrow->makeQuad({}, 128, quad));
    // The mirrored area starts at the right edge, x = 8, and runs back with a width of -8, so it
    // covers the same 0 to 8 as the unflipped one.
    EXPECT_EQ(quad.area, Rect(8, 0, -8, 2));
    // The 128 passed to makeQuad comes out as the quad's alpha.
    EXPECT_EQ(quad.color.a, 128);
}
