#include <cmath>

#include "battle/ArcherSprite.h"
#include "battle/BulletSprite.h"
#include "battle/GameMap.h"
#include "battle/OBBRect.h"
#include "battle/SpriteManager.h"
#include "platform/SoundManager.h"

namespace vantorel {

namespace {

// Points on one line still span a box one point thick, so a sight line along an axis can
// touch an obstacle.
constexpr float kMinSpan = 1.0f;

// A circle arrow's kill is worth a fixed 10; a box arrow's is worth the victim's score.
constexpr float kCircleKillScore = 10.0f;
constexpr int kPlayerArcherId = 0;

std::size_t sparePoolOf(int bulletType) {
    return bulletType >= 0 && bulletType < kArrowTypeCount ? static_cast<std::size_t>(bulletType)
                                                           : kArrowTypeCount;
}

// Where an arrow's shape can touch an archer's hit square at all: a box around the parts that
// are tested (the circle, or the two front corners), grown by half the square and a point of
// slack for rounding. An archer whose centre lies outside it cannot be hit, so the exact test
// is skipped for it; one inside is tested exactly as always.
struct Reach {
    explicit Reach(const OBBRect& shape) {
        const float grow = ArcherSprite::kHitHalfSize + 1.0f;
        if (shape.isCircle()) {
            centre = shape.getCentre();
            half = {shape.getRadius() + grow, shape.getRadius() + grow};
            return;
        }
        const eng::Vec2 a = shape.getCorner(3);
        const eng::Vec2 b = shape.getCorner(4);
        centre = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
        half = {std::fabs(a.x - b.x) * 0.5f + grow, std::fabs(a.y - b.y) * 0.5f + grow};
    }
    bool mayTouch(eng::Vec2 p) const {
        return std::fabs(p.x - centre.x) <= half.x && std::fabs(p.y - centre.y) <= half.y;
    }
    eng::Vec2 centre;
    eng::Vec2 half;
};

// The player hears the hits its archer deals and takes, not the rivals' fights among
// themselves; a dead archer that an arrow still finds is no news to its player.
void playHitSound(const ArcherSprite& victim, bool victimWasAlive, bool killed, bool byPlayer) {
    if (byPlayer)
        SoundManager::getInstance().playEffect(killed ? SoundEffect::Kill : SoundEffect::Hit);
    else if (!victim.getIsAI() && victimWasAlive)
        SoundManager::getInstance().playEffect(killed ? SoundEffect::Death : SoundEffect::Hit);
}

}  // namespace

StepCollision SpriteManager::checkCollisionZhangai(ArcherSprite* archer, eng::Vec2 step,
                                                   float margin) const {
    const eng::Vec2 p = archer->getPosition();
    const eng::Vec2 q = p + step;
    const float far = battle::kFieldSize - margin;
    StepCollision result;
    if (q.x <= margin || q.x >= far)
        result.x = Blocker::Edge;
    if (q.y <= margin || q.y >= far)
        result.y = Blocker::Edge;

    // The edges hold even for an archer that walks through obstacles.
    if (!archer->getIsCQ()) {
        // Each axis is tried on its own, so a diagonal run into a wall slides along it.
        if (!result.blocksX() && obstacleGrid_.grownContains({p.x + step.x, p.y}))
            result.x = Blocker::Obstacle;
        if (!result.blocksY() && obstacleGrid_.grownContains({p.x, p.y + step.y}))
            result.y = Blocker::Obstacle;
    }
    return result;
}

bool SpriteManager::checkCollisionTwoPoint(eng::Vec2 a, eng::Vec2 b) const {
    float width = std::fabs(a.x - b.x);
    float height = std::fabs(a.y - b.y);
    if (width == 0.0f)
        width = kMinSpan;
    if (height == 0.0f)
        height = kMinSpan;
    const eng::Rect span{std::fmin(a.x, b.x), std::fmin(a.y, b.y), width, height};
    return obstacleGrid_.realIntersects(span);
}

void SpriteManager::createBullet(eng::Vec2 position, float direction, int bulletType,
                                 int shooterId) {
    if (!archerMap_)
        return;
    eng::RefPtr<BulletSprite> bullet;
    // One of its own kind first, else any; which one is reused changes nothing in the match.
    std::vector<eng::RefPtr<BulletSprite>>* spares = &spareBullets_[sparePoolOf(bulletType)];
    for (std::size_t i = 0; spares->empty() && i < spareBullets_.size(); ++i)
        spares = &spareBullets_[i];
    if (spares->empty()) {
        bullet = BulletSprite::createBulletSprite(direction, bulletType, shooterId);
    } else {
        bullet = std::move(spares->back());
        spares->pop_back();
        bullet->initBulletSprite(direction, bulletType, shooterId);
    }
    bullet->setPosition(position);
    archerMap_->addChild(bullet.get(), battle::kZArrow);
    bullet->setMapSlot(arrowsOnMap_.size());
    arrowsOnMap_.push_back(std::move(bullet));
}

void SpriteManager::recycleBullet(BulletSprite* bullet) {
    if (!bullet || bullet->getParent())
        return;
    const std::size_t slot = bullet->getMapSlot();
    if (slot < arrowsOnMap_.size() && arrowsOnMap_[slot].get() == bullet) {
        eng::RefPtr<BulletSprite> keep = std::move(arrowsOnMap_[slot]);
        if (slot + 1 != arrowsOnMap_.size()) {
            arrowsOnMap_[slot] = std::move(arrowsOnMap_.back());
            arrowsOnMap_[slot]->setMapSlot(slot);
        }
        arrowsOnMap_.pop_back();
        spareBullets_[sparePoolOf(bullet->getBulletType())].push_back(std::move(keep));
        return;
    }
    spareBullets_[sparePoolOf(bullet->getBulletType())].emplace_back(bullet);
}

bool SpriteManager::checkBulletCollision(BulletSprite* bullet) {
    const OBBRect shape = bullet->getOBBRect();

    // The player's prop lets every arrow in flight through, the rivals' arrows too.
    const bool passesObstacles = playerArcher_ && playerArcher_->getIsBulletCQ();
    if (!passesObstacles && obstacleGrid_.realOverlaps(shape))
        return true;

    const int shooterId = bullet->getArcherId();
    const Reach reach(shape);
    // By index: a kill runs death handling, which must not be able to upset this walk.
    for (std::size_t i = 0; i < archers_.size(); ++i) {
        ArcherSprite* victim = archers_[i].get();
        if (spatialShortcuts_ && !reach.mayTouch(victim->getPosition()))
            continue;
        if (victim->getArcherId() == shooterId)
            continue;
        if (!shape.overlaps(victim->getCollisionRect()))
            continue;

        const bool victimWasAlive = victim->getIsAlive();
        bool killed = false;
        if (shape.isCircle()) {
            killed = victim->getDamage(bullet->getAttNum());
            if (killed && playerArcher_ && shooterId == playerArcher_->getArcherId()) {
                playerArcher_->addExp(kCircleKillScore);
                playerArcher_->setKillNum(playerArcher_->getKillNum() + 1);
            }
        } else {
            // The victim's score as it stood before this hit.
            const int victimScore = victim->getScore();
            killed = victim->getDamage(bullet->getAttNum());
            if (killed && playerArcher_ && shooterId == kPlayerArcherId) {
                playerArcher_->addExp(static_cast<float>(victimScore));
                playerArcher_->setKillNum(playerArcher_->getKillNum() + 1);
            }
        }
        playHitSound(*victim, victimWasAlive, killed, shooterId == kPlayerArcherId);
        bullet->destroyBullet();
        return true;
    }
    return false;
}

}  // namespace vantorel
