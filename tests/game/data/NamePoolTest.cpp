/*
 * Tests the pool that gives computer archers their names, drawn from the indices 1 to 15 without
 * the player's own. The pool remembers what it has handed out until clearAINameIndex(), which also
 * takes up the player's current name. Draws use the engine's shared random source, so each test
 * seeds it before drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/platform/Random.h"
#include "tests/game/data/GameDataTestSupport.h"

namespace vantorel {
namespace {

using NamePoolTest = test::GameDataTest;

std::vector<int> draw(DataManager& data, int count) {
    std::vector<int> indices;
    for (int i = 0; i < count; ++i)
        indices.push_back(data.getRandomAINameIndex());
    return indices;
}

// A value outside 1 to 15 excludes nothing, so allBut(0) is the full list of fifteen.
std::vector<int> allBut(int player) {
    std::vector<int> indices;
    for (int index = 1; index <= 15; ++index) {
        if (index != player)
            indices.push_back(index);
    }
    return indices;
}

TEST_F(NamePoolTest, FourteenDrawsGiveEveryNameButThePlayersOnce) {
    writeProfile(R"({"nameIndex": 4})");
    DataManager& data = DataManager::getInstance();
    for (long seed : {1L, 7L, 2024L, 99991L}) {
        SCOPED_TRACE(seed);
        eng::seedRandom(seed);
        // Frees the 14 names taken under the previous seed; without it the later rounds would
        // start with the pool used up.
        data.clearAINameIndex();
        std::vector<int> drawn = draw(data, 14);
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, allBut(4));
    }
}

TEST_F(NamePoolTest, ASeedReplaysTheSameNames) {
    DataManager& data = DataManager::getInstance();
    eng::seedRandom(42);
    data.clearAINameIndex();
    const std::vector<int> first = draw(data, 9);
    eng::seedRandom(42);
    data.clearAINameIndex();
    EXPECT_EQ(draw(data, 9), first);

    // The draw is int(r * 15) on the game's shared source: the first name follows the seed.
    for (long seed = 1; seed < 50; ++seed) {
        eng::seedRandom(seed);
        // For example r = 0.5 gives int(7.5) + 1 = 8.
        const int expected = static_cast<int>(eng::randomFloat() * 15) + 1;
        // When the first number lands on the player's own name the pool draws again, so this value
        // would not be the result.
        if (expected == data.getNameIndex())
            continue;
        // Working out the expected index used up one random number, so the seed is set again.
        eng::seedRandom(seed);
        data.clearAINameIndex();
        EXPECT_EQ(data.getRandomAINameIndex(), expected) << seed;
    }
}

TEST_F(NamePoolTest, ClearingFreesTheMatchsNamesAndFollowsTheCurrentPlayerName) {
    DataManager& data = DataManager::getInstance();
    eng::seedRandom(5);
    draw(data, 9);
    // The player picks another name in the menu before the next match.
    data.getRandomNameIndex();
    // Each call steps to the next name: 1, the default, becomes 2 and then 3.
    data.getRandomNameIndex();
    ASSERT_EQ(data.getNameIndex(), 3);
    data.clearAINameIndex();
    std::vector<int> drawn = draw(data, 14);
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, allBut(3));
}

TEST_F(NamePoolTest, DrawingPastTheFourteenNamesRepeatsRatherThanHangs) {
    writeProfile(R"({"nameIndex": 9})");
    DataManager& data = DataManager::getInstance();
    eng::seedRandom(3);
    draw(data, 14);
    // All 14 free names are taken by now, so repeats are allowed, but the player's 9 stays
    // excluded.
    for (int extra : draw(data, 5)) {
        EXPECT_GE(extra, 1);
        EXPECT_LE(extra, 15);
        EXPECT_NE(extra, 9);
    }
}

TEST_F(NamePoolTest, AStoredNameIndexOutOfRangeTakesNoName) {
    for (int stored : {0, 16, -3}) {
        SCOPED_TRACE(stored);
        writeProfile(R"({"nameIndex": )" + std::to_string(stored) + "}");
        DataManager& data = reopen();
        eng::seedRandom(11);
        // Fifteen draws instead of fourteen, since no valid name is held back for the player.
        std::vector<int> drawn = draw(data, 15);
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, allBut(0));
    }
}

}  // namespace
}  // namespace vantorel
