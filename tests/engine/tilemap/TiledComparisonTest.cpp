// The map reader held against the Tiled map editor itself: the game's map re-saved by Tiled in
// every layer format reads the same, and maps drawn by the engine's offscreen renderer look
// like tmxrasterizer's pictures of them. Skipped, saying why, where Tiled is not installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/backends/sdl/SdlOffscreen.h"
#include "engine/content/ContentError.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/tilemap/TileData.h"
#include "engine/tilemap/TiledMap.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/engine/tilemap/TileEncoding.h"
#include "tests/engine/tilemap/TiledFixture.h"
#include "tests/engine/tilemap/TiledTools.h"

using namespace eng;

namespace {

const std::string kFixtures = std::string(VANTOREL_TEST_DATA_DIR) + "/tiled";
const std::string kGameMapFolder = std::string(VANTOREL_CONTENT_DIR) + "/map";

// What a map reads as, for comparing two saves of it.
struct MapReading {
    Size mapSize;
    Size tileSize;
    std::vector<std::vector<std::uint32_t>> layers;  // gids with flip bits, row by row
    std::vector<Rect> obstacles;
};

// Points the shared FileUtils at `folder` and leaves it there after returning, so the next reader
// must set its own root. A map that does not load gives an empty reading with no layers and no
// obstacles, which callers must rule out before comparing.
MapReading readMap(const std::string& folder, const std::string& name) {
    FileUtils::getInstance().setContentRoot(folder);
    FileUtils::getInstance().setSearchPaths({});
    MapReading reading;
    RefPtr<TiledMap> map = TiledMap::create(name);
    if (!map)
        return reading;
    reading.mapSize = map->getMapSize();
    reading.tileSize = map->getTileSize();
    // Tile layers are children of the map, so they are collected in child order; children of
    // another type are passed over.
    for (const auto& child : map->getChildren()) {
        auto* layer = dynamic_cast<TileLayer*>(child.get());
        if (!layer)
            continue;
        // The layer hands out the gid and its flip bits separately. Joined again they give the
        // number the file holds: gid 1 with the horizontal flip becomes 2147483649. Flips lost in
        // a save therefore show up as a difference.
        std::vector<std::uint32_t> gids;
        for (int row = 0; row < layer->getLayerHeight(); ++row)
            for (int column = 0; column < layer->getLayerWidth(); ++column)
                gids.push_back(layer->getTileGidAt(column, row) |
                               layer->getTileFlagsAt(column, row));
        reading.layers.push_back(std::move(gids));
    }
    // The obstacles are taken after the reader has turned them into y-up points. Without the group
    // the list stays empty.
    if (const TiledObjectGroup* group = map->getObjectGroup("zhangai"))
        for (const ValueMap& object : group->getObjects())
            reading.obstacles.emplace_back(object.at("x").asFloat(), object.at("y").asFloat(),
                                           object.at("width").asFloat(),
                                           object.at("height").asFloat());
    return reading;
}

// The <data> element for `gids` in one of Tiled's layer formats.
std::string dataElement(const std::string& format, const std::vector<std::uint32_t>& gids) {
    // An empty cell is written as a bare <tile/> with no gid attribute.
    if (format == "xml") {
        std::string text = "<data>\n";
        for (std::uint32_t gid : gids)
            text += gid == 0 ? "   <tile/>\n" : "   <tile gid=\"" + std::to_string(gid) + "\"/>\n";
        return text + "  </data>";
    }
    if (format == "csv") {
        std::string text = "<data encoding=\"csv\">\n";
        for (std::size_t i = 0; i < gids.size(); ++i)
            text += std::to_string(gids[i]) + (i + 1 < gids.size() ? "," : "\n");
        return text + "</data>";
    }
    // "base64" stands for the uncompressed form. The other names serve both as the compression
    // attribute's value and as the argument that picks the compressor.
    const std::string compression = format == "base64" ? "" : format;
    return "<data encoding=\"base64\"" +
           (compression.empty() ? std::string() : " compression=\"" + compression + "\"") + ">" +
           test::base64Layer(compression, gids) + "</data>";
}

// How Tiled writes the opening of a layer's data in that format.
std::string dataOpening(const std::string& format) {
    // The result is looked up as plain text in the saved file, so attribute order and spacing have
    // to match exactly: encoding first, then compression.
    if (format == "xml")
        return "<data>";
    if (format == "csv")
        return "<data encoding=\"csv\">";
    if (format == "base64")
        return "<data encoding=\"base64\">";
    return "<data encoding=\"base64\" compression=\"" + format + "\">";
}

class TiledComparisonTest : public test::TiledFixture {};

TEST_F(TiledComparisonTest, TheGamesMapResavedByTiledInEveryLayerFormatReadsTheSame) {
    const MapReading original = readMap(std::string(VANTOREL_CONTENT_DIR), "map/map.tmx");
    // The checks below rely on exactly one layer, since only the first <data> element is replaced.
    // The two counts also prove that the map loaded; two failed loads would otherwise compare as
    // equal.
    ASSERT_EQ(original.layers.size(), 1u);
    ASSERT_EQ(original.obstacles.size(), 42u);
    const std::string text = *test::readFile(kGameMapFolder + "/map.tmx");
    const std::size_t dataStart = text.find("<data");
    // The 7 is the length of "</data>", so dataEnd lies just past the closing tag and the whole
    // element is replaced.
    const std::size_t dataEnd = text.find("</data>") + 7;
    ASSERT_NE(dataStart, std::string::npos);
    // The re-saved maps lie in the temporary folder and their tileset picture is looked up
    // relative to them, so it has to be there too.
    std::filesystem::copy_file(kGameMapFolder + "/zhangai.png", tmp / "zhangai.png");

    for (const std::string format : {"xml", "csv", "base64", "zlib", "gzip", "zstd"}) {
        SCOPED_TRACE(format);
        // Each round starts from the untouched text, because dataStart and dataEnd are only valid
        // in that.
        std::string source = text;
        source.replace(dataStart, dataEnd - dataStart, dataElement(format, original.layers[0]));
        test::writeFile(tmp / ("source-" + format + ".tmx"), source);
        const std::string saved = tmp / (format + ".tmx");
        // An empty string means Tiled ran well; other text fails the test and is printed.
        ASSERT_EQ(test::tiledResave(tmp / ("source-" + format + ".tmx"), saved), "");
        // If Tiled had saved in another format, the readings could still agree while this format
        // went untested.
        EXPECT_NE(test::readFile(saved)->find(dataOpening(format)), std::string::npos)
            << "Tiled kept the layer format";
        const MapReading resaved = readMap(tmp.path(), format + ".tmx");
        EXPECT_EQ(resaved.mapSize, original.mapSize);
        EXPECT_EQ(resaved.tileSize, original.tileSize);
        EXPECT_EQ(resaved.layers, original.layers);
        EXPECT_EQ(resaved.obstacles, original.obstacles);
    }

    // The tileset moved into a .tsx file of its own, which Tiled re-saves too.
    const std::size_t tilesetStart = text.find("<tileset");
    const std::size_t tilesetEnd = text.find("</tileset>") + 10;
    std::string tileset = text.substr(tilesetStart, tilesetEnd - tilesetStart);
    // The first gid belongs to the map's reference, which gives it again below, not to the tileset
    // file. The attribute with its trailing space is 13 characters long.
    tileset.replace(tileset.find("firstgid=\"1\" "), 13, "");
    test::writeFile(tmp / "source.tsx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + tileset);
    // zhangai.tsx has to exist before the map that refers to it is handed to Tiled.
    ASSERT_EQ(test::tiledResaveTileset(tmp / "source.tsx", tmp / "zhangai.tsx"), "");
    std::string external = text;
    external.replace(tilesetStart, tilesetEnd - tilesetStart,
                     "<tileset firstgid=\"1\" source=\"zhangai.tsx\"/>");
    test::writeFile(tmp / "source-external.tmx", external);
    ASSERT_EQ(test::tiledResave(tmp / "source-external.tmx", tmp / "external.tmx"), "");
    // Checks that the saved map still refers to the file, so the reading below really goes through
    // the .tsx.
    EXPECT_NE(test::readFile(tmp / "external.tmx")->find("source=\"zhangai.tsx\""),
              std::string::npos);
    const MapReading resaved = readMap(tmp.path(), "external.tmx");
    EXPECT_EQ(resaved.layers, original.layers);
    EXPECT_EQ(resaved.obstacles, original.obstacles);
    // Each captured log line fails the test, even when all readings agree.
    for (const auto& line : log.lines)
        ADD_FAILURE() << line.text;
}

// A map drawn by the engine and by tmxrasterizer, object groups hidden, over black.
struct Pictures {
    Image ours;
    Image tiled;
};

// How far two pictures are apart: the largest difference of a channel, and where.
struct Difference {
    int largest = 0;
    int x = 0, y = 0;
    // Counts pixels whose worst channel is over the tolerance, while `largest` is recorded
    // whatever the tolerance.
    int pixelsOver = 0;
};

// Both pictures must have the same size, since one index serves both; the caller checks this. Only
// red, green and blue are compared, not alpha.
Difference compare(const Image& a, const Image& b, int tolerance) {
    Difference d;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            // Four bytes a pixel, row by row: in a picture 16 wide, pixel (10, 3) starts at (3 *
            // 16 + 10) * 4 = 232. The cast comes first so that the product is not computed as an
            // int.
            const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
            int worst = 0;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(a.pixels[i + c] - b.pixels[i + c]));
            if (worst > tolerance)
                ++d.pixelsOver;
            // Strictly greater, so x and y name the first pixel in row order with the largest
            // difference, and stay 0, 0 for equal pictures.
            if (worst > d.largest) {
                d.largest = worst;
                d.x = x;
                d.y = y;
            }
        }
    return d;
}

