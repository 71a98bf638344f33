#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/game/data/GameDataTestSupport.h"

namespace vantorel {
namespace {

using ProfileTest = test::GameDataTest;

TEST_F(ProfileTest, FreshInstallDefaults) {
    const DataManager& data = DataManager::getInstance();
    EXPECT_TRUE(data.getIsMusic());
    EXPECT_EQ(data.getPlayTimes(), 0);
    EXPECT_EQ(data.getBestScore(), 0);
    EXPECT_EQ(data.getTotalKillNum(), 0);
    EXPECT_EQ(data.getSurvivalTime(), 0);
    EXPECT_EQ(data.getBestKillNum(), 0);
    // Ten is the last place in a match of ten, so any better finish counts as an improvement.
    EXPECT_EQ(data.getBestRank(), 10);
    EXPECT_EQ(data.getNameIndex(), 1);
    EXPECT_EQ(data.getNowUseSkinIndex(), 1);
    EXPECT_EQ(data.getDaojuNum(1), 1);
    EXPECT_EQ(data.getDaojuNum(2), 1);
    EXPECT_TRUE(data.getSkinBuyedBySkinType(1));
    for (int skin = 2; skin <= 5; ++skin)
        EXPECT_FALSE(data.getSkinBuyedBySkinType(skin)) << skin;
    // Reading the defaults writes nothing.
    EXPECT_FALSE(std::filesystem::exists(profilePath()));
}

TEST_F(ProfileTest, AStoredProfileIsReadUnderItsKeys) {
    writeProfile(R"({"isMusic": false, "playTimes": 7, "bestScore": 1200, "totalKillNum": 31,
                     "survivalTime": 412, "bestKillNum": 9, "bestRank": 2, "nameIndex": 11,
                     "nowUseSkinIndex": 3, "daoju_num_1": 4, "daoju_num_2": 0,
                     "skinBuyed_1": false, "skinBuyed_3": true, "skinBuyed_5": true})");
    const DataManager& data = DataManager::getInstance();
    EXPECT_FALSE(data.getIsMusic());
    EXPECT_EQ(data.getPlayTimes(), 7);
    EXPECT_EQ(data.getBestScore(), 1200);
    EXPECT_EQ(data.getTotalKillNum(), 31);
    EXPECT_EQ(data.getSurvivalTime(), 412);
    EXPECT_EQ(data.getBestKillNum(), 9);
    EXPECT_EQ(data.getBestRank(), 2);
    EXPECT_EQ(data.getNameIndex(), 11);
    EXPECT_EQ(data.getNowUseSkinIndex(), 3);
    EXPECT_EQ(data.getDaojuNum(1), 4);
    EXPECT_EQ(data.getDaojuNum(2), 0);
    // Indexed by skin type minus one. The stored false for skin 1 beats its default of true, while
    // skins 2 and 4 have no key and keep their default of false.
    const bool owned[] = {false, false, true, false, true};
    for (int skin = 1; skin <= 5; ++skin)
        EXPECT_EQ(data.getSkinBuyedBySkinType(skin), owned[skin - 1]) << skin;
}

TEST_F(ProfileTest, EveryChangeIsInTheStoreAtOnceAndSurvivesAReopen) {
    DataManager& data = DataManager::getInstance();
    data.addPlayTimes();
    data.addPlayTimes();
    data.setBestScore(830);
    data.setTotalKillNum(4);
    data.setSurvivalTime(95);
    data.setBestKillNum(4);
    data.setBestRank(3);
    data.setNowUseSkinIndex(4);
    data.unLockSkinBuyedBySkinType(4);
    // The second argument is an amount to add: the default 1 plus 5 gives the 6 expected below.
    data.setDaojuNum(2, 5);
    data.getRandomNameIndex();

    // Read by a second store while the game is still running: nothing waits for an exit.
    EXPECT_EQ(storedInt("playTimes", -1), 2);
    EXPECT_EQ(storedInt("bestScore", -1), 830);
    EXPECT_EQ(storedInt("totalKillNum", -1), 4);
    EXPECT_EQ(storedInt("survivalTime", -1), 95);
    EXPECT_EQ(storedInt("bestKillNum", -1), 4);
    EXPECT_EQ(storedInt("bestRank", -1), 3);
    EXPECT_EQ(storedInt("nowUseSkinIndex", -1), 4);
    EXPECT_TRUE(storedBool("skinBuyed_4", false));
    EXPECT_EQ(storedInt("daoju_num_2", -1), 6);
    EXPECT_EQ(storedInt("nameIndex", -1), 2);

    // From here on only next is valid, as the instance behind data has been destroyed.
    const DataManager& next = reopen();
    EXPECT_EQ(next.getPlayTimes(), 2);
    EXPECT_EQ(next.getBestScore(), 830);
    EXPECT_EQ(next.getTotalKillNum(), 4);
    EXPECT_EQ(next.getSurvivalTime(), 95);
    EXPECT_EQ(next.getBestKillNum(), 4);
    EXPECT_EQ(next.getBestRank(), 3);
    EXPECT_EQ(next.getNowUseSkinIndex(), 4);
    EXPECT_TRUE(next.getSkinBuyedBySkinType(4));
    // This item was never changed, so the new run falls back to its default again.
    EXPECT_EQ(next.getDaojuNum(1), 1);
    EXPECT_EQ(next.getDaojuNum(2), 6);
    EXPECT_EQ(next.getNameIndex(), 2);
}

// The three statistics that keep only a strictly larger value.
struct LargerWins {
    const char* key;
    // Member pointers let one loop apply the same checks to each of the three statistics.
    void (DataManager::*set)(int);
    int (DataManager::*get)() const;
};

TEST_F(ProfileTest, BestValuesKeepOnlyAStrictImprovement) {
    const LargerWins cases[] = {
        {"bestScore", &DataManager::setBestScore, &DataManager::getBestScore},
        {"survivalTime", &DataManager::setSurvivalTime, &DataManager::getSurvivalTime},
        {"bestKillNum", &DataManager::setBestKillNum, &DataManager::getBestKillNum},
    };
    DataManager& data = DataManager::getInstance();
    for (const LargerWins& c : cases) {
        SCOPED_TRACE(c.key);
        // Equal to the default 0, and below it: nothing is written at all.
        (data.*c.set)(0);
        (data.*c.set)(-5);
        EXPECT_EQ((data.*c.get)(), 0);
        // Getting the fallback -1 back means the key is absent from the file.
        EXPECT_EQ(storedInt(c.key, -1), -1);

        (data.*c.set)(500);
        (data.*c.set)(500);
        (data.*c.set)(499);
        // The repeated 500 and the lower 499 both leave the value alone; only 501 replaces it.
        EXPECT_EQ((data.*c.get)(), 500);
        EXPECT_EQ(storedInt(c.key, -1), 500);
        (data.*c.set)(501);
        EXPECT_EQ((data.*c.get)(), 501);
        EXPECT_EQ(storedInt(c.key, -1), 501);
    }
}

TEST_F(ProfileTest, BestRankKeepsOnlyASmallerPlace) {
    DataManager& data = DataManager::getInstance();
    data.setBestRank(10);
    EXPECT_EQ(storedInt("bestRank", -1), -1);  // the default last place writes nothing
    data.setBestRank(3);
    EXPECT_EQ(storedInt("bestRank", -1), 3);
    // A smaller number is the better place, so after 3 neither 5 nor another 3 changes anything,
    // while 1 does.
    data.setBestRank(5);
    data.setBestRank(3);
    EXPECT_EQ(data.getBestRank(), 3);
    data.setBestRank(1);
    EXPECT_EQ(data.getBestRank(), 1);
    EXPECT_EQ(storedInt("bestRank", -1), 1);
}

TEST_F(ProfileTest, TotalKillsAddUpWithoutComparison) {
    DataManager& data = DataManager::getInstance();
    data.setTotalKillNum(4);
    data.setTotalKillNum(4);
    EXPECT_EQ(data.getTotalKillNum(), 8);
    // A match without kills adds 0 and leaves the sum at 4 + 4 = 8.
    data.setTotalKillNum(0);
    EXPECT_EQ(data.getTotalKillNum(), 8);
    EXPECT_EQ(storedInt("totalKillNum", -1), 8);
}

TEST_F(ProfileTest, SetDaojuNumAddsToOneItemAndNeverClamps) {
    DataManager& data = DataManager::getInstance();
    // 1 - 1 = 0. The zero is written out as a real value, which the fallback of -1 tells apart
    // from a missing key.
    data.setDaojuNum(1, -1);
    EXPECT_EQ(data.getDaojuNum(1), 0);
    EXPECT_EQ(storedInt("daoju_num_1", -1), 0);
    EXPECT_EQ(data.getDaojuNum(2), 1);
    EXPECT_EQ(storedInt("daoju_num_2", -1), -1);  // the other item was not touched

    data.setDaojuNum(1, 5);
    EXPECT_EQ(data.getDaojuNum(1), 5);
    // 1 - 2 = -1: the count may go below zero.
    data.setDaojuNum(2, -2);
    EXPECT_EQ(data.getDaojuNum(2), -1);
    // The fallback is 0 here because -1 is the value expected in the file.
    EXPECT_EQ(storedInt("daoju_num_2", 0), -1);
}

// An edited (or very long-lived) profile near the ends of int: a gift of five items, one more
// match or one more match's kills stop at the limit instead of wrapping to a negative count.
TEST_F(ProfileTest, CountsNearTheLimitSaturate) {
    writeProfile(R"({"daoju_num_1": 2147483645, "daoju_num_2": 1,
                     "playTimes": 2147483647, "totalKillNum": 2147483640, "nameIndex": 2147483647})");
    DataManager& data = DataManager::getInstance();
    data.grantGiftPack(6);  // five heart refills
    EXPECT_EQ(data.getDaojuNum(1), INT_MAX);
    EXPECT_EQ(storedInt("daoju_num_1", 0), INT_MAX);
    data.setDaojuNum(2, -2147483647);
    data.setDaojuNum(2, -5);
    EXPECT_EQ(data.getDaojuNum(2), INT_MIN);
    data.addPlayTimes();
    EXPECT_EQ(data.getPlayTimes(), INT_MAX);
    data.setTotalKillNum(20);
    EXPECT_EQ(data.getTotalKillNum(), INT_MAX);
    EXPECT_EQ(storedInt("totalKillNum", 0), INT_MAX);
    EXPECT_EQ(data.getRandomNameIndex(), 1);
}

