// The battlefield map the game ships, read from the built content folder.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "app/GameTeardown.h"
#include "battle/ZhangaiRect.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/content/ContentError.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/tilemap/TiledMap.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace vantorel {
namespace {

constexpr int kCells = 39;
constexpr float kTile = 72.0f;
// 39 cells of 72 points.
constexpr float kField = 2808.0f;

// Loads the shipped map for each test and keeps its obstacles twice, under the same index: as
// written in the file, and grown to the outline that blocks movement. A failed ASSERT in SetUp
// skips the test body, so the tests can use map and group without checking them; TearDown still
// runs.
class MapContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::clearReportedContentErrors();
        // The decoder, the content root and the search paths are global state that loading depends
        // on, so they are set before the map is created.
        eng::installSdlImageDecoder();
        eng::FileUtils::getInstance().setContentRoot(VANTOREL_CONTENT_DIR);
        eng::FileUtils::getInstance().setSearchPaths({"img", "data", "img_en"});
        map = eng::TiledMap::create("map/map.tmx");
        ASSERT_TRUE(map) << "map/map.tmx does not load";
        group = map->getObjectGroup("zhangai");
        ASSERT_NE(group, nullptr);
        for (const eng::ValueMap& object : group->getObjects()) {
            rects.emplace_back(object.at("x").asFloat(), object.at("y").asFloat(),
                               object.at("width").asFloat(), object.at("height").asFloat());
            grown.push_back(
                ZhangaiRect::createZhangaiRect(rects.back().origin, rects.back().size)->getRect());
        }
    }
    void TearDown() override {
        // Drops the fixture's reference first. Left to the member's destructor, it would be
        // released after the singletons had already been destroyed.
        map = nullptr;
        destroyGameSingletons();
    }

    // Tests the grown outlines, not the drawn ones, so a point just beside an obstacle can still
    // count as blocked.
    bool isFree(eng::Vec2 point) const {
        for (const eng::Rect& rect : grown)
            if (rect.containsPoint(point))
                return false;
        return true;
    }

    // Being a member, it exists before SetUp runs and so also catches what is logged while the map
    // loads.
    eng::test::LogCapture log;
    eng::RefPtr<eng::TiledMap> map;
    const eng::TiledObjectGroup* group = nullptr;
    std::vector<eng::Rect> rects;  // y-up points
    std::vector<eng::Rect> grown;  // what archers and spawn points keep out of
};

TEST_F(MapContentTest, CoversTheBattlefieldWithObstaclesInsideIt) {
    EXPECT_EQ(map->getMapSize(), eng::Size(kCells, kCells));
    EXPECT_EQ(map->getTileSize(), eng::Size(kTile, kTile));
    ASSERT_FALSE(rects.empty());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const eng::Rect& r = rects[i];
        SCOPED_TRACE(i);
        EXPECT_GT(r.size.width, 0.0f);
        EXPECT_GT(r.size.height, 0.0f);
        // Touching the border is allowed: an obstacle may start at 0 and end at 2808.
        EXPECT_GE(r.getMinX(), 0.0f);
        EXPECT_GE(r.getMinY(), 0.0f);
        EXPECT_LE(r.getMaxX(), kField);
        EXPECT_LE(r.getMaxY(), kField);
    }
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
}