// Tiled's picture has a clear background; the engine draws over black.
void overBlack(Image& image) {
    // Adding 127 before dividing by 255 rounds to the nearest value: 200 at alpha 128 gives (25600
    // + 127) / 255 = 100. Alpha becomes 255 afterwards, as the pixel is now solid.
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const int alpha = image.pixels[i + 3];
        for (int c = 0; c < 3; ++c)
            image.pixels[i + c] =
                static_cast<std::uint8_t>((image.pixels[i + c] * alpha + 127) / 255);
        image.pixels[i + 3] = 255;
    }
}

class TiledPictureTest : public TiledComparisonTest,
                         public ::testing::WithParamInterface<std::string> {
  protected:
    // `folder` holds the map `name` and its pictures; the tile layers named in `hiddenLayers`
    // are left out of both pictures.
    void expectLikeTiled(const std::string& folder, const std::string& name, int tolerance,
                         const std::vector<std::string>& hiddenLayers = {}) {
        FileUtils::getInstance().setContentRoot(folder);
        FileUtils::getInstance().setSearchPaths({});
        RefPtr<TiledMap> map = TiledMap::create(name);
        ASSERT_TRUE(map);
        std::vector<std::string> hidden;
        for (const TiledObjectGroup& group : map->getObjectGroups())
            hidden.push_back(group.getName());
        for (const std::string& layer : hiddenLayers) {
            ASSERT_TRUE(map->getLayer(layer)) << layer;
            map->getLayer(layer)->setVisible(false);
            hidden.push_back(layer);
        }

        const std::string tiledPng = tmp / "tiled.png";
        ASSERT_EQ(test::tmxRasterize(folder + "/" + name, tiledPng, hidden), "");
        std::string error;
        Image tiled = test::readPng(tiledPng, error);
        ASSERT_GT(tiled.width, 0) << error;
        overBlack(tiled);

        // tmxrasterizer widens its picture by the layers' offsets, so that moved layers stay
        // in it; the engine's picture gets the same border.
        float left = 0, right = 0, top = 0, bottom = 0;
        auto widen = [&](float x, float yDown) {
            left = std::max(left, std::ceil(-x));
            right = std::max(right, std::ceil(x));
            top = std::max(top, std::ceil(-yDown));
            bottom = std::max(bottom, std::ceil(yDown));
        };
        for (const auto& child : map->getChildren())
            widen(child->getPosition().x, -child->getPosition().y);
        for (const TiledObjectGroup& group : map->getObjectGroups())
            widen(group.getOffset().x, group.getOffset().y);
        const Size size(map->getContentSize().width + left + right,
                        map->getContentSize().height + top + bottom);
        ASSERT_EQ(tiled.width, static_cast<int>(size.width));
        ASSERT_EQ(tiled.height, static_cast<int>(size.height));
        SdlOffscreen offscreen(tiled.width, tiled.height, size);
        ASSERT_TRUE(offscreen.isReady());
        offscreen.attach(*director);
        map->setPosition(left, bottom);
        scene->addChild(map);
        offscreen.redraw(*director);
        const Image& ours = offscreen.image();
        map->removeFromParent();  // so that a second picture in the same test starts clean
        ASSERT_EQ(ours.width, tiled.width);

        const Difference d = compare(ours, tiled, tolerance);
        std::printf("%s: largest channel difference %d/255\n", name.c_str(), d.largest);
        if (d.largest > tolerance) {
            // Both pictures are kept beside the build for a look.
            const std::string base = std::string(VANTOREL_CONTENT_DIR) + "/../tiled-compare-" +
                                     std::filesystem::path(name).stem().string();
            offscreen.savePng(base + "-ours.png");
            writePng(tiled, base + "-tiled.png", error);
            ADD_FAILURE() << name << ": " << d.pixelsOver << " pixels differ by more than "
                          << tolerance << "/255, the most (" << d.largest << ") at (" << d.x << ", "
                          << d.y << "); see " << base << "-ours.png and -tiled.png";
        }
        for (const auto& line : log.lines)
            ADD_FAILURE() << line.text;
    }
};

