#include "engine/tilemap/TiledMap.h"

#include <algorithm>

#include "engine/render/RecordingRenderer.h"
#include "tests/engine/ContentFixture.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/engine/tilemap/TileEncoding.h"

using namespace eng;

namespace {

// A map of `columns` x `rows` tiles of 8 x 8 points around `body`.
std::string tmx(const std::string& body, int columns = 3, int rows = 2,
                const char* orientation = "orthogonal") {
    // By default the map is 24 x 16 points, which is where the 16 in the expected y values comes
    // from. The 3 x 2 tiles also match the fixed size that layer() writes.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") +
           "<map version=\"1.10\" orientation=\"" + orientation + "\" renderorder=\"right-down\" " +
           "width=\"" + std::to_string(columns) + "\" height=\"" + std::to_string(rows) +
           "\" tilewidth=\"8\" tileheight=\"8\" infinite=\"0\">\n" + body + "</map>\n";
}

// Four 8 x 8 tiles in a 16 x 16 picture, gids 1 to 4.
const char* kGroundTileset =
    "<tileset firstgid=\"1\" name=\"ground\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"4\" "
    "columns=\"2\"><image source=\"ground.png\" width=\"16\" height=\"16\"/></tileset>\n";

// Always 3 x 2, so good data holds six gids. `extra` goes straight after the height attribute and
// must begin with a space. Every layer gets the same id, so the tests tell layers apart by name.
std::string layer(const std::string& name, const std::string& data, const std::string& extra = "") {
    return "<layer id=\"1\" name=\"" + name + "\" width=\"3\" height=\"2\"" + extra + ">" + data +
           "</layer>\n";
}

std::string csv(const std::string& gids) {
    return "<data encoding=\"csv\">\n" + gids + "\n</data>";
}

// Keeps every quad, not only the first of each call.
class QuadCapture : public RecordingRenderer {
  public:
    void drawQuads(const Texture& texture, std::span<const TexturedQuad> quads) override {
        // The base records the call as well, so in a fresh capture batches[i] holds the quads of
        // calls()[i].
        RecordingRenderer::drawQuads(texture, quads);
        // The span is only a view of the caller's quads, so they are copied to be read after
        // rendering.
        batches.emplace_back(quads.begin(), quads.end());
    }
    // One entry for each drawQuads call, in drawing order. A test that renders twice has to clear
    // it in between.
    std::vector<std::vector<TexturedQuad>> batches;
};

}  // namespace

class TiledMapTest : public ContentTest {
  protected:
    // "map/m.tmx" holding `text`, loaded with a clean log, so each case counts its own reports.
    RefPtr<TiledMap> loadFresh(const std::string& text) {
        // Each call overwrites the same file. Pictures the text names must have been written
        // before, or the load reports them.
        writeFile("map/m.tmx", text);
        logLines.clear();
        // The file name is the same in each case, so an error reported for an earlier text could
        // otherwise be held back for this one.
        clearReportedContentErrors();
        return TiledMap::create("map/m.tmx");
    }
    // The ground tileset, `body` and an empty group "zhangai": the map loads, keeps its group,
    // and the log has one line, `expected`, naming the file. Null when it did not load.
    RefPtr<TiledMap> loadWithOneReport(const std::string& body, const std::string& expected) {
        // The ground tileset is always included, so the test has to write map/ground.png first; a
        // missing tileset picture refuses the whole map.
        RefPtr<TiledMap> map =
            loadFresh(tmx(std::string(kGroundTileset) + body + "<objectgroup name=\"zhangai\"/>"));
        // The first check finds the expected message and the second rules out further lines, such
        // as a follow-up error from the same fault.
        EXPECT_EQ(linesAbout("map/m.tmx: " + expected), 1u) << expected;
        EXPECT_EQ(logLines.size(), 1u) << expected;
        if (map) {
            EXPECT_TRUE(map->getObjectGroup("zhangai")) << expected;
        }
        return map;
    }
    // Matches parts of lines, so an expected text may be just the beginning of a message.
    std::size_t linesAbout(const std::string& needle) const {
        return static_cast<std::size_t>(std::count_if(
            logLines.begin(), logLines.end(),
            [&](const std::string& line) { return line.find(needle) != std::string::npos; }));
    }
};