// Counts below zero (and a best rank below first) are nothing the game writes: they read as
// their defaults, each with a line naming the profile, and the menu shows them without a minus
// sign its digits cannot draw.
TEST_F(ProfileTest, NegativeCountsInALoadedProfileReadAsTheirDefaults) {
    writeProfile(R"({"daoju_num_1": -3, "daoju_num_2": -1, "playTimes": -716, "bestScore": -1,
                     "totalKillNum": -30660, "survivalTime": -600, "bestKillNum": -481,
                     "bestRank": -1})");
    const DataManager& data = DataManager::getInstance();
    EXPECT_EQ(data.getDaojuNum(1), 1);
    EXPECT_EQ(data.getDaojuNum(2), 1);
    EXPECT_EQ(data.getPlayTimes(), 0);
    EXPECT_EQ(data.getBestScore(), 0);
    EXPECT_EQ(data.getTotalKillNum(), 0);
    EXPECT_EQ(data.getSurvivalTime(), 0);
    EXPECT_EQ(data.getBestKillNum(), 0);
    EXPECT_EQ(data.getBestRank(), 10);
    EXPECT_EQ(countLines(eng::LogPriority::Error, "profile " + profilePath() + ": \""), 8);
}

// A profile the run cannot read (another user's after one run as root, a disk error, something
// else in its place) may hold the player's progress: the run plays on in memory, says so once
// and leaves it exactly as it was.
TEST_F(ProfileTest, AProfileTheRunCannotReadIsNeverOverwritten) {
    // Root can read a file whatever its permission bits say, so chmod would not block it. A folder
    // standing where the file should be cannot be read as a file by any user.
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        // Writing a file below the profile path turns that path into a folder.
        eng::test::writeFile(profilePath() + "/progress.json", R"({"bestScore": 9000})");
    } else {
        writeProfile(R"({"bestScore": 9000, "playTimes": 40})");
        ::chmod(profilePath().c_str(), 0);
    }
    DataManager& data = DataManager::getInstance();
    // The stored 9000 cannot be seen, so the run starts from the defaults, and the counts below
    // build on those: 0 + 1 matches and 1 + 5 items.
    EXPECT_EQ(data.getBestScore(), 0);
    // A match's end and a gift, as the screens record them.
    data.addPlayTimes();
    data.setBestScore(120);
    data.setTotalKillNum(3);
    data.setDaojuNum(1, 5);
    EXPECT_EQ(data.getPlayTimes(), 1);
    EXPECT_EQ(data.getBestScore(), 120);
    EXPECT_EQ(data.getDaojuNum(1), 6);
    // Destroys the singletons first, so a write made on shutdown would also show in the checks
    // below. The permissions are then restored so the file can be read back.
    resetGame();
    ::chmod(profilePath().c_str(), 0600);
    if (asRoot)
        EXPECT_TRUE(std::filesystem::is_directory(profilePath()));
    else
        EXPECT_EQ(eng::test::readFile(profilePath()), R"({"bestScore": 9000, "playTimes": 40})");
    // One line in total, although four changes were made after the failed read.
    EXPECT_EQ(countLines(eng::LogPriority::Error, "could not read settings file"), 1);
}

