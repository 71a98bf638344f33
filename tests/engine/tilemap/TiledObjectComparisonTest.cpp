// Objects held against Tiled: each object of a fixture sits in an object group of its own, and
// tmxrasterizer's picture of that group alone shows where Tiled puts it. The box the engine
// reads for it must lie where Tiled draws it; hidden objects and groups are not drawn at all.
// Skipped, saying why, where Tiled is not installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>

#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/content/ContentError.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/tilemap/TiledMap.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/engine/tilemap/TiledFixture.h"
#include "tests/engine/tilemap/TiledTools.h"

using namespace eng;

namespace {

const std::string kFixtures = std::string(VANTOREL_TEST_DATA_DIR) + "/tiled";

// Pixels, y down as in Tiled's picture; right and bottom exclusive.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Where Tiled drew something in a picture, or nothing.
std::optional<Box> drawnBox(const Image& image) {
    std::optional<Box> box;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] == 0)
                continue;
            if (!box)
                box = Box{double(x), double(y), double(x + 1), double(y + 1)};
            box->left = std::min(box->left, double(x));
            box->top = std::min(box->top, double(y));
            box->right = std::max(box->right, double(x + 1));
            box->bottom = std::max(box->bottom, double(y + 1));
        }
    return box;
}

// The corners (x, y down) turned by `degrees` clockwise about (ox, oy), as Tiled turns objects.
Box turnedBox(const std::vector<std::pair<double, double>>& corners, double ox, double oy,
              double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    Box box{1e9, 1e9, -1e9, -1e9};
    for (auto [x, y] : corners) {
        const double dx = x - ox;
        const double dy = y - oy;
        const double tx = ox + dx * std::cos(a) - dy * std::sin(a);
        const double ty = oy + dx * std::sin(a) + dy * std::cos(a);
        box = {std::min(box.left, tx), std::min(box.top, ty), std::max(box.right, tx),
               std::max(box.bottom, ty)};
    }
    return box;
}

// What the engine read for the object, in the picture's pixels, and how far Tiled's drawing of
// that kind reaches past it: tiles are drawn exactly; outlines have a pen and a shadow a pixel
// or two wide, and polygons and polylines a handle on their points.
struct Expected {
    Box box;
    double slack = 0;
    bool point = false;
};

Expected expectedOf(const ValueMap& object, double mapHeight) {
    const std::string shape = object.at("shape").asString();
    const double x = object.at("x").asDouble();
    const double w = object.at("width").asDouble();
    const double h = object.at("height").asDouble();
    const double rotation = object.count("rotation") ? object.at("rotation").asDouble() : 0.0;
    // The engine's y is the lower edge, y up; the picture's y goes down.
    const double bottom = mapHeight - object.at("y").asDouble();
    if (shape == "point")
        return {{x, bottom, x, bottom}, 0, true};
    if (shape == "polygon" || shape == "polyline") {
        std::vector<std::pair<double, double>> corners;
        for (const Value& point : object.at("points").asValueVector())
            corners.emplace_back(point.asValueMap().at("x").asDouble(),
                                 mapHeight - point.asValueMap().at("y").asDouble());
        return {turnedBox(corners, x, bottom - h, rotation), 4};
    }
    const std::vector<std::pair<double, double>> corners = {
        {x, bottom - h}, {x + w, bottom - h}, {x, bottom}, {x + w, bottom}};
    // A tile object turns about its lower-left corner, everything else about its top-left.
    if (shape == "tile")
        return {turnedBox(corners, x, bottom, rotation), rotation == 0 ? 0.0 : 1.0};
    return {turnedBox(corners, x, bottom - h, rotation), rotation == 0 ? 2.0 : 3.5};
}

class TiledObjectComparisonTest : public test::TiledFixture,
                                  public ::testing::WithParamInterface<std::string> {};

TEST_P(TiledObjectComparisonTest, EveryObjectLiesWhereTiledDrawsIt) {
    FileUtils::getInstance().setContentRoot(kFixtures);
    FileUtils::getInstance().setSearchPaths({});
    RefPtr<TiledMap> map = TiledMap::create(GetParam());
    ASSERT_TRUE(map);
    const double mapHeight = map->getContentSize().height;
    // tmxrasterizer 1.8.2 does not apply templates: Tiled detaches them first, writing the
    // template's attributes into each object as it reads them.
    const std::string detached = tmp / "detached.tmx";
    ASSERT_EQ(test::tiledDetachTemplates(kFixtures + "/" + GetParam(), detached), "");

    double worstTile = 0;     // tile objects, drawn exactly
    double worstOutline = 0;  // outlined shapes, beyond the outline's reach
    for (const TiledObjectGroup& group : map->getObjectGroups()) {
        SCOPED_TRACE(group.getName());
        const std::string png = tmp / (group.getName() + ".png");
        ASSERT_EQ(test::tmxRasterize(detached, png, {}, {group.getName()}), "");
        std::string error;
        const Image picture = test::readPng(png, error);
        ASSERT_GT(picture.width, 0) << error;
        const std::optional<Box> drawn = drawnBox(picture);
        ASSERT_EQ(group.getObjects().size(), 1u);
        const ValueMap& object = group.getObjects()[0];
        const bool hidden =
            !group.isVisible() || (object.count("visible") && object.at("visible").asInt() == 0);
        if (hidden) {
            EXPECT_FALSE(drawn) << "Tiled draws it, the engine reads it as hidden";
            continue;
        }
        ASSERT_TRUE(drawn) << "Tiled draws nothing, the engine reads it as shown";
        const Expected expected = expectedOf(object, mapHeight);
        if (expected.point) {
            // A point is drawn as a pin standing on it.
            EXPECT_NEAR((drawn->left + drawn->right) / 2, expected.box.left, 2.0);
            EXPECT_NEAR(drawn->bottom, expected.box.bottom, 2.0);
            continue;
        }
        const double edges[4][2] = {{drawn->left, expected.box.left},
                                    {drawn->top, expected.box.top},
                                    {drawn->right, expected.box.right},
                                    {drawn->bottom, expected.box.bottom}};
        for (const auto& [tiled, ours] : edges) {
            EXPECT_LE(std::fabs(tiled - ours), expected.slack + 0.5)
                << "Tiled draws it from (" << drawn->left << ", " << drawn->top << ") to ("
                << drawn->right << ", " << drawn->bottom << "), the engine reads ("
                << expected.box.left << ", " << expected.box.top << ") to (" << expected.box.right
                << ", " << expected.box.bottom << ")";
            double& worst = expected.slack == 0 ? worstTile : worstOutline;
            worst = std::max(worst, std::fabs(tiled - ours) - expected.slack);
        }
    }
    std::printf(
        "%s: tile objects' edges %.2f pixels from Tiled's, outlined shapes' %.2f beyond "
        "the outline\n",
        GetParam().c_str(), worstTile, std::max(worstOutline, 0.0));
    for (const auto& line : log.lines)
        ADD_FAILURE() << line.text;
}

INSTANTIATE_TEST_SUITE_P(ObjectMaps, TiledObjectComparisonTest,
                         ::testing::Values("objects.tmx", "template.tmx"), [](const auto& info) {
                             return info.param.substr(0, info.param.find('.'));
                         });

}  // namespace