TEST_F(TiledMapTest, ObjectsAreConvertedToYUpPointsWithTheGroupOffset) {
    // A 39 x 39 map of 72-point tiles: H = 2808.
    const std::string body = R"(
 <objectgroup id="2" name="zhangai" offsetx="4.5" offsety="-2.25">
  <object id="1" name="rock" type="wall" x="100.75" y="200.5" width="30.25" height="40.5">
   <properties>
    <property name="hp" type="int" value="3"/>
    <property name="speed" type="float" value="1.5"/>
    <property name="solid" type="bool" value="true"/>
    <property name="label" value="big rock"/>
    <property name="x" type="int" value="999"/>
   </properties>
  </object>
  <object id="2" x="10" y="20"/>
 </objectgroup>
 <objectgroup id="3" name="spawn">
  <object id="3" x="72" y="144" width="72" height="36"/>
 </objectgroup>
)";
    // Written out in full because tmx() is fixed to tiles of 8 points.
    writeFile("map/battle.tmx", std::string("<?xml version=\"1.0\"?>\n") +
                                    "<map orientation=\"orthogonal\" width=\"39\" height=\"39\" "
                                    "tilewidth=\"72\" tileheight=\"72\">" +
                                    body + "</map>");
    RefPtr<TiledMap> map = TiledMap::create("map/battle.tmx");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getContentSize(), Size(2808, 2808));

    const TiledObjectGroup* walls = map->getObjectGroup("zhangai");
    ASSERT_TRUE(walls);
    // The offset is handed out as the file has it, with y pointing down; only the objects are
    // converted.
    EXPECT_EQ(walls->getOffset(), Vec2(4.5f, -2.25f));
    const std::vector<ValueMap>& objects = walls->getObjects();
    ASSERT_EQ(objects.size(), 2u);

    const ValueMap& rock = objects[0];
    // x' = 100.75 + 4.5; y' = 2808 - (200.5 - 2.25) - 40.5 = 2808 - 198.25 - 40.5.
    EXPECT_EQ(rock.at("x").getType(), Value::Type::Double);
    // The property "x" of 999 has not replaced the geometry. All numbers here are exact in binary,
    // so they can be compared without a tolerance.
    EXPECT_EQ(rock.at("x").asDouble(), 105.25);
    EXPECT_EQ(rock.at("y").asDouble(), 2569.25);
    EXPECT_EQ(rock.at("width").asDouble(), 30.25);
    EXPECT_EQ(rock.at("height").asDouble(), 40.5);
    EXPECT_EQ(rock.at("x").asInt(), 105) << "the game truncates";
    EXPECT_EQ(rock.at("id").getType(), Value::Type::Int);
    EXPECT_EQ(rock.at("name").asString(), "rock");
    EXPECT_EQ(rock.at("type").asString(), "wall");
    // A property's type attribute picks the type of the Value: int, float and bool give Int,
    // Double and Bool. One without the attribute, like "label", is text.
    EXPECT_EQ(rock.at("hp").getType(), Value::Type::Int);
    EXPECT_EQ(rock.at("hp").asInt(), 3);
    EXPECT_EQ(rock.at("speed").getType(), Value::Type::Double);
    EXPECT_EQ(rock.at("speed").asDouble(), 1.5);
    EXPECT_EQ(rock.at("solid").getType(), Value::Type::Bool);
    EXPECT_TRUE(rock.at("solid").asBool());
    EXPECT_EQ(rock.at("label").asString(), "big rock");

    // No size in the file: 0 x 0; x' = 10 + 4.5; y' = 2808 - (20 - 2.25) - 0.
    const ValueMap& point = objects[1];
    EXPECT_EQ(point.at("width").asDouble(), 0.0);
    EXPECT_EQ(point.at("height").asDouble(), 0.0);
    EXPECT_EQ(point.at("x").asDouble(), 14.5);
    EXPECT_EQ(point.at("y").asDouble(), 2790.25);

    // Whole numbers stay whole: y' = 2808 - 144 - 36.
    const TiledObjectGroup* spawn = map->getObjectGroup("spawn");
    ASSERT_TRUE(spawn);
    EXPECT_EQ(spawn->getOffset(), Vec2(0, 0));
    ASSERT_EQ(spawn->getObjects().size(), 1u);
    const ValueMap& area = spawn->getObjects()[0];
    // A converted number without a fraction is kept as Int, while 105.25 above is a Double.
    EXPECT_EQ(area.at("x").getType(), Value::Type::Int);
    EXPECT_EQ(area.at("x").asInt(), 72);
    EXPECT_EQ(area.at("y").getType(), Value::Type::Int);
    EXPECT_EQ(area.at("y").asInt(), 2628);
}

TEST_F(TiledMapTest, PropertiesNeverOverrideTheConvertedGeometry) {
    // The object carries a typed property named x and an untyped one named y; both must lose to
    // the geometry.
    writeFile("map/m.tmx", tmx(R"(<objectgroup name="g">
  <object id="1" x="8" y="4" width="2" height="2">
   <properties><property name="x" type="int" value="999"/>
   <property name="y" value="-1"/></properties>
  </object></objectgroup>
)"));
    RefPtr<TiledMap> map = TiledMap::create("map/m.tmx");
    ASSERT_TRUE(map);
    const ValueMap& object = map->getObjectGroup("g")->getObjects().at(0);
    EXPECT_EQ(object.at("x").asInt(), 8);
    // Map height 16, less the file's y and the object's height, gives 10.
    EXPECT_EQ(object.at("y").asInt(), 16 - 4 - 2);
}

TEST_F(TiledMapTest, MissingObjectGroupIsNullAndReportedOnce) {
    writeFile("map/m.tmx", tmx("<objectgroup name=\"zhangai\"/>\n"));
    RefPtr<TiledMap> map = TiledMap::create("map/m.tmx");
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->getObjectGroup("zhangai"));
    // A group without objects is still a group: callers get an empty list, not null.
    EXPECT_TRUE(map->getObjectGroup("zhangai")->getObjects().empty());
    EXPECT_FALSE(map->getObjectGroup("walls"));
    // Asked a second time on purpose, since the repeated miss must not add a second line to the
    // log.
    EXPECT_FALSE(map->getObjectGroup("walls"));
    EXPECT_EQ(linesAbout("map/m.tmx: no object group \"walls\""), 1u);
}

