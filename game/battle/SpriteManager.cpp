#include "battle/SpriteManager.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/SceneManager.h"
#include "battle/ArcherSprite.h"
#include "battle/BulletSprite.h"
#include "battle/FoodSprite.h"
#include "battle/GameMap.h"
#include "battle/MatchStateHash.h"
#include "battle/Tuning.h"
#include "data/DataManager.h"
#include "engine/content/ContentError.h"
#include "engine/platform/Random.h"
#include "engine/sprite/SpriteBatch.h"
#include "tables/ArrowTypeTable.h"
#include "tables/SkinTable.h"

namespace vantorel {

namespace {

constexpr float kSpawnMin = 50.0f;
constexpr float kSpawnSpan = 2708.0f;  // spawn coordinates lie in [50, 2758)

// The map is checked for free space when it loads, so this only trips on content whose free
// space is too small to hit by chance; stopping with a message beats freezing the game.
constexpr int kMaxPointDraws = 100000;

// 280 pellets over 1,521 cells: four at once in one cell is already rare.
constexpr std::size_t kPelletsACellHolds = 4;

}  // namespace

SpriteManager::SpriteManager() {
    // Room for the few pellets a cell holds at once, so that filing one allocates nothing.
    for (FoodColumn& column : foodGrid_)
        for (auto& cell : column)
            cell.reserve(kPelletsACellHolds);
}
SpriteManager::~SpriteManager() = default;

// --- Populating a match ----------------------------------------------------------------------

void SpriteManager::clearAllData() {
    unfileAllFood();
    archers_.clear();
    for (auto& spares : spareBullets_)
        spares.clear();
    arrowsOnMap_.clear();
    sparePellets_.clear();
    arrowShapes_.clear();
    playerArcher_ = nullptr;
    archerMap_ = nullptr;
    nextArcherId_ = 0;
}

void SpriteManager::initMap(GameMap* map) {
    setArcherMap(map);
    setObstacles(map->getZhangaiRects());
    // This order fixes the archer ids and the order of the archer list.
    initPlayerArcher();
    initFoodSprite();
    initAIArcher();
}

void SpriteManager::setObstacles(std::vector<eng::RefPtr<ZhangaiRect>> obstacles) {
    zhangaiRects_ = std::move(obstacles);
    obstacleGrid_.build(zhangaiRects_);
}

void SpriteManager::initPlayerArcher() {
    DataManager& data = DataManager::getInstance();
    const int skin = data.getNowUseSkinIndex();
    const int nameIndex = data.getNameIndex();
    eng::RefPtr<ArcherSprite> archer = ArcherSprite::createArcherSprite(
        {battle::kPlayerStartX, battle::kPlayerStartY}, skin, nameIndex);
    setPlayerArcher(archer.get());
    archer->setMap(archerMap_);
    archer->setArcherId(nextArcherId_++);
    archer->setIsAI(false);
    archer->setLocalZOrder(battle::kZPlayerArcher);
    archer->setSpeedRate(tuning::kPlayerSpeed);
    archerMap_->addChild(archer.get(), battle::kZPlayerArcher);
    archerMap_->setPlayer(archer.get());
    // Shows the start point (50, 50) at (470, 270), the middle of the 960 x 540 screen.
    archerMap_->setPosition(battle::kMapStartX, battle::kMapStartY);
    archers_.push_back(archer);
}

void SpriteManager::initFoodSprite() {
    for (int i = 0; i < battle::kExpFoodCount; ++i)
        addFoodSprite(1, {0.0f, 0.0f});
    for (int i = 0; i < battle::kHeartFoodCount; ++i)
        addFoodSprite(2, {0.0f, 0.0f});
}

void SpriteManager::initAIArcher() {
    for (int i = 0; i < battle::kComputerArcherCount; ++i)
        addArcherSprites();
}

ArcherSprite* SpriteManager::addArcherSprites() {
    // The draws go in this order (point, skin, name, arrow type, score) so a seed replays a match.
    const eng::Vec2 spawn = getRandomPoint();
    const int skin = static_cast<int>(eng::randomFloat() * kComputerSkinCount) + 1;
    const int nameIndex = DataManager::getInstance().getRandomAINameIndex();
    eng::RefPtr<ArcherSprite> archer = ArcherSprite::createArcherSprite(spawn, skin, nameIndex);
    archer->setMap(archerMap_);
    archer->setIsAI(true);
    archer->setLocalZOrder(battle::kZComputerArcher);
    archer->setArcherId(nextArcherId_++);
    // Only the types the table deals to computer archers (every one but 4).
    int bulletType = 0;
    do {
        bulletType = static_cast<int>(eng::randomFloat() * kArrowTypeCount);
    } while (!arrowTypeRow(bulletType).dealtToComputers);
    archer->setBulletType(bulletType);
    archer->setScore(static_cast<int>(eng::randomFloat() * 400.0f + 100.0f));
    archerMap_->addChild(archer.get(), battle::kZComputerArcher);
    archers_.push_back(archer);
    return archer.get();
}

eng::SpriteBatch* SpriteManager::getFoodBatchNode(int kind) const {
    if (!archerMap_)
        return nullptr;
    if (kind == battle::kExpFood)
        return archerMap_->getExpFoodBatchNode();
    if (kind == battle::kHeartFood)
        return archerMap_->getHpFoodBatchNode();
    return nullptr;
}

FoodSprite* SpriteManager::addFoodSprite(int requestType, eng::Vec2 cell) {
    if (!archerMap_)
        return nullptr;
    FoodSprite* pellet = archerMap_->addFoodSprite(requestType, cell);
    if (!pellet)
        return nullptr;
    fileFood(pellet);
    return pellet;
}

eng::RefPtr<FoodSprite> SpriteManager::makePellet(int kind) {
    if (sparePellets_.empty())
        return FoodSprite::createFoodSprite(kind);
    eng::RefPtr<FoodSprite> pellet = std::move(sparePellets_.back());
    sparePellets_.pop_back();
    pellet->initFoodSprite(kind);
    return pellet;
}

void SpriteManager::recyclePellet(FoodSprite* pellet) {
    if (pellet && !pellet->getParent())
        sparePellets_.emplace_back(pellet);
}

void SpriteManager::fileFood(FoodSprite* pellet) {
    const eng::Vec2 id = pellet->getMapId();
    foodGrid_[static_cast<std::size_t>(id.x)][static_cast<std::size_t>(id.y)].emplace_back(pellet);
    ++foodCount_;
    pelletHashSum_ += pelletStateHash(pellet->getPosition(), pellet->getFoodType());
}

void SpriteManager::unfileFood(std::vector<eng::RefPtr<FoodSprite>>& cell, std::size_t index) {
    const FoodSprite* pellet = cell[index].get();
    pelletHashSum_ -= pelletStateHash(pellet->getPosition(), pellet->getFoodType());
    --foodCount_;
    cell.erase(cell.begin() + static_cast<std::ptrdiff_t>(index));
}

void SpriteManager::unfileAllFood() {
    for (FoodColumn& column : foodGrid_)
        for (auto& cell : column)
            cell.clear();
    foodCount_ = 0;
    pelletHashSum_ = 0;
}

eng::Vec2 SpriteManager::getRandomPoint() const {
    for (int draw = 0; draw < kMaxPointDraws; ++draw) {
        const float x = eng::randomFloat() * kSpawnSpan + kSpawnMin;
        const float y = eng::randomFloat() * kSpawnSpan + kSpawnMin;
        const eng::Vec2 point{x, y};
        if (!obstacleGrid_.grownContains(point))
            return point;
    }
    eng::reportContentError("map/map.tmx", "no spawn point outside the obstacles found in " +
                                               std::to_string(kMaxPointDraws) + " draws");
    std::exit(1);
}

void SpriteManager::removeArcherSprite(ArcherSprite* archer) {
    if (!archer)
        return;
    if (archer->getIsAI()) {
        archer->resetSelf();
        return;
    }
    pauseAllArcher(true);
    archer->setIsAlive(false);
    SceneManager::getInstance()->showResurrection();
}

void SpriteManager::pauseAllArcher(bool pause) {
    for (const auto& archer : archers_)
        archer->setIsCanMove(!pause);
}

std::vector<std::pair<int, int>> SpriteManager::getAllArcherNameIndexBySort() const {
    std::vector<std::pair<int, int>> ranking;
    getAllArcherNameIndexBySort(ranking);
    return ranking;
}

void SpriteManager::getAllArcherNameIndexBySort(std::vector<std::pair<int, int>>& ranking) const {
    // The order starts from the last ranking: scores change little between two refreshes, so
    // the insertion sort mostly confirms what it already has. The key (score, then registry
    // place) is total, so the result is the stable sort of the registry's order whatever the
    // order it starts from.
    if (rankOrder_.size() != archers_.size()) {
        rankOrder_.resize(archers_.size());
        for (std::size_t i = 0; i < rankOrder_.size(); ++i)
            rankOrder_[i] = {0, static_cast<int>(i)};
    }
    for (auto& entry : rankOrder_)
        entry.first = archers_[static_cast<std::size_t>(entry.second)]->getScore();
    const auto before = [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
        return a.first > b.first || (a.first == b.first && a.second < b.second);
    };
    for (std::size_t i = 1; i < rankOrder_.size(); ++i) {
        const std::pair<int, int> entry = rankOrder_[i];
        std::size_t j = i;
        for (; j > 0 && before(entry, rankOrder_[j - 1]); --j)
            rankOrder_[j] = rankOrder_[j - 1];
        rankOrder_[j] = entry;
    }
    ranking.clear();
    for (const auto& [score, place] : rankOrder_)
        ranking.emplace_back(archers_[static_cast<std::size_t>(place)]->getNameIndex(), score);
}

}  // namespace vantorel
