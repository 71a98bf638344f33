#include "battle/BulletSprite.h"

#include <cmath>
#include <numbers>

#include "battle/SpriteManager.h"
#include "battle/Tuning.h"
#include "data/DataManager.h"
#include "engine/animation/Armature.h"
#include "platform/UIUtils.h"
#include "tables/ArrowTypeTable.h"

namespace vantorel {

namespace {

constexpr double kFadeTime = 0.5;
// The slack with which a timed action reaches its end, kept so the fade lasts the frames the
// action did (30 at 60 frames a second).
constexpr double kFadeEndSlack = 1e-6;

}  // namespace

eng::RefPtr<BulletSprite> BulletSprite::createBulletSprite(float direction, int bulletType,
                                                           int archerId) {
    eng::RefPtr<BulletSprite> bullet(new BulletSprite());
    bullet->initBulletSprite(direction, bulletType, archerId);
    return bullet;
}

void BulletSprite::initBulletSprite(float direction, int bulletType, int archerId) {
    initData(bulletType);
    bulletType_ = bulletType;
    archerId_ = archerId;
    fading_ = false;
    fadeElapsed_ = 0.0;
    setOpacity(255);  // a reused arrow comes back faded out

    eng::RefPtr<eng::Armature> effect(effect_);
    if (!effect) {
        effect = UIUtils::getArmature("effect");
        // Posed when drawn, or when its box is asked for and the shape cache cannot answer.
        if (effect)
            effect->setPoseOnDemand(true);
    }
    if (effect) {
        effect_ = effect.get();
        // Strikes play their effect once; flying arrows keep theirs going. Playing from the
        // start poses every bone afresh, so a reused effect looks as a new one would.
        effect_->play(actionType_, 0.0f, !isStationary());
        if (effect_->getParent() != this)
            addChild(effect_);
    }
    // The effect is drawn along +x; the engine turns clockwise.
    setRotation(static_cast<float>(-direction * 180.0 / std::numbers::pi));
    scheduleUpdate();
    direction_ = direction;
    cosDirection_ = std::cos(direction_);
    sinDirection_ = std::sin(direction_);
}

void BulletSprite::initData(int bulletType) {
    // The row's "attspeed" is ignored by design: flying arrows move tuning::kArrowStep a frame.
    const BulletData data = DataManager::getInstance().getBulletDataByBulletType(bulletType);
    damage_ = data.att;
    range_ = data.attdis;
    actionType_ = data.actiontype;
    lifetimeLeft_ = static_cast<float>(data.attdis / tuning::kStrikeRangePerSecond);
    travelled_ = 0.0f;
    radius_ = arrowTypeRow(bulletType).radius;
    isDead_ = false;
}

void BulletSprite::update(float dt) {
    if (isDead_) {
        stepFade(dt);
        return;
    }
    // Tested where it stands before it moves, so the spawn point is tested too.
    if (SpriteManager::getInstance()->checkBulletCollision(this)) {
        destroyBullet();
        return;
    }
    lifetimeLeft_ -= dt;
    if (isStationary()) {
        if (lifetimeLeft_ <= 0.0f)
            destroyBullet();
        return;
    }
    const eng::Vec2 step{tuning::kArrowStep * cosDirection_, tuning::kArrowStep * sinDirection_};
    setPosition(getPosition() + step);
    travelled_ += step.length();
    if (travelled_ >= static_cast<float>(range_)) {
        destroyBullet();
        travelled_ = 0.0f;
    }
}

bool BulletSprite::isStationary() const {
    return arrowTypeRow(bulletType_).motion == ArrowMotion::Stays;
}

eng::Rect BulletSprite::getCollisionRect() const {
    const eng::Vec2 position = getPosition();
    if (!effect_)
        return {position, eng::Size{}};
    const eng::Rect box = SpriteManager::getInstance()->getArrowShapes().boxOf(*effect_);
    return {box.origin + position, box.size};
}

OBBRect BulletSprite::getOBBRect() const {
    if (radius_ > 0.0f)
        return OBBRect::createOBBCircle(radius_, getPosition());
    return OBBRect::createOBBRect(getCollisionRect(), getPosition(), cosDirection_, sinDirection_);
}

void BulletSprite::destroyBullet() {
    isDead_ = true;
    // Collision resolution and the arrow's own step may both end it in one frame.
    if (fading_)
        return;
    fading_ = true;
    fadeElapsed_ = 0.0;
}

void BulletSprite::stepFade(float dt) {
    if (!fading_)
        return;
    fadeElapsed_ += dt;
    if (fadeElapsed_ >= kFadeTime - kFadeEndSlack) {
        setOpacity(0);
        leaveMap();
        return;
    }
    // Rounded to the nearest step of opacity; only the picture shows it.
    const float t = static_cast<float>(fadeElapsed_ / kFadeTime);
    setOpacity(static_cast<std::uint8_t>(255.0f * (1.0f - t) + 0.5f));
}

void BulletSprite::leaveMap() {
    eng::RefPtr<BulletSprite> keep(this);  // the map may hold the last reference
    removeFromParent(true);
    SpriteManager::getInstance()->recycleBullet(this);
}

}  // namespace vantorel