TEST_F(TiledMapTest, CsvBase64AndXmlLayersGiveTheSameGids) {
    writePng("map/ground.png", 16, 16);
    // Row 0: 1 (flipped horizontally), 2, 0; row 1: 4, 3, 1. The base64 text is those six
    // gids as little-endian 32-bit words.
    const std::string body =
        std::string(kGroundTileset) + layer("csv", csv("2147483649,2,0,\n4,3,1")) +
        layer("base64",
              "<data encoding=\"base64\">\n   AQAAgAIAAAAAAAAABAAAAAMAAAABAAAA\n</data>") +
        layer("xml",
              "<data><tile gid=\"2147483649\"/><tile gid=\"2\"/><tile/><tile gid=\"4\"/>"
              "<tile gid=\"3\"/><tile gid=\"1\"/></data>");
    writeFile("map/m.tmx", tmx(body));
    RefPtr<TiledMap> map = TiledMap::create("map/m.tmx");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getMapSize(), Size(3, 2));
    EXPECT_EQ(map->getTileSize(), Size(8, 8));

    // The first gid without its flip bit: 2147483649 is 2^31 + 1, and the top bit is read through
    // getTileFlagsAt instead.
    const std::uint32_t expected[2][3] = {{1, 2, 0}, {4, 3, 1}};
    for (const char* name : {"csv", "base64", "xml"}) {
        TileLayer* tiles = map->getLayer(name);
        ASSERT_TRUE(tiles) << name;
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(tiles->getTileGidAt(column, row), expected[row][column])
                    << name << " at column " << column << ", row " << row;
        EXPECT_EQ(tiles->getTileFlagsAt(0, 0), tile_flags::FlippedHorizontally) << name;
        EXPECT_EQ(tiles->getTileFlagsAt(1, 0), 0u) << name;
        EXPECT_EQ(tiles->getTileGidAt(3, 0), 0u) << name << ": outside the layer";
        // Six cells, of which the one with gid 0 makes no quad.
        EXPECT_EQ(tiles->getQuadCount(), 5u) << name;
    }
    // Asking for an unknown layer gives null without a report, unlike an unknown object group; the
    // empty log below depends on that.
    EXPECT_FALSE(map->getLayer("nothing"));
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(TiledMapTest, LayersDrawOneBatchPerTilesetUnlessTallTilesOverlapInCellOrder) {
    writePng("map/ground.png", 16, 16);
    // Two 8 x 16 tiles inside a 1-pixel margin: gids 5 and 6.
    writePng("map/props.png", 18, 18);
    // The props tileset gives neither columns nor tile count. Within the margin, 18 - 2 = 16
    // pixels remain each way, room for two tiles 8 wide and one row 16 tall. In the layers,
    // 2147483649 is gid 1 flipped horizontally.
    const std::string body =
        std::string(kGroundTileset) +
        "<tileset firstgid=\"5\" name=\"props\" tilewidth=\"8\" tileheight=\"16\" margin=\"1\">"
        "<image source=\"props.png\"/></tileset>\n" +
        layer("ground", csv("1,2,3,\n4,1,2")) +
        layer("deco", csv("0,5,0,\n6,0,2147483649"), " opacity=\"0.5\"") +
        layer("hidden", csv("1,1,1,\n1,1,1"), " visible=\"0\"");
    writeFile("map/m.tmx", tmx(body));
    RefPtr<TiledMap> map = TiledMap::create("map/m.tmx");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getContentSize(), Size(24, 16));
    // Away from the origin, so that a quad's area in the layer and its place in the scene cannot
    // be mistaken for one another.
    map->setPosition(100, 50);
    scene->addChild(map);

    QuadCapture renderer;
    scene->render(renderer);
    ASSERT_EQ(renderer.batches.size(), 3u) << "ground: 1 tileset; deco: 2; hidden: none";
    const Texture* ground = renderer.calls()[0].texture;
    const Texture* props = renderer.calls()[1].texture;
    EXPECT_NE(ground, props);
    EXPECT_EQ(renderer.calls()[2].texture, ground)
        << "deco's tall props reach over their neighbours, so deco is drawn cell by cell from "
           "the top row: both props, then the flipped ground tile on the bottom row's right";

    // Ground layer: six tiles, the top row first and 8 points higher than the bottom one.
    const std::vector<TexturedQuad>& groundQuads = renderer.batches[0];
    ASSERT_EQ(groundQuads.size(), 6u);
    // Row 0 is the top row. In y-up points its lower edge lies at 16 - 8 = 8, while source
    // rectangles count from the picture's top.
    EXPECT_EQ(groundQuads[0].area, Rect(0, 8, 8, 8));
    EXPECT_EQ(groundQuads[0].source, Rect(0, 0, 8, 8));
    // The area stays in layer points and the transform adds the map's position: (0, 8) + (100, 50)
    // = (100, 58).
    EXPECT_EQ(groundQuads[0].transform.apply({0, 8}), Vec2(100, 58));
    EXPECT_EQ(groundQuads[2].area, Rect(16, 8, 8, 8));
    EXPECT_EQ(groundQuads[2].source, Rect(0, 8, 8, 8)) << "gid 3: column 0, row 1 of the picture";
    EXPECT_EQ(groundQuads[3].area, Rect(0, 0, 8, 8));
    // Gid 4 is the fourth tile of a picture two columns wide: column 1, row 1.
    EXPECT_EQ(groundQuads[3].source, Rect(8, 8, 8, 8));
    EXPECT_EQ(groundQuads[0].color.a, 255);

    // Deco: the flipped ground tile mirrors inside its cell; the tall props keep their
    // lower-left corner on their cell's and are cut from inside the margin.
    ASSERT_EQ(renderer.batches[2].size(), 1u);
    // The cell covers x 16 to 24. A flip starts at its right edge and runs back with a negative
    // width, so the picture is mirrored without leaving the cell.
    EXPECT_EQ(renderer.batches[2][0].area, Rect(24, 0, -8, 8));
    // 0.5 x 255 = 127.5, rounded up.
    EXPECT_EQ(renderer.batches[2][0].color.a, 128) << "opacity 0.5";
    const std::vector<TexturedQuad>& propQuads = renderer.batches[1];
    ASSERT_EQ(propQuads.size(), 2u);
    // Gid 5 stands in column 1 of the top row. Its 16 points of height reach from y 8 to 24, above
    // the map's top edge at 16.
    EXPECT_EQ(propQuads[0].area, Rect(8, 8, 8, 16));
    EXPECT_EQ(propQuads[0].source, Rect(1, 1, 8, 16));
    EXPECT_EQ(propQuads[1].area, Rect(0, 0, 8, 16));
    // The second tile starts one tile width after the margin: 1 + 8 = 9.
    EXPECT_EQ(propQuads[1].source, Rect(9, 1, 8, 16));
    // Six ground tiles, two props and the flipped tile.
    EXPECT_EQ(renderer.quadsDrawn(), 9u);

    // Moving the map moves the prepared quads with it.
    map->setPosition(-30, 20);
    // Emptied so that the indices below refer to the second rendering.
    renderer.batches.clear();
    scene->render(renderer);
    ASSERT_EQ(renderer.batches.size(), 3u);
    EXPECT_EQ(renderer.batches[0][0].transform.apply({0, 8}), Vec2(-30, 28));
    EXPECT_EQ(renderer.batches[1][1].transform.apply({0, 0}), Vec2(-30, 20));
}

