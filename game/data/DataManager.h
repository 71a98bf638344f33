#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/BulletData.h"
#include "data/FigureData.h"
#include "engine/base/Singleton.h"
#include "tables/ItemTable.h"
#include "tables/SkinTable.h"

namespace vantorel {

// The player's profile and the read-only game tables, for the life of the process.
//
// The profile is read from the settings store once, at the first getInstance(); after that
// memory is authoritative and every change is written to the store the moment it is made, so
// the store always equals memory. Item types are 1 (heart refill) and 2 (shield), skins 1 to 5,
// name indices 1 to 15; other values are refused quietly (0 / false, nothing stored).
class DataManager : public eng::Singleton<DataManager> {
  public:
    static DataManager& getInstance() { return instance(); }

    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    // --- Profile ---------------------------------------------------------------------------

    // The one switch for music and sound effects; turning it on resumes the music, off pauses.
    bool getIsMusic() const { return isMusic_; }
    void setIsMusic(bool on);

    int getDaojuNum(int type) const;
    // Adds delta (negative to spend); it never sets an absolute count and checks nothing (the
    // battle screen spends only what it has), but stops at the ends of int instead of wrapping,
    // as the other counts do.
    void setDaojuNum(int type, int delta);

    bool getSkinBuyedBySkinType(int type) const;
    void unLockSkinBuyedBySkinType(int type);
    int getNowUseSkinIndex() const { return nowUseSkinIndex_; }
    void setNowUseSkinIndex(int index);

    // Grants gift pack 0..7 (items, a skin, a fresh prop choice or the resurrection), then has
    // the router close the gift dialog and, for the skin packs 2..5, rebuild the shop.
    void grantGiftPack(int giftType);

    int getNameIndex() const { return nameIndex_; }
    // Steps the player's name to the next index, 15 wrapping to 1, and returns it.
    int getRandomNameIndex();

    // Statistics, recorded at the end of every match.
    void addPlayTimes();
    int getPlayTimes() const { return playTimes_; }
    void setBestScore(int score);  // kept only when strictly greater
    int getBestScore() const { return bestScore_; }
    void setTotalKillNum(int kills);  // adds one match's kills
    int getTotalKillNum() const { return totalKillNum_; }
    void setSurvivalTime(int seconds);  // kept only when strictly greater
    int getSurvivalTime() const { return survivalTime_; }
    void setBestKillNum(int kills);  // kept only when strictly greater
    int getBestKillNum() const { return bestKillNum_; }
    void setBestRank(int rank);  // kept only when strictly smaller
    int getBestRank() const { return bestRank_; }

    // --- Game tables ---------------------------------------------------------------------------

    // The first entry of that type; a type no entry has gives the last entry, and an empty
    // table a zero record.
    FigureData getFigureDataByArcherType(int type) const;
    BulletData getBulletDataByBulletType(int type) const;
    // Name index n is the n-th name; an index with no name shows "Young".
    std::string getPlayerNameByIndex(int index) const;

    // --- Names of the computer archers of one match --------------------------------------------

    // Frees every name but the player's; done at the start of every match.
    void clearAINameIndex();
    // A name index 1 to 15 that neither the player nor another archer of the match has.
    int getRandomAINameIndex();

    // Reads the profile from the settings store again, as at creation (a worker process starts
    // each match from the profile the run started from).
    void reloadProfile() { loadProfile(); }

    static constexpr int kNameCount = 15;
    static constexpr int kItemTypes = kItemTypeCount;
    static constexpr int kSkinTypes = kSkinCount;

  private:
    friend eng::Singleton<DataManager>;
    DataManager();

    void loadProfile();

    // Profile, in the order it is read.
    bool isMusic_ = true;
    std::array<int, kItemTypes> daojuNum_{};
    std::array<bool, kSkinTypes> skinBuyed_{};
    int nowUseSkinIndex_ = 1;
    int nameIndex_ = 1;
    int playTimes_ = 0;
    int bestScore_ = 0;
    int totalKillNum_ = 0;
    int survivalTime_ = 0;
    int bestKillNum_ = 0;
    int bestRank_ = 10;

    std::vector<FigureData> figureDatas_;
    std::vector<BulletData> bulletDatas_;
    std::vector<std::string> playerNames_;

    // Slot n - 1 is taken when name index n is in use in the current match.
    std::array<bool, kNameCount> aiNameUsed_{};
};

}  // namespace vantorel
