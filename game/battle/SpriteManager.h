#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "battle/ArrowShapeCache.h"
#include "battle/BattleConstants.h"
#include "battle/ObstacleGrid.h"
#include "battle/StepCollision.h"
#include "battle/ZhangaiRect.h"
#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"
#include "engine/base/Vec2.h"
#include "tables/ArrowTypeTable.h"

namespace eng {
class SpriteBatch;
}

namespace vantorel {

class ArcherSprite;
class BulletSprite;
class FoodSprite;
class GameMap;

// The one registry of the battle world: the map, the obstacles, every archer and every pellet
// of the current match. Its operations are split by concern over several source files:
// SpriteManager.cpp (populating, spawning, death, pause, ranking), SpriteManagerCollision.cpp
// (blocking, sight, arrows), SpriteManagerAi.cpp (eating and steering), SpriteManagerProps.cpp.
class SpriteManager : public eng::Ref, public eng::Singleton<SpriteManager> {
  public:
    static SpriteManager* getInstance() { return &instance(); }

    // --- Populating a match -------------------------------------------------------------------
    void clearAllData();
    void initMap(GameMap* map);
    void initPlayerArcher();
    void initFoodSprite();
    void initAIArcher();
    ArcherSprite* addArcherSprites();
    void setArcherMap(GameMap* map) { archerMap_ = map; }
    GameMap* getArcherMap() const { return archerMap_; }
    void setPlayerArcher(ArcherSprite* archer) { playerArcher_ = archer; }
    ArcherSprite* getPlayerArcher() const { return playerArcher_; }

    eng::SpriteBatch* getFoodBatchNode(int kind) const;
    // A pellet that has been eaten and has left the map, readied as a new one of `kind`, or a
    // new pellet when none is spare: replacing eaten pellets allocates nothing.
    eng::RefPtr<FoodSprite> makePellet(int kind);
    void recyclePellet(FoodSprite* pellet);
    FoodSprite* addFoodSprite(int requestType, eng::Vec2 cell);
    // A point with both coordinates in [50, 2758) outside every obstacle's grown rectangle.
    eng::Vec2 getRandomPoint() const;

    void removeArcherSprite(ArcherSprite* archer);
    void pauseAllArcher(bool pause);
    // (name index, score) for every archer, highest score first; equal scores keep registry order.
    std::vector<std::pair<int, int>> getAllArcherNameIndexBySort() const;
    // The same into `ranking`, whose storage is reused: the per-frame form, which allocates
    // nothing once the storage has held a match's archers.
    void getAllArcherNameIndexBySort(std::vector<std::pair<int, int>>& ranking) const;

    // --- Collision resolution ----------------------------------------------------------------
    // Which axes of the step the battlefield's edges (kept `margin` away) or the obstacles stop.
    StepCollision checkCollisionZhangai(ArcherSprite* archer, eng::Vec2 step, float margin) const;
    // True when an obstacle touches the box spanned by the two points.
    bool checkCollisionTwoPoint(eng::Vec2 a, eng::Vec2 b) const;
    void createBullet(eng::Vec2 position, float direction, int bulletType, int shooterId);
    // An arrow that has faded and left the map; the next createBullet flies it again.
    void recycleBullet(BulletSprite* bullet);
    ArrowShapeCache& getArrowShapes() { return arrowShapes_; }
    // Shortcuts: the obstacle tests go through a grid of cells, and an arrow looks closely only
    // at archers near it. Off, every test walks the whole obstacle list and every archer, as
    // the tests do to prove that both give the same answers.
    void setSpatialShortcuts(bool enabled) {
        obstacleGrid_.setUseGrid(enabled);
        spatialShortcuts_ = enabled;
    }
    bool checkBulletCollision(BulletSprite* bullet);

    // --- Computer-controlled archers ----------------------------------------------------------
    void doAi(ArcherSprite* archer);
    void checkCollisionFoodSprite(ArcherSprite* archer, eng::Vec2 position, eng::Vec2 cell,
                                  float reach);
    void changeAiDirection(ArcherSprite* archer, eng::Vec2 fleePoint, eng::Vec2 targetPoint,
                           float fleeDistance, float targetDistance);
    void changeDirection(ArcherSprite* archer);
    void changeDirectionForBorder(ArcherSprite* archer, float nearest, float left, float top,
                                  float right, float bottom);
    void changeDirectionToPoint(ArcherSprite* archer, eng::Vec2 point, bool toward);

    // --- Props --------------------------------------------------------------------------------
    void getProp(int propId);

    // --- Inspection ---------------------------------------------------------------------------
    const std::vector<eng::RefPtr<ArcherSprite>>& getArchers() const { return archers_; }
    const std::vector<eng::RefPtr<ZhangaiRect>>& getZhangaiRects() const { return zhangaiRects_; }
    const std::vector<eng::RefPtr<FoodSprite>>& getFoodList(int column, int row) const {
        return foodGrid_[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
    }
    std::size_t getFoodCount() const { return foodCount_; }
    // The sum of pelletStateHash over the filed pellets, kept as they are filed and eaten.
    std::uint64_t getPelletHashSum() const { return pelletHashSum_; }
    // Every arrow on the map, flying or fading, in no particular order.
    const std::vector<eng::RefPtr<BulletSprite>>& getArrowsOnMap() const { return arrowsOnMap_; }

    float borderLeft = 0.0f;
    float borderTop = battle::kFieldSize;
    float borderRight = battle::kFieldSize;
    float borderBottom = 0.0f;

  private:
    friend eng::Singleton<SpriteManager>;
    // Tests lay out obstacles and pellets of their own on a populated match.
    friend struct SpriteManagerTestAccess;

    // Out of line: the lists hold archers and pellets that this header only declares.
    SpriteManager();
    ~SpriteManager() override;
    void setObstacles(std::vector<eng::RefPtr<ZhangaiRect>> obstacles);
    // Pellets enter and leave the cell lists only through these, which keep the count and the
    // hash sum.
    void fileFood(FoodSprite* pellet);
    void unfileFood(std::vector<eng::RefPtr<FoodSprite>>& cell, std::size_t index);
    void unfileAllFood();

    using FoodColumn = std::array<std::vector<eng::RefPtr<FoodSprite>>, battle::kCellCount>;
    std::array<FoodColumn, battle::kCellCount> foodGrid_;
    std::vector<eng::RefPtr<ArcherSprite>> archers_;
    ArcherSprite* playerArcher_ = nullptr;  // also in archers_
    std::vector<eng::RefPtr<ZhangaiRect>> zhangaiRects_;
    GameMap* archerMap_ = nullptr;  // not owned: the battle screen owns the map
    // Arrows off the map, by kind (unknown kinds last): an arrow reused for its own kind already
    // has the pictures its effect shows, so a shot makes none.
    std::array<std::vector<eng::RefPtr<BulletSprite>>, kArrowTypeCount + 1> spareBullets_;
    std::vector<eng::RefPtr<BulletSprite>> arrowsOnMap_;  // each knows its place here
    std::vector<eng::RefPtr<FoodSprite>> sparePellets_;
    std::size_t foodCount_ = 0;
    std::uint64_t pelletHashSum_ = 0;
    // (score, registry place) in the order of the last ranking asked for.
    mutable std::vector<std::pair<int, int>> rankOrder_;
    ArrowShapeCache arrowShapes_;  // emptied with each match: content may change between them
    ObstacleGrid obstacleGrid_;    // zhangaiRects_, filed by cell
    bool spatialShortcuts_ = true;
    int nextArcherId_ = 0;
};

}  // namespace vantorel
