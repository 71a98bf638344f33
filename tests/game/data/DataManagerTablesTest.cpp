/*
 * Checks how DataManager answers lookups in its figure, bullet and player name tables, including
 * duplicate, unknown and missing entries. Tests that need a table write its JSON file before the
 * first getInstance(), because the tables are loaded when the singleton is created and stay fixed
 * until reopen() replaces it. Lookups do not report a miss: records fall back to the last entry
 * or, with an empty table, to zeros, and names fall back to Young.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/game/data/GameDataTestSupport.h"

namespace vantorel {
namespace {

using DataManagerTablesTest = test::GameDataTest;

TEST_F(DataManagerTablesTest, FigureLookupStopsAtTheTypeOrEndsOnTheLastEntry) {
    writeContent("data/FigureData.json", R"({"figures": [
        {"id": 1, "hp": 3}, {"id": 2, "hp": 4}, {"id": 3, "hp": 5}]})");
    const DataManager& data = DataManager::getInstance();
    EXPECT_EQ(data.getFigureDataByArcherType(1).hp, 3);
    EXPECT_EQ(data.getFigureDataByArcherType(3).id, 3);
    EXPECT_EQ(data.getFigureDataByArcherType(3).hp, 5);
    // No entry of type 9: the scan ends on the last entry.
    EXPECT_EQ(data.getFigureDataByArcherType(9).id, 3);
    EXPECT_EQ(data.getFigureDataByArcherType(9).hp, 5);
}

TEST_F(DataManagerTablesTest, BulletLookupTakesTheFirstEntryOfTheType) {
    writeContent("data/BulletData.json", R"({"bullets": [
        {"id": 0, "name": "a", "att": 1}, {"id": 1, "name": "b", "att": 2},
        {"id": 1, "name": "c", "att": 3}, {"id": 6, "name": "d", "attdis": 640}]})");
    const DataManager& data = DataManager::getInstance();
    // Type 1 is listed twice; b stands first in the file, so c cannot be reached by type.
    const BulletData second = data.getBulletDataByBulletType(1);
    EXPECT_EQ(second.name, "b");
    EXPECT_EQ(second.att, 2);
    EXPECT_EQ(data.getBulletDataByBulletType(6).attdis, 640);
    // There is no type 4, so the scan runs out and yields the last entry, d, whose id is 6.
    EXPECT_EQ(data.getBulletDataByBulletType(4).name, "d");
}

TEST_F(DataManagerTablesTest, EmptyTablesGiveZeroRecordsAndYoung) {
    // No table files at all: every lookup must still be safe to make.
    const DataManager& data = DataManager::getInstance();
    const FigureData figure = data.getFigureDataByArcherType(1);
    EXPECT_EQ(figure.id, 0);
    EXPECT_EQ(figure.hp, 0);
    const BulletData bullet = data.getBulletDataByBulletType(0);
    EXPECT_EQ(bullet.id, 0);
    EXPECT_EQ(bullet.name, "");
    EXPECT_EQ(bullet.att, 0);
    EXPECT_EQ(data.getPlayerNameByIndex(1), "Young");
    // Three error lines for the three absent tables; the later lookups add none.
    EXPECT_EQ(countLines(eng::LogPriority::Error, "解析出现错误"), 3);
}

TEST_F(DataManagerTablesTest, NameIndicesCountFromOneAndYoungFillsTheRest) {
    writeContent("data/PlayerName.json",
                 R"({"names": ["n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9", "n10"]})");
    const DataManager& data = DataManager::getInstance();
    for (int index = 1; index <= 10; ++index)
        EXPECT_EQ(data.getPlayerNameByIndex(index), "n" + std::to_string(index));
    // Covers the first index past the ten names, the highest index the name pool can draw, and
    // values below the first.
    for (int index : {11, 15, 0, -1})
        EXPECT_EQ(data.getPlayerNameByIndex(index), "Young") << index;
}

TEST_F(DataManagerTablesTest, TablesAreReadOnceAtCreation) {
    writeContent("data/PlayerName.json", R"({"names": ["first"]})");
    const DataManager& data = DataManager::getInstance();
    // Changes the file behind a live instance; the old name has to stay until reopen().
    writeContent("data/PlayerName.json", R"({"names": ["second"]})");
    EXPECT_EQ(data.getPlayerNameByIndex(1), "first");
    EXPECT_EQ(reopen().getPlayerNameByIndex(1), "second");
}

}  // namespace
}  // namespace vantorel