TEST_F(ProfileTest, UnknownItemAndSkinTypesAreRefusedQuietly) {
    DataManager& data = DataManager::getInstance();
    // Valid item types are 1 and 2, so this takes both neighbours and a negative value. A refused
    // type reads as 0.
    for (int type : {0, 3, -1}) {
        data.setDaojuNum(type, 5);
        EXPECT_EQ(data.getDaojuNum(type), 0) << type;
    }
    // Skins run from 1 to 5; these are the values just outside.
    for (int type : {0, 6}) {
        data.unLockSkinBuyedBySkinType(type);
        EXPECT_FALSE(data.getSkinBuyedBySkinType(type)) << type;
    }
    EXPECT_EQ(data.getDaojuNum(1), 1);
    EXPECT_EQ(data.getDaojuNum(2), 1);
    // A refused change must not even create the file.
    EXPECT_FALSE(std::filesystem::exists(profilePath()));
}

TEST_F(ProfileTest, UnlockingASkinKeepsTheOthers) {
    DataManager& data = DataManager::getInstance();
    data.unLockSkinBuyedBySkinType(5);
    EXPECT_TRUE(data.getSkinBuyedBySkinType(1));
    EXPECT_TRUE(data.getSkinBuyedBySkinType(5));
    EXPECT_FALSE(data.getSkinBuyedBySkinType(4));
    EXPECT_TRUE(storedBool("skinBuyed_5", false));
    EXPECT_TRUE(reopen().getSkinBuyedBySkinType(5));
}

