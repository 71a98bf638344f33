#include "data/DataManager.h"

#include <climits>

#include "app/SceneManager.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/SettingsStore.h"
#include "platform/SoundManager.h"
#include "platform/UIUtils.h"
#include "tables/GiftPackTable.h"

namespace vantorel {

namespace {

// Settings keys of the profile; they are what an installed game already has on disk.
constexpr const char* kIsMusicKey = "isMusic";
constexpr const char* kPlayTimesKey = "playTimes";
constexpr const char* kBestScoreKey = "bestScore";
constexpr const char* kTotalKillNumKey = "totalKillNum";
constexpr const char* kSurvivalTimeKey = "survivalTime";
constexpr const char* kBestKillNumKey = "bestKillNum";
constexpr const char* kBestRankKey = "bestRank";
constexpr const char* kNameIndexKey = "nameIndex";
constexpr const char* kNowUseSkinIndexKey = "nowUseSkinIndex";

// A match has ten archers, so last place is the best rank a new player can claim.
constexpr int kDefaultBestRank = 10;

// The item number is part of the stored key, so type 3 lives under "daoju_num_3"; renumbering
// items would attach saved counts to the wrong ones.
std::string daojuKey(int type) {
    return "daoju_num_" + std::to_string(type);
}

std::string skinKey(int type) {
    return "skinBuyed_" + std::to_string(type);
}

// Counts stop at the ends of int rather than wrap: a gift to a player holding INT_MAX items,
// or an edited profile near the limit, must not turn into a negative count.
int saturatingAdd(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? INT_MAX : INT_MIN;
}

eng::SettingsStore& store() {
    return eng::SettingsStore::getInstance();
}

// A count below zero (or a best rank below first place) is nothing the game writes: an edited
// or damaged profile. It reads as the default, with one line naming the file, instead of
// showing a minus sign no digit label can draw.
int readCount(eng::SettingsStore& settings, const std::string& key, int fallback, int least = 0) {
    const int value = settings.getIntegerForKey(key, fallback);
    if (value >= least)
        return value;
    const std::string& file = settings.getFilePath();
    eng::logMessage(
        eng::LogPriority::Error, "vantorel", "profile %s: \"%s\" is %d, below %d; read as %d",
        file.empty() ? "(in memory)" : file.c_str(), key.c_str(), value, least, fallback);
    return fallback;
}

}  // namespace

DataManager::DataManager() {
    loadProfile();
    // The tables come last: they read through the search paths, which start-up has set by now.
    figureDatas_ = UIUtils::loadFigureDatas();
    bulletDatas_ = UIUtils::loadBulletDatas();
    playerNames_ = UIUtils::loadPlayerName();
}

void DataManager::loadProfile() {
    eng::SettingsStore& settings = store();
    isMusic_ = settings.getBoolForKey(kIsMusicKey, true);
    playTimes_ = readCount(settings, kPlayTimesKey, 0);
    bestScore_ = readCount(settings, kBestScoreKey, 0);
    totalKillNum_ = readCount(settings, kTotalKillNumKey, 0);
    survivalTime_ = readCount(settings, kSurvivalTimeKey, 0);
    bestKillNum_ = readCount(settings, kBestKillNumKey, 0);
    bestRank_ = readCount(settings, kBestRankKey, kDefaultBestRank, 1);
    nameIndex_ = settings.getIntegerForKey(kNameIndexKey, 1);
    nowUseSkinIndex_ = settings.getIntegerForKey(kNowUseSkinIndexKey, 1);
    for (const ItemRow& item : kItems) {
        const int type = itemNumber(item.type);
        daojuNum_[type - 1] = readCount(settings, daojuKey(type), item.startingCount);
    }
    clearAINameIndex();
    for (const SkinRow& skin : kSkins)
        skinBuyed_[skin.id - 1] = settings.getBoolForKey(skinKey(skin.id), skin.ownedAtStart);
}

void DataManager::setIsMusic(bool on) {
    isMusic_ = on;
    store().setBoolForKey(kIsMusicKey, on);
    // Stored first: resuming asks the switch again before it plays.
    if (on)
        SoundManager::getInstance().resumeGameBgMusic();
    else
        SoundManager::getInstance().pauseGameBgMusic();
}

int DataManager::getDaojuNum(int type) const {
    if (type < 1 || type > kItemTypes)
        return 0;
    return daojuNum_[type - 1];
}

void DataManager::setDaojuNum(int type, int delta) {
    if (type < 1 || type > kItemTypes)
        return;
    daojuNum_[type - 1] = saturatingAdd(daojuNum_[type - 1], delta);
    store().setIntegerForKey(daojuKey(type), daojuNum_[type - 1]);
}

bool DataManager::getSkinBuyedBySkinType(int type) const {
    if (type < 1 || type > kSkinTypes)
        return false;
    return skinBuyed_[type - 1];
}

void DataManager::unLockSkinBuyedBySkinType(int type) {
    if (type < 1 || type > kSkinTypes)
        return;
    skinBuyed_[type - 1] = true;
    store().setBoolForKey(skinKey(type), true);
}

void DataManager::setNowUseSkinIndex(int index) {
    nowUseSkinIndex_ = index;
    store().setIntegerForKey(kNowUseSkinIndexKey, index);
}

// An unknown pack grants nothing, but the gift layer is still closed and the shop refreshed.
void DataManager::grantGiftPack(int giftType) {
    SceneManager* router = SceneManager::getInstance();
    if (const GiftPackRow* pack = findGiftPack(giftType)) {
        switch (pack->grant) {
            case GiftGrant::FreshProps:
                router->showProp(true);
                break;
            case GiftGrant::Items:
                setDaojuNum(itemNumber(pack->itemType), pack->itemCount);
                break;
            case GiftGrant::SkinAndItems:
                unLockSkinBuyedBySkinType(pack->skin);
                setDaojuNum(itemNumber(pack->itemType), pack->itemCount);
                break;
            case GiftGrant::Resurrection:
                setDaojuNum(itemNumber(pack->itemType), pack->itemCount);
                router->resurrectPlayer();
                break;
        }
    }
    // The resurrection has already resumed the match: its dialog only closes.
    router->closeGiftLayer(giftType != kResurrectionPack);
    router->refushShopScene(isSkinPack(giftType));
}

int DataManager::getRandomNameIndex() {
    // An edited profile may hold any index; it starts over at 1 rather than overflow.
    nameIndex_ = nameIndex_ >= 1 && nameIndex_ < kNameCount ? nameIndex_ + 1 : 1;
    store().setIntegerForKey(kNameIndexKey, nameIndex_);
    return nameIndex_;
}

void DataManager::addPlayTimes() {
    playTimes_ = saturatingAdd(playTimes_, 1);
    store().setIntegerForKey(kPlayTimesKey, playTimes_);
}

void DataManager::setBestScore(int score) {
    if (score <= bestScore_)
        return;
    bestScore_ = score;
    store().setIntegerForKey(kBestScoreKey, score);
}

void DataManager::setTotalKillNum(int kills) {
    totalKillNum_ = saturatingAdd(totalKillNum_, kills);
    store().setIntegerForKey(kTotalKillNumKey, totalKillNum_);
}

void DataManager::setSurvivalTime(int seconds) {
    if (seconds <= survivalTime_)
        return;
    survivalTime_ = seconds;
    store().setIntegerForKey(kSurvivalTimeKey, seconds);
}

void DataManager::setBestKillNum(int kills) {
    if (kills <= bestKillNum_)
        return;
    bestKillNum_ = kills;
    store().setIntegerForKey(kBestKillNumKey, kills);
}

// A lower rank is better, so the test runs opposite to the other records: 3 replaces 10, and a
// later 4 is ignored.
void DataManager::setBestRank(int rank) {
    if (rank >= bestRank_)
        return;
    bestRank_ = rank;
    store().setIntegerForKey(kBestRankKey, rank);
}

// Each row is copied before its id is compared, so an unknown type yields the last row of the
// table, and an empty table yields a default-built row.
FigureData DataManager::getFigureDataByArcherType(int type) const {
    FigureData result;
    for (const FigureData& entry : figureDatas_) {
        result = entry;
        if (entry.id == type)
            break;
    }
    return result;
}

// Falls back as the figure lookup does: last row for an unknown type, zeros for an empty table.
BulletData DataManager::getBulletDataByBulletType(int type) const {
    BulletData result;
    for (const BulletData& entry : bulletDatas_) {
        result = entry;
        if (entry.id == type)
            break;
    }
    return result;
}

std::string DataManager::getPlayerNameByIndex(int index) const {
    if (index < 1 || index > static_cast<int>(playerNames_.size()))
        return "Young";
    return playerNames_[static_cast<std::size_t>(index - 1)];
}

void DataManager::clearAINameIndex() {
    aiNameUsed_.fill(false);
    // A stored index outside 1..15 (an edited profile) takes no slot.
    if (nameIndex_ >= 1 && nameIndex_ <= kNameCount)
        aiNameUsed_[static_cast<std::size_t>(nameIndex_ - 1)] = true;
}

int DataManager::getRandomAINameIndex() {
    // The player's name is checked on its own as well, since getRandomNameIndex() moves nameIndex_
    // without touching the flags.
    auto available = [this](int slot) {
        return !aiNameUsed_[static_cast<std::size_t>(slot)] && slot + 1 != nameIndex_;
    };
    // A match draws at most 14 names; should a caller ever draw more, names repeat rather
    // than the draw below spinning forever.
    bool any = false;
    for (int slot = 0; slot < kNameCount && !any; ++slot)
        any = available(slot);
    if (!any)
        clearAINameIndex();

    int slot = 0;
    do {
        // Draws until a free slot comes up: 0.5 times 15 is 7.5, cut to slot 7, which returns name
        // 8. This counts on randomFloat() staying below 1, as 1 would give a slot past the last.
        slot = static_cast<int>(eng::randomFloat() * kNameCount);
    } while (!available(slot));
    aiNameUsed_[static_cast<std::size_t>(slot)] = true;
    return slot + 1;
}

}  // namespace vantorel
