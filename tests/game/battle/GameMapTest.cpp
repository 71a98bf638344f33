#include "battle/GameMap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "battle/ArcherSprite.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/sprite/SpriteBatch.h"
#include "engine/tilemap/TiledMap.h"
#include "tests/engine/tilemap/TiledTools.h"
#include "tests/game/battle/RegistryFixture.h"

namespace vantorel {
namespace {

using test::RegistryTest;

class GameMapTest : public RegistryTest {};

TEST_F(GameMapTest, LaysBackdropGroundOverlayAndPelletBatchesInTheirOrder) {
    GameMap* map = startMatch();

    const auto& children = map->getChildren();
    // At least five, not exactly five: the match may add further children behind these, and the
    // fixed indexes below need the first five to exist.
    ASSERT_GE(children.size(), 5u);
    auto* backdrop = dynamic_cast<eng::ColorLayer*>(children[0].get());
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(children[1].get(), map->getGroundBatchNode());
    EXPECT_EQ(children[2].get(), map->getTiledMap());
    EXPECT_EQ(children[3].get(), map->getExpFoodBatchNode());
    EXPECT_EQ(children[4].get(), map->getHpFoodBatchNode());
    // Three children share z-order 2, so z alone does not settle which of them comes first; the
    // index checks above pin that down.
    const int zOrders[] = {0, 1, 2, 2, 2};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(children[i]->getLocalZOrder(), zOrders[i]) << i;
    EXPECT_EQ(map->getTiledMap()->getFileName(), "map/map.tmx");

    // An opaque orange reaching 1096 points past every edge.
    EXPECT_EQ(backdrop->getContentSize(), eng::Size(5000, 5000));
    // The far edge is -1096 + 5000 = 3904, which is 2808 + 1096, so the margin is the same on both
    // sides of the field.
    EXPECT_EQ(backdrop->getPosition(), eng::Vec2(-1096, -1096));
    EXPECT_EQ(backdrop->getOpacity(), 255);
    const eng::Color3B tint = backdrop->getColor();
    EXPECT_EQ(tint.r, 255);
    // Red at full, then green, then blue keeps the tint orange without tying the test to one exact
    // shade.
    EXPECT_GT(tint.g, tint.b);
    EXPECT_LT(tint.g, 255);

    eng::TextureCache& textures = eng::TextureCache::getInstance();
    // Compared by pointer: each batch must use the very texture object held by the cache, not an
    // equal picture loaded a second time.
    EXPECT_EQ(map->getGroundBatchNode()->getTexture(),
              textures.getTexture("map/fangkuai.png").get());
    EXPECT_EQ(map->getExpFoodBatchNode()->getTexture(),
              textures.getTexture("img/jingyan.png").get());
    EXPECT_EQ(map->getHpFoodBatchNode()->getTexture(), textures.getTexture("img/xue.png").get());
    for (eng::Node* batch : {static_cast<eng::Node*>(map->getGroundBatchNode()),
                             static_cast<eng::Node*>(map->getExpFoodBatchNode()),
                             static_cast<eng::Node*>(map->getHpFoodBatchNode())})
        EXPECT_EQ(batch->getAnchorPoint(), eng::Vec2(0, 0));
}

TEST_F(GameMapTest, The1521GroundTilesCoverTheFieldRowByRow) {
    GameMap* map = startMatch();
    eng::SpriteBatch* ground = map->getGroundBatchNode();
    const auto& tiles = ground->getChildren();
    // 39 columns times 39 rows.
    ASSERT_EQ(tiles.size(), 1521u);
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        auto* tile = dynamic_cast<eng::Sprite*>(tiles[k].get());
        ASSERT_NE(tile, nullptr);
        // The column changes fastest: k = 38 is (2736, 0), k = 39 starts the next row at (0, 72),
        // and k = 40 is (72, 72). These products are whole numbers that a float holds exactly, so
        // comparing with != is sound.
        const eng::Vec2 expected(72.0f * static_cast<float>(k % 39),
                                 72.0f * static_cast<float>(k / 39));
        // The three checks are joined and the loop stops at the first bad tile, so a shifted grid
        // gives one readable failure instead of 1521.
        if (tile->getPosition() != expected || tile->getAnchorPoint() != eng::Vec2(0, 0) ||
            tile->getTexture() != ground->getTexture()) {
            ADD_FAILURE() << "tile " << k << " at (" << tile->getPositionX() << ", "
                          << tile->getPositionY() << ")";
            break;
        }
    }
    // The last tile starts at 2736, so ending at 2808 also proves that a tile is 72 points wide;
    // the next line does the same for its height.
    EXPECT_EQ(tiles.back()->getBoundingBox().getMaxX(), 2808.0f);
    EXPECT_EQ(tiles.back()->getBoundingBox().getMaxY(), 2808.0f);
}

TEST_F(GameMapTest, TheGroundAndEachPelletKindDrawInOneCallEach) {
    GameMap* map = startMatch();
    registry().pauseAllArcher(true);  // nobody eats, so no pellet is sliding or replaced
    eng::RecordingRenderer renderer;
    director->setRenderer(&renderer);
    stepFrames(1);
    // The renderer is a local of this test, so the director has to let go of the pointer before
    // the test returns.
    director->setRenderer(nullptr);

    // Gathers the quad count of every draw call that used the batch's texture. Comparing the
    // result with a one-element vector checks two things at once: that there was a single call,
    // and that it carried all the quads.
    auto callsOf = [&](eng::SpriteBatch* batch) {
        std::vector<std::size_t> quadCounts;
        for (const auto& call : renderer.calls())
            if (call.texture == batch->getTexture())
                quadCounts.push_back(call.quadCount);
        return quadCounts;
    };
    // The braces make a vector holding the one value 1521, not a vector of 1521 zeros.
    EXPECT_EQ(callsOf(map->getGroundBatchNode()), std::vector<std::size_t>{1521});
    EXPECT_EQ(callsOf(map->getExpFoodBatchNode()), std::vector<std::size_t>{200});
    EXPECT_EQ(callsOf(map->getHpFoodBatchNode()), std::vector<std::size_t>{80});
}

TEST_F(GameMapTest, ObstaclesAreTheTmxRectanglesInFileOrderSharedWithTheRegistry) {
    GameMap* map = startMatch();
    const eng::TiledObjectGroup* group = map->getTiledMap()->getObjectGroup("zhangai");
    ASSERT_NE(group, nullptr);
    const auto obstacles = map->getZhangaiRects();
    ASSERT_EQ(obstacles.size(), group->getObjects().size());
    ASSERT_FALSE(obstacles.empty());
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
        const eng::ValueMap& object = group->getObjects()[i];
        // The group's values compare directly with the obstacle because the loaded map already
        // holds them in y-up points; no flip is needed here.
        EXPECT_EQ(obstacles[i]->getRealRect(),
                  eng::Rect(object.at("x").asFloat(), object.at("y").asFloat(),
                            object.at("width").asFloat(), object.at("height").asFloat()))
            << "obstacle " << i;
    }
    // The registry holds the same objects in the same order.
    const auto& copy = registry().getZhangaiRects();
    ASSERT_EQ(copy.size(), obstacles.size());
    // Pointer equality, since equal rectangles in separate objects would not prove that the map
    // and the registry share them.
    for (std::size_t i = 0; i < copy.size(); ++i)
        EXPECT_EQ(copy[i].get(), obstacles[i].get()) << i;
}