TEST_F(TiledMapTest, TilesetFilesAndPicturesAreFoundRelativeToTheMap) {
    // The map is found through a search path; its .tsx lives in a sibling folder and names
    // its picture relative to itself.
    writePng("tilesets/ground.png", 16, 16);
    // The tileset file has no firstgid; the map's reference to it supplies the 1.
    writeFile("tilesets/ground.tsx",
              "<?xml version=\"1.0\"?>\n<tileset name=\"ground\" tilewidth=\"8\" "
              "tileheight=\"8\"><image source=\"ground.png\"/></tileset>");
    writeFile("maps/level.tmx", tmx("<tileset firstgid=\"1\" source=\"../tilesets/ground.tsx\"/>" +
                                    layer("ground", csv("1,2,3,\n4,0,0"))));
    // From here on "level.tmx" resolves to maps/level.tmx, and the map's own "../tilesets" has to
    // start from that folder.
    FileUtils::getInstance().setSearchPaths({"maps"});
    RefPtr<TiledMap> map = TiledMap::create("level.tmx");
    ASSERT_TRUE(map);
    ASSERT_TRUE(map->getLayer("ground"));
    // A 16 x 16 picture holds 2 x 2 tiles of 8, so gids 1 to 4 exist. Gid 4 would have no tile if
    // the count were not worked out from the picture.
    EXPECT_EQ(map->getLayer("ground")->getQuadCount(), 4u)
        << "columns and tile count come from the picture";
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(TiledMapTest, BrokenMapsAreReportedByFileAndYieldNothing) {
    // The file exists but does not decode, which must give a different message from a missing
    // picture.
    writeFile("map/fake.png", "not a picture");
    struct Case {
        const char* file;
        std::string text;
        const char* expected;
    };
    const std::string noPicture =
        "<tileset firstgid=\"1\" name=\"ground\" tilewidth=\"8\" tileheight=\"8\">"
        "<image source=\"nothere.png\"/></tileset>";
    const std::string badPicture =
        "<tileset firstgid=\"1\" name=\"ground\" tilewidth=\"8\" tileheight=\"8\">"
        "<image source=\"fake.png\"/></tileset>";
    // Refused for where it leads, whether or not a file is there.
    const std::string outside =
        "<tileset firstgid=\"1\" name=\"ground\" tilewidth=\"8\" tileheight=\"8\">"
        "<image source=\"../../ground.png\"/></tileset>";
    // Each case has a file name of its own. The record of reported errors is not cleared in this
    // loop, so a shared name could hide a repeated message.
    for (const Case& c : {
             Case{"map/none.tmx", "", "map/none.tmx: map file not found"},
             Case{"map/xml.tmx",
                  "<?xml version=\"1.0\"?>\n<map width=\"3\" height=\"2\" tilewidth=\"8\" "
                  "tileheight=\"8\">\n<layer name=\"a\"><data>1,2</dat></layer>\n</map>",
                  "map/xml.tmx: line 3: XML does not parse"},
             Case{"map/picture.tmx", tmx(noPicture),
                  "map/picture.tmx: tileset \"ground\" image \"nothere.png\" not found"},
             Case{"map/decode.tmx", tmx(badPicture),
                  "map/decode.tmx: tileset \"ground\" image \"fake.png\" does not load"},
             Case{"map/iso.tmx", tmx("", 3, 2, "isometric"),
                  "map/iso.tmx: orientation \"isometric\" is not supported"},
             Case{"map/tsx.tmx", tmx("<tileset firstgid=\"1\" source=\"gone.tsx\"/>"),
                  "map/tsx.tmx: tileset file \"gone.tsx\" not found"},
             Case{"map/escape.tmx", tmx(outside),
                  "map/escape.tmx: tileset \"ground\" image \"../../ground.png\" lies outside "
                  "the content folder"},
         }) {
        // An empty text stands for a map file that does not exist, so nothing is written for it.
        if (!c.text.empty())
            writeFile(c.file, c.text);
        logLines.clear();
        EXPECT_FALSE(TiledMap::create(c.file)) << c.file;
        EXPECT_TRUE(loggedAbout(c.expected)) << c.expected;
        // Counts every line that names the map, so a second message about the same fault would
        // fail here.
        EXPECT_EQ(linesAbout(c.file), 1u) << c.file << ": one report naming the map";
    }
}

TEST_F(TiledMapTest, BrokenLayerIsLeftOutAndTheRestOfTheMapLoads) {
    writePng("map/ground.png", 16, 16);
    struct Case {
        std::string data;
        const char* expected;
    };
    // Each case breaks the data in its own way: an unknown encoding, zlib data of 3 gids (12 bytes
    // instead of 24), characters outside the base64 alphabet, one CSV value too few, one too many,
    // and no <data> element at all.
    for (const Case& c : {
             Case{"<data encoding=\"hex\">01</data>",
                  "layer \"bad\": unknown tile data encoding \"hex\"; layer left out"},
             Case{"<data encoding=\"base64\" compression=\"zlib\">" +
                      test::base64Layer("zlib", {1, 2, 3}) + "</data>",
                  "layer \"bad\": compressed tile data does not inflate to the layer's 24 bytes"},
             Case{"<data encoding=\"base64\">AQAAAA@@</data>", "layer \"bad\": not base64"},
             Case{csv("1,2,3,4,1"),
                  "layer \"bad\" has 5 tiles where 3 x 2 = 6 were expected; layer left out"},
             Case{csv("1,2,3,4,1,2,3"),
                  "layer \"bad\": CSV tile data has more than the layer's 6 tiles"},
             Case{"", "layer \"bad\": has no <data>"},
         }) {
        // A good layer comes before the bad one, to show that only the bad one is lost.
        RefPtr<TiledMap> map = loadWithOneReport(
            layer("good", csv("1,2,3,\n4,1,2")) + layer("bad", c.data), c.expected);
        ASSERT_TRUE(map) << c.expected;
        EXPECT_FALSE(map->getLayer("bad")) << c.expected;
        EXPECT_TRUE(map->getLayer("good")) << c.expected;
    }
}

TEST_F(TiledMapTest, TilesOutsideEveryTilesetAreReportedAndLeftEmpty) {
    writePng("map/ground.png", 16, 16);
    writeFile("map/m.tmx",
              tmx(std::string(kGroundTileset) + layer("ground", csv("1,9,3,\n4,9,2"))));
    RefPtr<TiledMap> map = TiledMap::create("map/m.tmx");
    ASSERT_TRUE(map);
    TileLayer* ground = map->getLayer("ground");
    ASSERT_TRUE(ground);
    // Six cells less the two with gid 9.
    EXPECT_EQ(ground->getQuadCount(), 4u);
    EXPECT_EQ(ground->getTileGidAt(1, 0), 9u) << "the file's gid is kept";
    // The message names the first such cell in row order, and the other is left to the same
    // report.
    EXPECT_EQ(linesAbout("map/m.tmx: layer \"ground\": tile 9 at column 1, row 0 is in no tileset"),
              1u);
    EXPECT_EQ(logLines.size(), 1u) << "one report for the layer, not one per tile";
}

// Numbers no map needs are refused with one line naming the file, before they cost memory,
// overflow arithmetic or carry obstacles off the map: an object or group whose geometry is not
// finite or lies beyond 2^24 points, and tileset, layer and map sizes beyond their limits.
TEST_F(TiledMapTest, ObjectNumbersThatAreNotFiniteOrBeyond2To24PointsAreReportedAndLeftOut) {
    for (const char* attribute : {"x", "y", "width", "height"}) {
        // The last number is one past -2^24. As a float it would round to -16777216 and look
        // valid, so the reader has to check it before narrowing it.
        for (const char* number : {"nan", "inf", "-inf", "1e30", "-16777217"}) {
            SCOPED_TRACE(std::string(attribute) + "=" + number);
            std::string object = "<object id=\"1\" x=\"8\" y=\"4\" width=\"2\" height=\"2\"/>";
            // The search includes the leading space so that it meets the start of an attribute's
            // name; the + 1 then steps over that space.
            const std::size_t at = object.find(std::string(" ") + attribute + "=\"") + 1;
            // The inner find reaches the opening quote and the outer one the closing quote, so the
            // whole attribute is replaced. For x, `at` is 15 and the closing quote is at 19, which
            // makes 19 + 1 - 15 = 5 characters: x="8".
            object.replace(at, object.find('"', object.find('"', at) + 1) + 1 - at,
                           std::string(attribute) + "=\"" + number + "\"");
            // The second object is sound. It must remain as the group's only one, which shows that
            // the fault costs a single object and not the group.
            RefPtr<TiledMap> map = loadFresh(tmx("<objectgroup name=\"g\">" + object +
                                                 "<object id=\"2\" x=\"1\" y=\"1\" width=\"1\" "
                                                 "height=\"1\"/></objectgroup>"));
            ASSERT_TRUE(map);
            ASSERT_EQ(map->getObjectGroup("g")->getObjects().size(), 1u);
            EXPECT_EQ(map->getObjectGroup("g")->getObjects()[0].at("id").asInt(), 2);
            EXPECT_EQ(linesAbout(std::string("map/m.tmx: object 1 of group \"g\": ") + attribute +
                                 " \"" + number + "\" is not a number"),
                      1u);
            EXPECT_EQ(logLines.size(), 1u);
        }
    }
    // Two faults in one map: an offset on a group layer, which takes the object group inside it
    // along, and an offset on an object group itself.
    for (const char* number : {"nan", "inf", "1e30"}) {
        SCOPED_TRACE(number);
        RefPtr<TiledMap> map =
            loadFresh(tmx(std::string("<group name=\"outer\" offsety=\"") + number +
                          "\"><objectgroup name=\"inner\"><object x=\"1\" y=\"1\"/></objectgroup>"
                          "</group><objectgroup name=\"g\" offsetx=\"" +
                          number + "\"><object x=\"1\" y=\"1\"/></objectgroup>"));
        ASSERT_TRUE(map);
        // Neither object group may survive, since its objects would stand in the wrong place.
        EXPECT_TRUE(map->getObjectGroups().empty());
        EXPECT_EQ(linesAbout(std::string("map/m.tmx: group \"outer\" offsety \"") + number +
                             "\" is not a number from -16777216 to 16777216; group left out"),
                  1u);
        EXPECT_EQ(linesAbout(std::string("map/m.tmx: object group \"g\" offsetx \"") + number +
                             "\" is not a number"),
                  1u);
        // One line for each bad offset; "inner" goes with "outer" and gets no line of its own.
        EXPECT_EQ(logLines.size(), 2u);
    }
}

TEST_F(TiledMapTest, SizesBeyondTheReadersLimitsRefuseTheMapWithOneMessage) {
    writePng("map/ground.png", 16, 16);
    auto tileset = [](const std::string& extra) {
        return "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\" " + extra +
               "><image source=\"ground.png\"/></tileset>";
    };
    auto header = [](const std::string& width, const std::string& tileWidth) {
        return "<?xml version=\"1.0\"?>\n<map orientation=\"orthogonal\" width=\"" + width +
               "\" height=\"2\" tilewidth=\"" + tileWidth + "\" tileheight=\"8\"/>";
    };
    struct Case {
        std::string text;
        const char* expected;
    };
    for (const Case& c : {
             // 2^30: doubled, it overflowed an int (undefined behaviour).
             Case{tmx(tileset("margin=\"1073741824\"")),
                  "tileset \"t\" margin \"1073741824\" is not a whole number from 0 to 4096"},
             Case{tmx(tileset("spacing=\"2147483647\"")),
                  "tileset \"t\" spacing \"2147483647\" is not a whole number from 0 to 4096"},
             Case{tmx(tileset("margin=\"4096\" spacing=\"4096\"")),
                  "tileset \"t\" image \"ground.png\" is too small for its tiles"},
             Case{tmx("<tileset name=\"t\" tilewidth=\"1e3\" tileheight=\"8\"><image "
                      "source=\"ground.png\"/></tileset>"),
                  "tileset \"t\" tilewidth \"1e3\" is not a whole number from 1 to 4096"},
             // Absent, the size was taken as 0 and cutting the picture divided by it.
             Case{tmx("<tileset name=\"t\" tileheight=\"8\"><image source=\"ground.png\"/>"
                      "</tileset>"),
                  "tileset \"t\" has no tilewidth (a whole number from 1 to 4096)"},
             Case{tmx("<tileset name=\"t\" tilewidth=\"8\"><image source=\"ground.png\"/>"
                      "</tileset>"),
                  "tileset \"t\" has no tileheight (a whole number from 1 to 4096)"},
             Case{*eng::test::readFile(std::string(VANTOREL_TEST_DATA_DIR) +
                                       "/tiled/no-tile-width.tmx"),
                  "tileset \"square\" has no tilewidth (a whole number from 1 to 4096)"},
             Case{header("1e9", "8"),
                  "the map's width \"1e9\" is not a whole number from 1 to 4096"},
             Case{header("4097", "8"), "the map's width \"4097\" is not a whole number"},
             Case{header("3", "-8"), "the map's tilewidth \"-8\" is not a whole number"},
             Case{header("3", "8.5"), "the map's tilewidth \"8.5\" is not a whole number"},
         }) {
        SCOPED_TRACE(c.expected);
        EXPECT_FALSE(loadFresh(c.text));
        EXPECT_EQ(linesAbout(std::string("map/m.tmx: ") + c.expected), 1u);
        EXPECT_EQ(logLines.size(), 1u) << logLines.front();
    }

    // A layer header beyond the limit leaves that layer out, before any room is made for it.
    RefPtr<TiledMap> map =
        loadFresh(tmx(tileset("") + "<layer name=\"huge\" width=\"100000\" height=\"100000\">"
                                    "<data encoding=\"csv\">1</data></layer>"));
    ASSERT_TRUE(map);
    EXPECT_FALSE(map->getLayer("huge"));
    EXPECT_EQ(linesAbout("map/m.tmx: layer \"huge\" width \"100000\" is not a whole number from 1 "
                         "to 4096; layer left out"),
              1u);
}

// Group layers are flattened: what is inside takes the groups' offsets, opacity, visibility and
// tint, and an object group inside a group still gives its objects (the game's obstacles).
TEST_F(TiledMapTest, GroupLayersPassTheirOffsetOpacityVisibilityAndTintToWhatIsInside) {
    writePng("map/ground.png", 16, 16);
    writeFile("map/m.tmx",
              tmx(std::string(kGroundTileset) +
                  "<group name=\"outer\" offsetx=\"8\" offsety=\"4\" opacity=\"0.5\" "
                  "tintcolor=\"#ff8000\">" +
                  layer("inside", csv("1,0,0,\n0,0,0"), " offsetx=\"-2\" opacity=\"0.5\"") +
                  "<group name=\"inner\" offsety=\"2\" visible=\"0\" tintcolor=\"#80ffffff\">" +
                  layer("deeper", csv("0,0,2,\n0,0,0")) +
                  "<objectgroup name=\"zhangai\" offsetx=\"1\"><object x=\"4\" y=\"2\" "
                  "width=\"2\" height=\"2\"/></objectgroup></group></group>" +
                  layer("after", csv("0,0,0,\n0,0,3"))));
    RefPtr<TiledMap> map = TiledMap::create("map/m.tmx");
    ASSERT_TRUE(map);
    TileLayer* inside = map->getLayer("inside");
    TileLayer* deeper = map->getLayer("deeper");
    TileLayer* after = map->getLayer("after");
    ASSERT_TRUE(inside && deeper && after);
    EXPECT_EQ(inside->getLocalZOrder(), 0);
    EXPECT_EQ(deeper->getLocalZOrder(), 1);
    EXPECT_EQ(after->getLocalZOrder(), 2) << "the file's order, groups flattened";
    EXPECT_EQ(inside->getPosition(), Vec2(6, -4)) << "offsets add up; the file's y points down";
    EXPECT_EQ(deeper->getPosition(), Vec2(8, -6));
    EXPECT_EQ(after->getPosition(), Vec2(0, 0));
    EXPECT_EQ(inside->getOpacity(), 64) << "0.5 x 0.5";
    EXPECT_TRUE(inside->isVisible());
    EXPECT_FALSE(deeper->isVisible());
    EXPECT_EQ(inside->getTint(), (Color3B{255, 128, 0}));
    EXPECT_EQ(deeper->getTint(), (Color3B{255, 128, 0}));
    EXPECT_EQ(deeper->getOpacity(), 64) << "half opacity, times the inner tint's alpha 0x80";
    EXPECT_EQ(after->getTint(), (Color3B{255, 255, 255}));

    const TiledObjectGroup* walls = map->getObjectGroup("zhangai");
    ASSERT_TRUE(walls);
    EXPECT_EQ(walls->getOffset(), Vec2(9, 6));
    ASSERT_EQ(walls->getObjects().size(), 1u);
    // x' = 4 + 9; y' = 16 - (2 + 6) - 2.
    EXPECT_EQ(walls->getObjects()[0].at("x").asInt(), 13);
    EXPECT_EQ(walls->getObjects()[0].at("y").asInt(), 6);
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(TiledMapTest, DiagonalFlipsDrawFromTheTurnedPictureWithTheOtherFlipsMirroringIt) {
    // Two 8 x 16 tiles side by side in a 16 x 16 picture: turned, they stand 16 wide and 8 tall.
    writePng("map/tall.png", 16, 16);
    constexpr std::uint32_t D = tile_flags::FlippedDiagonally;
    constexpr std::uint32_t H = tile_flags::FlippedHorizontally;
    // The top-left cell holds tile 2 turned, and the cell below it tile 1 turned and also
    // mirrored. The flip bits are joined to the gid, as in a map file.
    writeFile("map/m.tmx",
              tmx("<tileset firstgid=\"1\" name=\"tall\" tilewidth=\"8\" tileheight=\"16\">"
                  "<image source=\"tall.png\"/></tileset>" +
                  layer("turned", csv(std::to_string(2 | D) + ",0,0,\n" +
                                      std::to_string(1 | D | H) + ",0,0"))));
    RefPtr<TiledMap> map = TiledMap::create("map/m.tmx");
    ASSERT_TRUE(map);
    scene->addChild(map);
    QuadCapture renderer;
    scene->render(renderer);
    ASSERT_EQ(renderer.batches.size(), 1u);
    // Not the picture as loaded but a turned copy, with rows and columns swapped, so that turned
    // tiles can be drawn as plain rectangles.
    const Texture* turned = renderer.calls()[0].texture;
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->getPixelsWide(), 16);
    // The test picture has red = x and green = y; turned, they swap.
    const Image& image = turned->getImage();
    // Pixel (10, 3) of the turned picture comes from (3, 10) in the file, hence red 3 and green
    // 10.
    EXPECT_EQ(image.pixels[(3 * 16 + 10) * 4 + 0], 3);
    EXPECT_EQ(image.pixels[(3 * 16 + 10) * 4 + 1], 10);
    const std::vector<TexturedQuad>& quads = renderer.batches[0];
    ASSERT_EQ(quads.size(), 2u);
    // Turning swaps x with y and width with height: 8 x 16 at (8, 0) becomes 16 x 8 at (0, 8).
    EXPECT_EQ(quads[0].source, Rect(0, 8, 16, 8)) << "tile 2 at (8, 0) in the picture";
    EXPECT_EQ(quads[0].area, Rect(0, 8, 16, 8)) << "lower-left corner on its cell's";
    EXPECT_EQ(quads[1].source, Rect(0, 0, 16, 8));
    // The mirrored tile starts at 16, the right edge of its own turned width and not of the
    // 8-point cell.
    EXPECT_EQ(quads[1].area, Rect(16, 0, -16, 8)) << "then mirrored";
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(TiledMapTest, ImageCollectionsDrawEachTileFromItsOwnPictureAndAMissingOneLeavesItsCells) {
    writePng("map/ground.png", 16, 16);
    writePng("map/rock.png", 12, 20);
    // Gids 5 and 7 are the tiles with id 0 and 2, since the id is added to the first gid. The tile
    // with id 2 names a picture that does not exist.
    writeFile("map/m.tmx",
              tmx(std::string(kGroundTileset) +
                  "<tileset firstgid=\"5\" name=\"pictures\" tilewidth=\"12\" tileheight=\"20\">"
                  "<tile id=\"0\"><image source=\"rock.png\"/></tile>"
                  "<tile id=\"2\"><image source=\"gone.png\"/></tile></tileset>" +
                  layer("mixed", csv("1,5,7,\n5,2,7")) +
                  "<objectgroup name=\"zhangai\"><object x=\"0\" y=\"0\" width=\"8\" "
                  "height=\"8\"/></objectgroup>"));
    RefPtr<TiledMap> map = TiledMap::create("map/m.tmx");
    ASSERT_TRUE(map) << "an image collection never refuses the map";
    EXPECT_EQ(map->getObjectGroup("zhangai")->getObjects().size(), 1u);
    TileLayer* mixed = map->getLayer("mixed");
    ASSERT_TRUE(mixed);
    // Of the six cells, the two with gid 7 have no picture.
    EXPECT_EQ(mixed->getQuadCount(), 4u);
    EXPECT_EQ(linesAbout("map/m.tmx: tileset \"pictures\" tile 2 image \"gone.png\" not found"),
              1u);
    EXPECT_EQ(linesAbout("map/m.tmx: layer \"mixed\": tile 7 at column 2, row 0 has no picture; "
                         "such cells are left empty"),
              1u);
    // One line for the missing picture and one for the cells that needed it, although two cells
    // did.
    EXPECT_EQ(logLines.size(), 2u);

    scene->addChild(map);
    QuadCapture renderer;
    scene->render(renderer);
    // Cell by cell from the top row, a call wherever the picture changes.
    // Ground, the two rocks (the end of the top row, then the start of the next), ground.
    ASSERT_EQ(renderer.batches.size(), 3u);
    ASSERT_EQ(renderer.batches[1].size(), 2u);
    // In a collection the source is the tile's whole picture.
    EXPECT_EQ(renderer.batches[1][0].source, Rect(0, 0, 12, 20));
    // The rock is larger than its 8 x 8 cell. It keeps its lower-left corner on the cell's, at (8,
    // 8) for column 1 of the top row, and reaches over its neighbours to the right and above.
    EXPECT_EQ(renderer.batches[1][0].area, Rect(8, 8, 12, 20));
    EXPECT_EQ(renderer.batches[1][1].area, Rect(0, 0, 12, 20));
    EXPECT_EQ(renderer.batches[2][0].area, Rect(8, 0, 8, 8));
    // The same texture is drawn in two separate calls. Joining them would put the bottom row's
    // ground tile under the rocks instead of over them.
    EXPECT_EQ(renderer.calls()[0].texture, renderer.calls()[2].texture);
    EXPECT_NE(renderer.calls()[0].texture, renderer.calls()[1].texture);
}

TEST_F(TiledMapTest, ATilesetsTransparentColourIsClearAndItsOffsetMovesItsTiles) {
    writePng("map/keyed.png", 16, 16);  // pixel (x, y) is (x, y, 0)
    // The colour 020500 is red 2, green 5, blue 0, which in this picture is found only at pixel
    // (2, 5). The offset's y points down as in the file, so -2 moves the tiles up.
    writeFile("map/m.tmx",
              tmx("<tileset firstgid=\"1\" name=\"keyed\" tilewidth=\"8\" tileheight=\"8\">"
                  "<tileoffset x=\"3\" y=\"-2\"/><image source=\"keyed.png\" trans=\"020500\"/>"
                  "</tileset>" +
                  layer("ground", csv("1,0,0,\n0,0,0"))));
    RefPtr<TiledMap> map = TiledMap::create("map/m.tmx");
    ASSERT_TRUE(map);
    scene->addChild(map);
    QuadCapture renderer;
    scene->render(renderer);
    ASSERT_EQ(renderer.batches.size(), 1u);
    // The cell's corner (0, 8) moved by 3 to the right and 2 up.
    EXPECT_EQ(renderer.batches[0][0].area, Rect(3, 10, 8, 8));
    const Image& image = renderer.calls()[0].texture->getImage();
    EXPECT_EQ(image.pixels[(5 * 16 + 2) * 4 + 3], 0) << "the keyed colour is clear";
    // The neighbour at (3, 5) differs only in red and must stay solid, so the key has to match
    // exactly.
    EXPECT_EQ(image.pixels[(5 * 16 + 3) * 4 + 3], 255);
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

// What is not drawn says so once, naming the file; the rest of the map loads.
TEST_F(TiledMapTest, WhatIsNotSupportedIsReportedOnceAndTheRestLoads) {
    // Needed by the ground tileset that loadWithOneReport puts in each map.
    writePng("map/ground.png", 16, 16);
    struct Case {
        std::string body;
        const char* expected;
    };
    // Only the image layer is left out as a whole. The parallax and tint cases still draw their
    // layer without the effect, and the last tileset matters only to cells that use its tiles.
    for (const Case& c : {
             Case{"<imagelayer name=\"sky\"><image source=\"ground.png\"/></imagelayer>",
                  "<imagelayer> \"sky\" is not supported; left out"},
             Case{layer("far", csv("1,1,1,\n1,1,1"), " parallaxx=\"0.5\""),
                  "layer \"far\" has a parallax factor; it is drawn without parallax"},
             Case{layer("odd", csv("1,1,1,\n1,1,1"), " tintcolor=\"pink\""),
                  "layer \"odd\" tintcolor \"pink\" is not a colour; drawn untinted"},
             Case{"<tileset firstgid=\"5\" name=\"empty\" tilewidth=\"8\" tileheight=\"8\"/>",
                  "tileset \"empty\" has no pictures, neither one for the whole tileset nor one "
                  "for each tile; its tiles are left empty"},
         }) {
        EXPECT_TRUE(loadWithOneReport(c.body, c.expected)) << c.expected;
    }
    // Unlike the cases above, these refuse the whole map. The header is written out here because
    // tmx() always declares the map finite.
    for (const char* header : {"orientation=\"isometric\"", "orientation=\"staggered\"",
                               "orientation=\"orthogonal\" infinite=\"1\""}) {
        EXPECT_FALSE(loadFresh(std::string("<?xml version=\"1.0\"?>\n<map ") + header +
                               " width=\"3\" height=\"2\" tilewidth=\"8\" "
                               "tileheight=\"8\"/>"))
            << header;
        // Searching for the file name alone counts every message about the map, whatever its
        // wording.
        EXPECT_EQ(linesAbout("map/m.tmx: "), 1u) << header;
        EXPECT_TRUE(loggedAbout("not supported")) << header;
    }
}

// An object made from a template takes the template's attributes and properties where it has
// none of its own; a template that can't be read is one line, and only its objects are left
// out. Class properties (members of their own) are not read.
TEST_F(TiledMapTest, TemplatesFillInWhatTheirObjectsLeaveOutAndABrokenOneIsOneLine) {
    writePng("map/ground.png", 16, 16);
    writeFile("map/wall.tx",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template>\n"
              " <object name=\"wall\" type=\"stone\" width=\"8\" height=\"4\" rotation=\"0\">\n"
              "  <properties><property name=\"hard\" type=\"bool\" value=\"true\"/>"
              "<property name=\"hp\" type=\"int\" value=\"3\"/></properties>\n"
              "  <polygon points=\"0,0 8,0 8,4\"/>\n </object>\n</template>\n");
    RefPtr<TiledMap> map =
        loadFresh(tmx(std::string(kGroundTileset) +
                      "<objectgroup name=\"g\">"
                      "<object id=\"1\" template=\"wall.tx\" x=\"2\" y=\"3\"><properties>"
                      "<property name=\"hp\" type=\"int\" value=\"5\"/>"
                      "<property name=\"look\" type=\"class\" propertytype=\"Look\"><properties>"
                      "<property name=\"colour\" value=\"red\"/></properties></property>"
                      "</properties></object>"
                      "<object id=\"2\" template=\"missing.tx\" x=\"1\" y=\"1\"/>"
                      "<object id=\"3\" template=\"missing.tx\" x=\"4\" y=\"1\"/>"
                      "<object id=\"4\" name=\"own\" x=\"1\" y=\"2\" width=\"3\" height=\"1\"/>"
                      "</objectgroup>"));
    ASSERT_TRUE(map);
    const TiledObjectGroup* group = map->getObjectGroup("g");
    ASSERT_TRUE(group);
    ASSERT_EQ(group->getObjects().size(), 2u);
    const ValueMap& wall = group->getObjects()[0];
    EXPECT_EQ(wall.at("name").asString(), "wall");
    EXPECT_EQ(wall.at("type").asString(), "stone");
    EXPECT_EQ(wall.at("width").asInt(), 8);
    EXPECT_EQ(wall.at("x").asInt(), 2);
    EXPECT_EQ(wall.at("y").asInt(), 16 - 3 - 4);
    EXPECT_EQ(wall.at("shape").asString(), "polygon");
    ASSERT_EQ(wall.at("points").asValueVector().size(), 3u);
    EXPECT_EQ(wall.at("points").asValueVector()[1].asValueMap().at("x").asInt(), 10);
    EXPECT_EQ(wall.at("hp").asInt(), 5) << "the object's own property wins";
    EXPECT_TRUE(wall.at("hard").asBool());
    EXPECT_EQ(wall.count("look"), 0u);
    EXPECT_EQ(group->getObjects()[1].at("name").asString(), "own");
    EXPECT_EQ(group->getObjects()[1].at("shape").asString(), "rectangle");
    EXPECT_EQ(linesAbout("map/m.tmx: template file \"missing.tx\" not found; the objects made "
                         "from it are left out"),
              1u);
    EXPECT_EQ(logLines.size(), 1u);

    // A tile template's gid counts in its own tileset, which the map numbers from firstgid 5;
    // the tile object's y is its bottom edge.
    writeFile("map/rocks.tsx",
              "<?xml version=\"1.0\"?>\n<tileset name=\"rocks\" tilewidth=\"8\" "
              "tileheight=\"8\"><image source=\"ground.png\"/></tileset>");
    writeFile("map/rock.tx",
              "<?xml version=\"1.0\"?>\n<template><tileset firstgid=\"1\" "
              "source=\"rocks.tsx\"/><object gid=\"2\" width=\"8\" "
              "height=\"8\"/></template>");
    map = loadFresh(tmx(std::string(kGroundTileset) +
                        "<tileset firstgid=\"5\" source=\"rocks.tsx\"/><objectgroup name=\"g\">"
                        "<object id=\"1\" template=\"rock.tx\" x=\"8\" y=\"16\"/>"
                        "</objectgroup>"));
    ASSERT_TRUE(map);
    const ValueMap& rock = map->getObjectGroup("g")->getObjects().at(0);
    EXPECT_EQ(rock.at("gid").asInt(), 6);
    EXPECT_EQ(rock.at("shape").asString(), "tile");
    EXPECT_EQ(rock.at("y").asInt(), 0) << "its bottom edge on the map's";
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}
