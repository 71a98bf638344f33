#include <algorithm>
#include <numbers>

#include "battle/ArcherSprite.h"
#include "battle/FoodSprite.h"
#include "battle/SpriteManager.h"
#include "battle/Tuning.h"
#include "engine/platform/Random.h"
#include "platform/SoundManager.h"
#include "platform/UIUtils.h"

namespace vantorel {

namespace {

constexpr float kEatReach = 50.0f;
constexpr float kSightRange = 500.0f;
constexpr float kNoThreat = 1000.0f;  // farther than any flee decision looks
constexpr float kLowHearts = 2.0f;
constexpr float kFleeDistance = 60.0f;
constexpr float kBorderDistance = 120.0f;  // four margins of 30
constexpr float kChaseDistance = 400.0f;
constexpr float kTargetChooseDelay = 1.0f;

constexpr double kPi = std::numbers::pi;
constexpr float kHeadRight = 0.0f;
constexpr float kHeadUp = static_cast<float>(kPi / 2.0);
constexpr float kHeadLeft = static_cast<float>(kPi);
constexpr float kHeadDown = static_cast<float>(3.0 * kPi / 2.0);

// Replacement requests of GameMap::addFoodSprite: the same kind, outside the eaten cell.
constexpr int kReplaceExpFood = 3;
constexpr int kReplaceHeartFood = 4;

bool isCell(int column, int row) {
    return column >= 0 && column < battle::kCellCount && row >= 0 && row < battle::kCellCount;
}

}  // namespace

void SpriteManager::doAi(ArcherSprite* archer) {
    const eng::Vec2 p = archer->getPosition();
    const int column = static_cast<int>(p.x / battle::kCellSize);
    const int row = static_cast<int>(p.y / battle::kCellSize);

    // Every archer eats, the player's included; only the nine cells around it can be in reach.
    for (int dc = -1; dc <= 1; ++dc) {
        for (int dr = -1; dr <= 1; ++dr) {
            const int c = column + dc;
            const int r = row + dr;
            if (!isCell(c, r) ||
                foodGrid_[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)].empty())
                continue;
            checkCollisionFoodSprite(archer, p, {static_cast<float>(c), static_cast<float>(r)},
                                     kEatReach);
        }
    }

    if (!archer->getIsAI())
        return;

    ArcherSprite* target = nullptr;
    float targetDistance = kSightRange;
    eng::Vec2 targetPoint;
    float fleeDistance = kNoThreat;
    eng::Vec2 fleePoint;

    if (archer->getTargetChooseDelay() <= 0.0f && archer->getTargetArcher() == nullptr) {
        const float ownHearts = archer->getHp();
        for (const eng::RefPtr<ArcherSprite>& candidate : archers_) {
            if (candidate.get() == archer || !candidate->getIsAlive())
                continue;
            const eng::Vec2 q = candidate->getPosition();
            const float d = p.distance(q);
            if (d >= targetDistance || checkCollisionTwoPoint(q, p))
                continue;
            target = candidate.get();
            targetDistance = d;
            targetPoint = q;
            // A weak archer keeps an eye on the stronger rivals it could see.
            if (ownHearts <= kLowHearts && candidate->getHp() > ownHearts && d < fleeDistance) {
                fleeDistance = d;
                fleePoint = q;
            }
        }
        if (target)
            archer->setTargetChooseDelay(kTargetChooseDelay);
        archer->setTargetArcher(target);
    }

    changeAiDirection(archer, fleePoint, targetPoint, fleeDistance, targetDistance);
}

void SpriteManager::checkCollisionFoodSprite(ArcherSprite* archer, eng::Vec2 position,
                                             eng::Vec2 cell, float reach) {
    const int column = static_cast<int>(cell.x);
    const int row = static_cast<int>(cell.y);
    if (!isCell(column, row))
        return;
    std::vector<eng::RefPtr<FoodSprite>>& pellets =
        foodGrid_[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];

    // Walked by index without a copy (no allocation per frame). Only the pellets filed before
    // the walk are looked at, so each is eaten at most once even if a replacement were filed
    // here.
    std::size_t unvisited = pellets.size();
    std::size_t i = 0;
    while (unvisited > 0 && i < pellets.size()) {
        if (position.distance(pellets[i]->getPosition()) >= reach) {
            ++i;
            --unvisited;
            continue;
        }
        const eng::RefPtr<FoodSprite> eaten = pellets[i];  // alive until it has left the map
        archer->eatFood(eaten->getFoodType(), eaten->getFoodScore());
        if (!archer->getIsAI())
            SoundManager::getInstance().playEffect(SoundEffect::PelletEaten);
        unfileFood(pellets, i);
        --unvisited;
        addFoodSprite(
            eaten->getFoodType() == battle::kExpFood ? kReplaceExpFood : kReplaceHeartFood, cell);
        eaten->removeFood(position);
    }
}

void SpriteManager::changeAiDirection(ArcherSprite* archer, eng::Vec2 fleePoint,
                                      eng::Vec2 targetPoint, float fleeDistance,
                                      float targetDistance) {
    if (!archer->getIsAlive())
        return;
    const eng::Vec2 p = archer->getPosition();
    const float left = p.x - borderLeft;
    const float top = borderTop - p.y;
    const float right = borderRight - p.x;
    const float bottom = p.y - borderBottom;
    const float nearest = std::min({left, top, right, bottom});

    // Running from a threat wins, but not when an edge is nearer than the threat.
    if (fleeDistance <= nearest && fleeDistance <= kFleeDistance) {
        changeDirectionToPoint(archer, fleePoint, false);
    } else if (nearest <= kBorderDistance) {
        changeDirectionForBorder(archer, nearest, left, top, right, bottom);
    } else if (targetDistance < kChaseDistance) {
        changeDirectionToPoint(archer, targetPoint, true);
    } else {
        int count = archer->getRandomCount() + 1;
        if (count >= tuning::kWanderPeriodFrames) {
            count = 0;
            changeDirection(archer);
        }
        archer->setRandomCount(count);
    }
}

void SpriteManager::changeDirection(ArcherSprite* archer) {
    const float r = eng::randomFloat();
    archer->setTargetDirection(static_cast<float>(2.0 * static_cast<double>(r) * kPi));
    archer->setRandomCount(0);
}

void SpriteManager::changeDirectionForBorder(ArcherSprite* archer, float nearest, float, float top,
                                             float right, float bottom) {
    // Ties go top, then right, then bottom; the left edge is what remains.
    if (nearest == top)
        archer->setTargetDirection(kHeadDown);
    else if (nearest == right)
        archer->setTargetDirection(kHeadLeft);
    else if (nearest == bottom)
        archer->setTargetDirection(kHeadUp);
    else
        archer->setTargetDirection(kHeadRight);
}

void SpriteManager::changeDirectionToPoint(ArcherSprite* archer, eng::Vec2 point, bool toward) {
    const eng::Vec2 p = archer->getPosition();
    const eng::Vec2 v = toward ? point - p : p - point;
    // A point on the archer itself gives no direction: keep heading where it was.
    if (v.x == 0.0f && v.y == 0.0f)
        return;
    const float a = UIUtils::getVectorRadians(v.x, v.y, 1.0f, 0.0f);
    archer->setTargetDirection(v.y < 0.0f ? static_cast<float>(2.0 * kPi - a) : a);
}

}  // namespace vantorel