TEST_F(ProfileTest, NameIndexCyclesThroughFifteenNames) {
    writeProfile(R"({"nameIndex": 15})");
    DataManager& data = DataManager::getInstance();
    for (int expected = 1; expected <= 15; ++expected) {
        // Despite its name the call makes no random choice: it moves on by one and wraps from 15
        // to 1. Starting at 15, the loop expects 1 to 15 in order.
        EXPECT_EQ(data.getRandomNameIndex(), expected);
        EXPECT_EQ(data.getNameIndex(), expected);
        EXPECT_EQ(storedInt("nameIndex", -1), expected);
    }
    EXPECT_EQ(data.getRandomNameIndex(), 1);
}

TEST_F(ProfileTest, MusicSwitchIsStoredAndSurvivesARestart) {
    DataManager::getInstance().setIsMusic(false);
    EXPECT_FALSE(DataManager::getInstance().getIsMusic());
    // The fallback is the opposite of the expected value, so a switch that was never stored fails
    // here.
    EXPECT_FALSE(storedBool("isMusic", true));
    EXPECT_FALSE(reopen().getIsMusic());

    DataManager::getInstance().setIsMusic(true);
    EXPECT_TRUE(storedBool("isMusic", false));
    EXPECT_TRUE(reopen().getIsMusic());
}

}  // namespace
}  // namespace vantorel