TEST_P(TiledPictureTest, TheEngineDrawsTheMapAsTiledDoes) {
    expectLikeTiled(kFixtures, GetParam(), 2);
}

INSTANTIATE_TEST_SUITE_P(FeatureMaps, TiledPictureTest,
                         ::testing::Values("flips.tmx", "tilesets.tmx", "trans.tmx", "offset.tmx",
                                           "tint.tmx", "groups.tmx", "overlap-right-down.tmx",
                                           "overlap-right-up.tmx", "overlap-left-down.tmx",
                                           "overlap-left-up.tmx", "collection.tmx",
                                           "layer-sizes.tmx"),
                         [](const auto& info) {
                             std::string name = info.param.substr(0, info.param.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Tints on soft edges, with opacity on a group and its layer, follow Tiled's blend (TileTint.h)
// within 2/255 over black. Over another layer SDL's software renderer blends a partly
// transparent pixel up to 3/255 darker than Qt does (the same map untinted differs as much),
// so 3 there.
TEST_F(TiledPictureTest, SoftEdgedTintsWithOpacityOnGroupAndLayerDrawAsTiledDoes) {
    expectLikeTiled(kFixtures, "soft-tint.tmx", 2, {"ground"});
    log.lines.clear();
    expectLikeTiled(kFixtures, "soft-tint.tmx", 3);
}

// A TEST_F beside the TEST_P cases, as its map comes from the content folder and is held to a
// tolerance of 1 instead of 2.
TEST_F(TiledPictureTest, TheGamesMapDrawsAsTiledDoes) {
    expectLikeTiled(kGameMapFolder, "map.tmx", 1);
}

}  // namespace

// The orthogonal examples Tiled ships (zlib layers, .tsx tilesets, tile offsets, margins).
class TiledExampleTest : public TiledPictureTest {};

TEST_P(TiledExampleTest, TheEngineDrawsTiledsExampleAsTiledDoes) {
    const std::string folder = "/usr/share/doc/tiled/examples";
    // Tiled may be installed without its examples, so each one is looked for by itself and skipped
    // when absent.
    if (!std::filesystem::exists(folder + "/" + GetParam()))
        GTEST_SKIP() << folder << "/" << GetParam() << " is not installed";
    expectLikeTiled(folder, GetParam(), 2);
}

INSTANTIATE_TEST_SUITE_P(Examples, TiledExampleTest,
                         ::testing::Values("desert.tmx", "perspective_walls.tmx", "sewers.tmx"),
                         [](const auto& info) {
                             return info.param.substr(0, info.param.find('.'));
                         });