TEST_F(GameMapTest, ObstaclesAreTakenAtTheFilesWholeNumbers) {
    useOverrides();
    writeOverride("map/map.tmx", test::obstacleMap(R"(
 <objectgroup name="zhangai">
  <object x="100.75" y="200.5" width="72.9" height="30.2"/>
  <object x="-10.7" y="-3.6" width="20.4" height="20.4"/>
  <object x="300" y="400" width="72" height="144"/>
  <object x="600.5" y="700" width="-72" height="-36"/>
 </objectgroup>
)"));
    GameMap* map = startMatch();
    const auto obstacles = map->getZhangaiRects();
    ASSERT_EQ(obstacles.size(), 4u);
    // y up: 2808 - y - height, with y and height truncated toward zero first.
    EXPECT_EQ(obstacles[0]->getRealRect(), eng::Rect(100, 2808 - 200 - 30, 72, 30));
    EXPECT_EQ(obstacles[1]->getRealRect(), eng::Rect(-10, 2808 + 3 - 20, 20, 20));
    EXPECT_EQ(obstacles[2]->getRealRect(), eng::Rect(300, 2808 - 400 - 144, 72, 144));
    // A negative size reaches back from x and y, as the editor draws it: x 528.5 to 600.5, y
    // (down) 664 to 700.
    EXPECT_EQ(obstacles[3]->getRealRect(), eng::Rect(528, 2808 - 664 - 36, 72, 36));
}

TEST_F(GameMapTest, AGroupOffsetIsAppliedInWholeNumbers) {
    useOverrides();
    // Object and offset are cut separately before they are added: 100 + 4 = 104, whereas 100.75 +
    // 4.5 = 105.25 would end up at 105. The file's y points down, so a negative offset raises the
    // obstacle in y-up points.
    writeOverride("map/map.tmx", test::obstacleMap(R"(
 <objectgroup name="zhangai" offsetx="4.5" offsety="-2.25">
  <object x="100.75" y="200.5" width="30.25" height="40.5"/>
 </objectgroup>
)"));
    GameMap* map = startMatch();
    const auto obstacles = map->getZhangaiRects();
    ASSERT_EQ(obstacles.size(), 1u);
    // x: 100 + 4; y: 2808 - 200 - 40, less the offset -2.
    EXPECT_EQ(obstacles[0]->getRealRect(), eng::Rect(104, 2808 - 200 - 40 + 2, 30, 40));
}

// A battlefield saved by Tiled whose obstacle group holds a template object, a tile object, a
// hidden object and a polygon, swapped in for the content's map: the match starts, the visible
// rectangles block where Tiled draws them, the hidden object blocks nothing, and the polygon,
// which no rectangle can stand for, is left out with one line.
TEST_F(GameMapTest, TemplateTileHiddenAndPolygonObstaclesStartAMatchAsTiledShowsThem) {
    const std::string fixtures = std::string(VANTOREL_TEST_DATA_DIR) + "/tiled/battle";
    useOverrides();
    for (const char* file : {"map.tmx", "wall.tx"})
        writeOverride(std::string("map/") + file, *eng::test::readFile(fixtures + "/" + file));
    std::filesystem::copy_file(std::string(VANTOREL_CONTENT_DIR) + "/map/zhangai.png",
                               tmp_ / "map/zhangai.png");

    GameMap* map = startMatch();
    ASSERT_NE(registry().getPlayerArcher(), nullptr) << "the match started";
    const auto obstacles = map->getZhangaiRects();
    ASSERT_EQ(obstacles.size(), 2u);
    // The template's 216 x 72 at the object's place; the tile object's y is its bottom edge.
    EXPECT_EQ(obstacles[0]->getRealRect(), eng::Rect(720, 2808 - 432 - 72, 216, 72));
    EXPECT_EQ(obstacles[1]->getRealRect(), eng::Rect(1440, 2808 - 1080, 72, 72));
    EXPECT_TRUE(isFree({2016 + 72, 2808 - 576 - 72})) << "the hidden object blocks nothing";
    EXPECT_TRUE(isFree({1800 + 120, 2808 - 1800 - 24})) << "the polygon is left out";
    std::vector<std::string> content;
    for (const auto& line : log_.lines)
        if (line.text.find("map/map.tmx") != std::string::npos)
            content.push_back(line.text);
    ASSERT_EQ(content.size(), 1u) << ::testing::PrintToString(content);
    EXPECT_NE(content[0].find("map/map.tmx: object 4 \"pond\" of group \"zhangai\" is a polygon; "
                              "obstacles are axis-aligned rectangles, so it is left out"),
              std::string::npos)
        << content[0];

    // Where Tiled itself draws the group: inside each obstacle, not on the hidden object.
    if (!eng::test::tiledMissingReason().empty())
        GTEST_SKIP() << eng::test::tiledMissingReason();
    const std::string detached = tmp_ / "detached.tmx";
    ASSERT_EQ(eng::test::tiledDetachTemplates(tmp_ / "map/map.tmx", detached), "");
    const std::string png = tmp_ / "zhangai.png";
    ASSERT_EQ(eng::test::tmxRasterize(detached, png, {}, {"zhangai"}), "");
    std::string error;
    const eng::Image picture = eng::test::readPng(png, error);
    ASSERT_EQ(picture.width, 2808) << error;
    auto drawnAt = [&](float x, float yUp) {
        const auto row = static_cast<std::size_t>(2808.0f - yUp);
        return picture.pixels[(row * 2808 + static_cast<std::size_t>(x)) * 4 + 3] != 0;
    };
    for (const auto& obstacle : obstacles) {
        const eng::Rect r = obstacle->getRealRect();
        // (The crate tile has rounded corners.)
        for (eng::Vec2 inside :
             {eng::Vec2(r.getMinX() + 12, r.getMinY() + 12),
              eng::Vec2(r.getMaxX() - 12, r.getMaxY() - 12), eng::Vec2(r.getMidX(), r.getMidY())})
            EXPECT_TRUE(drawnAt(inside.x, inside.y)) << inside.x << ", " << inside.y;
        // Just outside, beyond Tiled's outline and shadow, nothing.
        EXPECT_FALSE(drawnAt(r.getMinX() - 4, r.getMidY()));
        EXPECT_FALSE(drawnAt(r.getMaxX() + 4, r.getMidY()));
    }
    EXPECT_FALSE(drawnAt(2016 + 72, 2808 - 576 - 72)) << "Tiled does not show the hidden object";
}

// Every object the game cannot block with is one line naming the map, the group and the
// object, and left out; a hidden group blocks nothing and says nothing; the match starts.
TEST_F(GameMapTest, ObjectsThatAreNoAxisAlignedRectangleAreLeftOutWithOneLineEach) {
    struct Case {
        const char* object;
        const char* line;  // empty: left out without a word
    };
    const Case cases[] = {
        {R"(<object id="7" x="100" y="100" width="72" height="72"><ellipse/></object>)",
         "object 7 of group \"zhangai\" is an ellipse"},
        {R"(<object id="7" name="spot" x="100" y="100"><point/></object>)",
         "object 7 \"spot\" of group \"zhangai\" is a point"},
        {R"(<object id="7" x="100" y="100"><polyline points="0,0 72,72"/></object>)",
         "object 7 of group \"zhangai\" is a polyline"},
        {R"(<object id="7" x="100" y="100" width="72" height="72"><text>sign</text></object>)",
         "object 7 of group \"zhangai\" is a text object"},
        {R"(<object id="7" x="100" y="100" width="72" height="72" rotation="45"/>)",
         "object 7 of group \"zhangai\" is rotated by 45 degrees"},
        {R"(<object id="7" gid="1" x="100" y="172" width="72" height="72" rotation="90"/>)",
         "object 7 of group \"zhangai\" is rotated by 90 degrees"},
        {R"(<object id="7" x="100" y="100" width="72" height="72" visible="0"/>)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        useOverrides();
        writeOverride("map/map.tmx", test::obstacleMap(" <objectgroup name=\"zhangai\">\n" +
                                                       test::obstacleObject(1000, 1000, 72, 72) +
                                                       c.object + "\n </objectgroup>\n"));
        eng::clearReportedContentErrors();
        log_.lines.clear();
        GameMap* map = startMatch();
        ASSERT_EQ(map->getZhangaiRects().size(), 1u);
        EXPECT_EQ(map->getZhangaiRects()[0]->getRealRect(), eng::Rect(1000, 1000, 72, 72));
        EXPECT_TRUE(isFree({136, 2808 - 136}));
        std::vector<std::string> lines;
        for (const auto& line : log_.lines)
            if (line.text.find("map/map.tmx") != std::string::npos)
                lines.push_back(line.text);
        if (*c.line == '\0') {
            EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_NE(lines[0].find(std::string("map/map.tmx: ") + c.line +
                                "; obstacles are axis-aligned rectangles, so it is left out"),
                  std::string::npos)
            << lines[0];
        scene->removeAllChildren();
    }

    // A hidden group, or one inside a hidden group layer, blocks nothing.
    for (const std::string& group :
         {std::string(" <objectgroup name=\"zhangai\" visible=\"0\">\n") +
              test::obstacleObject(1000, 1000, 72, 72) + " </objectgroup>\n",
          std::string(" <group name=\"hidden\" visible=\"0\"><objectgroup name=\"zhangai\">\n") +
              test::obstacleObject(1000, 1000, 72, 72) + " </objectgroup></group>\n"}) {
        writeOverride("map/map.tmx", test::obstacleMap(group));
        EXPECT_TRUE(startMatch()->getZhangaiRects().empty()) << group;
        scene->removeAllChildren();
    }
}

TEST_F(GameMapTest, PelletRequestsPickTheKindAndTheBatch) {
    GameMap* map = startMatch();
    struct Case {
        int request;
        int kind;
        eng::SpriteBatch* batch;
    };
    // Odd requests give kind 1 and even ones kind 2. Requests 3 and 4 are the replacements that
    // avoid the given cell, while 1 and 2 ignore it.
    const Case cases[] = {{1, 1, map->getExpFoodBatchNode()},
                          {2, 2, map->getHpFoodBatchNode()},
                          {3, 1, map->getExpFoodBatchNode()},
                          {4, 2, map->getHpFoodBatchNode()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        // Read anew for each case, because the batches already hold the match's own pellets and
        // the earlier cases add to them.
        const std::size_t before = c.batch->getChildrenCount();
        // No point on the field falls in cell (-5, -5), so the replacement requests have nothing
        // to avoid here.
        FoodSprite* pellet = map->addFoodSprite(c.request, {-5, -5});
        ASSERT_NE(pellet, nullptr);
        EXPECT_EQ(pellet->getFoodType(), c.kind);
        EXPECT_EQ(pellet->getParent(), c.batch);
        EXPECT_EQ(pellet->getTexture(), c.batch->getTexture());
        EXPECT_EQ(c.batch->getChildrenCount(), before + 1);
        EXPECT_TRUE(isFree(pellet->getPosition()));
        EXPECT_EQ(pellet->getMapId(), GameMap::cellOf(pellet->getPosition()));
    }
    // Requests on either side of 1 to 4 return null instead of falling back to some kind.
    EXPECT_EQ(map->addFoodSprite(5, {0, 0}), nullptr);
    EXPECT_EQ(map->addFoodSprite(0, {0, 0}), nullptr);
}

TEST_F(GameMapTest, PlainPelletRequestsIgnoreTheCell) {
    GameMap* map = startMatch();
    for (int request : {1, 2}) {
        // Seeding, drawing a point and seeding again reveals the point the next request will draw;
        // without the second seeding that draw would already be used up.
        eng::seedRandom(7);
        const eng::Vec2 next = registry().getRandomPoint();
        eng::seedRandom(7);
        // The cell handed in is the one the coming point lies in. A request that avoided it would
        // draw again and land elsewhere, so an equal position proves the cell was ignored.
        FoodSprite* pellet = map->addFoodSprite(request, GameMap::cellOf(next));
        ASSERT_NE(pellet, nullptr);
        EXPECT_EQ(pellet->getPosition(), next) << request;
    }
}

TEST_F(GameMapTest, AReplacementNeverLandsInTheEatenCellEvenAfterRepeatedHits) {
    // Two small free holes: about half of all random points fall in the eaten cell's hole.
    useOverrides();
    writeOverride("map/map.tmx", test::twoHoleMap());
    GameMap* map = startMatch();
    const eng::Vec2 eatenCell(10, 10);
    // Guards the setup: 760 / 72 is about 10.6, so the first hole lies in cell (10, 10). The other
    // hole is in cell (30, 30).
    ASSERT_EQ(GameMap::cellOf({760, 760}), eatenCell);
    constexpr int kReplacements = 24;

    // Replays the draws a replacement takes: points until one leaves the cell, then the scale.
    eng::seedRandom(31337);
    std::vector<eng::Vec2> expected;
    int longestRun = 0;
    for (int i = 0; i < kReplacements; ++i) {
        int run = 0;
        eng::Vec2 point = registry().getRandomPoint();
        while (GameMap::cellOf(point) == eatenCell) {
            ++run;
            point = registry().getRandomPoint();
        }
        longestRun = std::max(longestRun, run);
        expected.push_back(point);
        (void)eng::randomFloat();
    }
    // Checks the seed, not the game: without a run of two or more hits, a replacement that redraws
    // only once would pass too.
    ASSERT_GE(longestRun, 2) << "the seed should hit the eaten cell several times in a row";

    // From here on only the replacements may draw random numbers; one extra draw would shift every
    // later position away from the prediction.
    eng::seedRandom(31337);
    for (int i = 0; i < kReplacements; ++i) {
        const int request = i % 2 == 0 ? 3 : 4;
        // Goes through the registry rather than the map, so that the pellet count checked at the
        // end grows as well.
        FoodSprite* pellet = registry().addFoodSprite(request, eatenCell);
        ASSERT_NE(pellet, nullptr) << i;
        EXPECT_EQ(pellet->getPosition(), expected[i]) << i;
        // With the eaten cell ruled out, the second hole is the only place left.
        EXPECT_EQ(pellet->getMapId(), eng::Vec2(30, 30)) << i;
        EXPECT_EQ(pellet->getParent(),
                  request == 3 ? map->getExpFoodBatchNode() : map->getHpFoodBatchNode());
    }
    // The match starts with 200 + 80 pellets and no frame is stepped, so nothing is eaten: 280 +
    // 24 = 304.
    EXPECT_EQ(registry().getFoodCount(), 280u + kReplacements);
}

// Broken map content stops the game with one line naming the file: a match cannot be played
// on it, and a map without free space would hang the spawn point search.
class GameMapContentDeathTest : public RegistryTest {};

// The two-hole map with one attribute of its <map> header replaced.
std::string header(const std::string& replacement) {
    // The attribute must be present in the map text with its value in double quotes; the search
    // depends on finding both.
    std::string text = test::twoHoleMap();
    const std::string name = replacement.substr(0, replacement.find('=') + 1);
    // The leading space keeps "width=" from matching inside "tilewidth="; the + 1 then steps over
    // it, so the space stays in the text.
    const std::size_t at = text.find(" " + name) + 1;
    // The inner find gives the opening quote and the outer one the closing quote, so the old name
    // and value are replaced as a whole.
    const std::size_t end = text.find('"', text.find('"', at) + 1);
    return text.replace(at, end + 1 - at, replacement);
}

TEST_F(GameMapContentDeathTest, BrokenMapContentStopsWithAMessageNamingTheFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        std::string tmx;  // what "map/map.tmx" holds
        bool noPictures;  // the content root is an empty folder
        const char* message;
    };
    const Case cases[] = {
        {"a TMX that does not parse", "<map", false, "map/map.tmx: the battle map does not load"},
        {"no group \"zhangai\"", test::obstacleMap(" <objectgroup name=\"walls\"/>\n"), false,
         "map/map.tmx: object group \"zhangai\" is missing"},
        {"an obstacle without a size",
         test::obstacleMap(" <objectgroup name=\"zhangai\"><object x=\"10\" y=\"10\"/>"
                           "</objectgroup>\n"),
         false, "map/map.tmx: obstacle 1 of group \"zhangai\" has no size"},
        {"no free spawn point",
         test::obstacleMap(" <objectgroup name=\"zhangai\">\n" +
                           test::obstacleObject(0, 0, 2808, 2808) + " </objectgroup>\n"),
         false, "map/map.tmx: the obstacles of group \"zhangai\" leave no free spawn point"},
        // A header the reader would once take as 1 tile (from "1e9") or as a map far larger
        // than the battlefield, moving every obstacle off it.
        {"a header of width 1e9", header("width=\"1e9\""), false,
         "map/map.tmx: the map's width \"1e9\" is not a whole number from 1 to 4096"},
        {"a header of width 1000000000", header("width=\"1000000000\""), false,
         "map/map.tmx: the map's width \"1000000000\" is not a whole number from 1 to 4096"},
        {"a map larger than the battlefield", header("width=\"40\""), false,
         "map/map.tmx: the map is 2880 x 2808 points; the battlefield needs 39 x 39 tiles of 72"},
        {"tiles of another size", header("tileheight=\"64\""), false,
         "map/map.tmx: the map is 2808 x 2496 points"},
        // The cutting of its picture divided by the missing size when the match started.
        {"a tileset without tilewidth",
         test::obstacleMap(" <tileset firstgid=\"1\" name=\"t\" tileheight=\"72\"><image "
                           "source=\"zhangai.png\"/></tileset>\n"),
         false, "map/map.tmx: tileset \"t\" has no tilewidth"},
        // Last: it empties the content folder.
        {"a missing ground picture", test::twoHoleMap(), true, "map/fangkuai.png: picture missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useOverrides();
        writeOverride("map/map.tmx", c.tmx);
        if (c.noPictures)
            eng::FileUtils::getInstance().setContentRoot(tmp_ / "empty");
        EXPECT_EXIT(
            {
                eng::setLogSink(nullptr);  // to stderr, where the death test looks
                startMatch();
            },
            testing::ExitedWithCode(1), c.message);
    }
}

}  // namespace
}  // namespace vantorel
