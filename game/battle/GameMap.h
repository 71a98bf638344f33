#pragma once

#include <vector>

#include "battle/ZhangaiRect.h"
#include "engine/scene/Node.h"

namespace eng {
class SpriteBatch;
class TiledMap;
}  // namespace eng

namespace vantorel {

class ArcherSprite;
class FoodSprite;

// The battlefield of one match: ground tiles, an orange backdrop beyond the edges, the tiled
// map overlay and its obstacles, and the two pellet batches. Archers and arrows are its
// children, so moving the map scrolls the whole field under the fixed screen.
class GameMap : public eng::Node {
  public:
    static eng::RefPtr<GameMap> createGameMap();
    // Builds the battlefield, then hands the map to the registry, which populates the match.
    void initMap();

    virtual ArcherSprite* getPlayer() const { return player_; }
    virtual void setPlayer(ArcherSprite* player) { player_ = player; }

    // A copy of the obstacle list (the same objects, in the tiled map's order).
    std::vector<eng::RefPtr<ZhangaiRect>> getZhangaiRects() const { return zhangaiRects_; }
    eng::SpriteBatch* getExpFoodBatchNode() const { return expFoodBatchNode_; }
    eng::SpriteBatch* getHpFoodBatchNode() const { return hpFoodBatchNode_; }
    eng::SpriteBatch* getGroundBatchNode() const { return groundBatchNode_; }
    eng::TiledMap* getTiledMap() const { return tiledMap_; }

    // Request types: 1 experience, 2 heart, at a random point; 3 and 4 the same kinds at a
    // random point outside `cell`. Null when the pellet would lie in no cell.
    FoodSprite* addFoodSprite(int requestType, eng::Vec2 cell);

    // The cell of a point: (int(x / 72), int(y / 72)), -1 in a component outside 0..38.
    static eng::Vec2 cellOf(eng::Vec2 point);

  private:
    GameMap() = default;

    ArcherSprite* player_ = nullptr;  // not owned: a child of this map
    eng::TiledMap* tiledMap_ = nullptr;
    eng::SpriteBatch* groundBatchNode_ = nullptr;
    eng::SpriteBatch* expFoodBatchNode_ = nullptr;
    eng::SpriteBatch* hpFoodBatchNode_ = nullptr;
    std::vector<eng::RefPtr<ZhangaiRect>> zhangaiRects_;
};

}  // namespace vantorel