TEST_F(MapContentTest, TheDrawnTilesAreExactlyTheObstacles) {
    // Which object covers each cell, from the objects; rows counted from the top like the file.
    std::vector<int> owner(kCells * kCells, -1);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const eng::Rect& r = rects[i];
        SCOPED_TRACE(i);
        // On the tile grid, so the rectangle is exactly its tiles.
        ASSERT_EQ(std::fmod(r.getMinX(), kTile), 0.0f);
        ASSERT_EQ(std::fmod(r.getMinY(), kTile), 0.0f);
        ASSERT_EQ(std::fmod(r.size.width, kTile), 0.0f);
        ASSERT_EQ(std::fmod(r.size.height, kTile), 0.0f);
        const int firstColumn = static_cast<int>(r.getMinX() / kTile);
        const int lastColumn = static_cast<int>(r.getMaxX() / kTile);
        // Flips y-up points into rows counted from the top. An obstacle from y = 72 to y = 216
        // gives topRow 39 - 3 = 36 and bottomRow 39 - 1 = 38, so it covers rows 36 and 37.
        const int topRow = kCells - static_cast<int>(r.getMaxY() / kTile);
        const int bottomRow = kCells - static_cast<int>(r.getMinY() / kTile);
        // The last column and the bottom row are exclusive: x = 144 with a width of 72 gives 2 and
        // 3, which is column 2 alone.
        for (int column = firstColumn; column < lastColumn; ++column)
            for (int row = topRow; row < bottomRow; ++row) {
                int& cell = owner[static_cast<std::size_t>(row * kCells + column)];
                // -1 marks a cell that no obstacle has claimed yet; any other value is the index
                // of an earlier one.
                EXPECT_EQ(cell, -1) << "obstacles overlap at (" << column << ", " << row << ")";
                cell = static_cast<int>(i);
            }
    }

    std::vector<eng::TileLayer*> layers;
    for (const auto& child : map->getChildren())
        if (auto* layer = dynamic_cast<eng::TileLayer*>(child.get()))
            layers.push_back(layer);
    ASSERT_FALSE(layers.empty());
    for (eng::TileLayer* layer : layers)
        EXPECT_EQ(layer->getBatchCount(), 1u) << "one tileset of grid-sized tiles: one call";
    int mismatches = 0;
    for (int row = 0; row < kCells; ++row) {
        for (int column = 0; column < kCells; ++column) {
            bool drawn = false;
            for (eng::TileLayer* layer : layers) {
                // Rows count from the top here as well, so the same pair addresses the layer and
                // the owner table. A gid of 0 is an empty cell, and one filled layer is enough to
                // count as drawn.
                const std::uint32_t gid = layer->getTileGidAt(column, row);
                EXPECT_LE(gid, 5u) << "the obstacle picture has five tiles";
                drawn = drawn || gid != 0;
            }
            const bool blocked = owner[static_cast<std::size_t>(row * kCells + column)] >= 0;
            // The count goes up only for a mismatch, and for all of them, but just the first five
            // are spelled out.
            if (drawn != blocked && ++mismatches <= 5)
                ADD_FAILURE() << "cell (" << column << ", " << row << ") is "
                              << (drawn ? "drawn but blocks nothing" : "blocked but not drawn");
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(MapContentTest, ThePlayersStartAndItsSurroundingsAreFree) {
    EXPECT_TRUE(isFree({50, 50}));
    // Wider than the single point above: no grown obstacle may reach into the 300 x 300 corner
    // around the start.
    const eng::Rect surroundings(0, 0, 300, 300);
    for (const eng::Rect& rect : grown)
        EXPECT_FALSE(rect.intersectsRect(surroundings)) << rect.origin.x << ", " << rect.origin.y;
}

TEST_F(MapContentTest, AtLeast80PercentOfTheSpawnSquareIsOutsideTheGrownObstaclesOnA4PointGrid) {
    int free = 0;
    int total = 0;
    // Runs from 50 to 2754 in 677 steps, so the grid has 677 x 677 = 458329 points. Whole numbers
    // of this size are exact in a float, so the steps do not drift.
    for (float x = 50.0f; x < 2758.0f; x += 4.0f) {
        for (float y = 50.0f; y < 2758.0f; y += 4.0f) {
            ++total;
            free += isFree({x, y}) ? 1 : 0;
        }
    }
    // Without the cast, the integer division would give 0 for any value of free below total.
    const double fraction = static_cast<double>(free) / total;
    EXPECT_GE(fraction, 0.8);
    // Not an open field either: the obstacles shape the play.
    EXPECT_LE(fraction, 0.97);
}

}  // namespace
}  // namespace vantorel
