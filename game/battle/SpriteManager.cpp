#include "battle/SpriteManager.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/SceneManager.h"
#include "battle/ArcherSprite.h"
#include "battle/BulletSprite.h"
#include "battle/FoodSprite.h"
#include "battle/GameMap.h"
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

}  // namespace

SpriteManager::SpriteManager() = default;
SpriteManager::~SpriteManager() = default;

// --- Populating a match ----------------------------------------------------------------------

void SpriteManager::clearAllData() {
    for (FoodColumn& column : foodGrid_)
        for (auto& cell : column)
            cell.clear();
    archers_.clear();
    spareBullets_.clear();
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
    const eng::Vec2 id = pellet->getMapId();
    foodGrid_[static_cast<std::size_t>(id.x)][static_cast<std::size_t>(id.y)].emplace_back(pellet);
    return pellet;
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
    ranking.clear();  // (score, name index) while sorting
    for (const auto& archer : archers_)
        ranking.emplace_back(archer->getScore(), archer->getNameIndex());
    // Stable, so among equal scores the player stays first, then the computer archers by id. An
    // insertion sort: ten entries, and unlike std::stable_sort it needs no buffer.
    for (std::size_t i = 1; i < ranking.size(); ++i) {
        const std::pair<int, int> entry = ranking[i];
        std::size_t j = i;
        for (; j > 0 && ranking[j - 1].first < entry.first; --j)
            ranking[j] = ranking[j - 1];
        ranking[j] = entry;
    }
    for (auto& entry : ranking)
        entry = {entry.second, entry.first};
}

std::size_t SpriteManager::getFoodCount() const {
    std::size_t count = 0;
    for (const FoodColumn& column : foodGrid_)
        for (const auto& cell : column)
            count += cell.size();
    return count;
}

}  // namespace vantorel
