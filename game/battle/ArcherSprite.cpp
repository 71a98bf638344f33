#include "battle/ArcherSprite.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

#include "app/SceneManager.h"
#include "battle/GameMap.h"
#include "battle/SpriteManager.h"
#include "battle/Tuning.h"
#include "data/DataManager.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/animation/Armature.h"
#include "engine/platform/Random.h"
#include "engine/sprite/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/ProgressBar.h"
#include "platform/SoundManager.h"
#include "platform/UIUtils.h"
#include "tables/ArrowTypeTable.h"
#include "tables/PropTable.h"

namespace vantorel {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegToRad = kPi / 180.0;
// An archer starts facing along +x, stored as the float nearest 2pi.
constexpr float kStartFacing = static_cast<float>(2.0 * kPi);

// Volley offsets, in single precision as the arrows carry them.
constexpr float kFan20 = static_cast<float>(20.0 * kDegToRad);
constexpr float kFan30 = static_cast<float>(30.0 * kDegToRad);
// Measured from the wanted direction: 180 is straight behind, the others lie 20 or 30 degrees to
// either side of that.
constexpr float kBack150 = static_cast<float>(150.0 * kDegToRad);
constexpr float kBack160 = static_cast<float>(160.0 * kDegToRad);
constexpr float kBack180 = static_cast<float>(180.0 * kDegToRad);
constexpr float kBack200 = static_cast<float>(200.0 * kDegToRad);
constexpr float kBack210 = static_cast<float>(210.0 * kDegToRad);

constexpr float kStepMargin = 30.0f;
constexpr float kShootTime = 0.3f;  // both the shooting pose and the cooldown
constexpr double kRespawnDelay = 0.5;
constexpr int kRespawnActionTag = 1;  // the pending respawn (volleys: ArcherVolleys.cpp)
constexpr float kNameLabelY = 80.0f;
constexpr float kHeartsBarY = 60.0f;
constexpr int kRespawnShield = 3;
constexpr int kKeepDistance = 100;  // a computer archer closer than this shoots standing

// Animation numbers of the "zidantexiao" effects.
constexpr int kEffectEatExp = 0;
constexpr int kEffectEatHeart = 1;
constexpr int kEffectShield = 3;
constexpr int kEffectLevelUp = 4;

// Angles here grow counter-clockwise while the node's rotation grows clockwise, hence the minus:
// pi / 2 becomes -90.
float toDegreesClockwise(float radians) {
    return static_cast<float>(-radians * 180.0 / kPi);
}

// The direction of (x, y) in [0, 2pi]; none for the zero vector, which has no direction.
std::optional<float> directionOf(float x, float y) {
    if (x == 0.0f && y == 0.0f)
        return std::nullopt;
    const float a = UIUtils::getVectorRadians(x, y, 1.0f, 0.0f);
    if (y >= 0.0f)
        return a;
    // The angle to +x is the same above and below the axis, so a downward vector is mirrored: (0,
    // -1) has pi / 2 and becomes 3 pi / 2.
    return static_cast<float>(2.0 * kPi - a);
}

// Body animation for a status, by the arrow type's weapon set.
struct StatusAnimation {
    // Animation numbers for weapon sets A, B and C. Standing and running loop because they last as
    // long as the status does; the dead and shooting ones play once.
    int setA, setB, setC;
    bool loop;
};

std::optional<StatusAnimation> animationFor(int status) {
    switch (status) {
        case ArcherSprite::kStanding:
            return StatusAnimation{0, 7, 12, true};
        case ArcherSprite::kRunning:
            return StatusAnimation{1, 8, 13, true};
        case ArcherSprite::kDead:
            return StatusAnimation{2, 2, 2, false};
        case ArcherSprite::kShootingRunning:
            return StatusAnimation{5, 11, 16, false};
        case ArcherSprite::kShootingStanding:
            return StatusAnimation{6, 18, 17, false};
        // With no entry, changeAction() leaves the running animation alone.
        default:
            return std::nullopt;
    }
}

bool firesSingleArrow(int bulletType) {
    return arrowTypeRow(bulletType).singleArrow;
}

// The number is the heart capacity, so 4 gives "img/4xue.png"; how many of them are left is shown
// by the bar's percent.
std::string heartsTexture(int hearts) {
    char name[32];
    std::snprintf(name, sizeof name, "img/%dxue.png", hearts);
    return name;
}

void playOnce(eng::Armature* armature, int index) {
    if (armature)
        armature->play(index, 0.0f, false);
}

}  // namespace

eng::RefPtr<ArcherSprite> ArcherSprite::createArcherSprite(eng::Vec2 position, int archerType,
                                                           int nameIndex) {
    eng::RefPtr<ArcherSprite> archer(new ArcherSprite());
    archer->initArcherSprite(position, archerType, nameIndex);
    archer->prepareActions();
    return archer;
}

void ArcherSprite::prepareActions() {
    // Made with the archer, so that its first shots and death in a match allocate nothing
    // either: one volley for each place a shot can have, the respawn, and room to run them.
    for (int i = 0; i < kPropArrowCountCap; ++i)
        volley(i);
    respawnAction();
    reserveActions(static_cast<std::size_t>(kPropArrowCountCap) + 1);
}

eng::Action* ArcherSprite::respawnAction() {
    // The action belongs to this node, so it cannot outlive the archer it calls back.
    if (!respawn_) {
        respawn_ = eng::Sequence::create({eng::Delay::create(kRespawnDelay),
                                          eng::CallBack::create([this] { resetArcherData(); })});
        respawn_->setTag(kRespawnActionTag);
    }
    return respawn_.get();
}

// Sets starting values only. initArcherSprite() calls it first and then replaces the hearts, the
// speed and the arrow type.
void ArcherSprite::initData() {
    isCanMove_ = true;
    archerId_ = 0;
    // Creation leaves this true, so the player's archer has to be marked as such afterwards.
    isAI_ = true;
    score_ = 0;
    updateScale_ = 1.0f;
    growSpeed_ = 1;
    randomCount_ = 100;
    killNum_ = 0;
    isAttack_ = false;
    isMove_ = false;
    targetArcher_ = nullptr;
    targetChooseDelay_ = 1.0f;
    expTemp_ = 1.0f;
    isBulletCQ_ = false;
    isCQ_ = false;

    targetDirection_ = kStartFacing;
    direction_ = kStartFacing;
    velocity_ = {};
    alive_ = true;
    bulletType_ = 1;
    attackPoseTimer_ = 0.0f;
    shootCooldown_ = 0.0f;
    status_ = kStanding;
    speedRate_ = 1.0f;
    level_ = 1;
    exp_ = 0;
    hp_ = 4.0f;
    maxHp_ = 4;
    backBulletNum_ = 0;
    frontBulletNum_ = 1;
    lineBulletNum_ = 1;
    shieldCharges_ = 0;
    map_ = nullptr;
}

// Missing art is tolerated: a piece is added only when it loads. The members are plain pointers,
// so the child list is what keeps a piece alive once the local RefPtr is gone.
void ArcherSprite::initArcherSprite(eng::Vec2 position, int archerType, int nameIndex) {
    initData();
    skinType_ = archerType;
    nameIndex_ = nameIndex;

    if (eng::RefPtr<eng::Armature> eat = UIUtils::getArmature("zidantexiao")) {
        eat->setPoseOnDemand(true);  // only drawn: posed when drawn
        eatEffect_ = eat.get();
        addChild(eatEffect_);
        playOnce(eatEffect_, kEffectEatExp);
    }

    char bodyName[16];
    std::snprintf(bodyName, sizeof bodyName, "Archer%02d", archerType);
    if (eng::RefPtr<eng::Armature> body = UIUtils::getArmature(bodyName)) {
        body->setPoseOnDemand(true);  // only drawn: posed when drawn
        body_ = body.get();
        body_->play(0, 0.0f, true);
        // The sixth weapon has no picture in the animation itself.
        eng::RefPtr<eng::Sprite> bolt = eng::Sprite::create("img/archer01_022.png");
        if (eng::Bone* bone = body_->getBone("throw"); bone && bolt)
            bone->addDisplay(bolt.get(), 3);
        body_->setPosition(0.0f, 0.0f);
        body_->setRotation(0.0f);
        addChild(body_);
    }

    if (eng::RefPtr<eng::Armature> shield = UIUtils::getArmature("zidantexiao")) {
        shield->setPoseOnDemand(true);  // only drawn: posed when drawn
        shieldEffect_ = shield.get();
        addChild(shieldEffect_);
        // Stays hidden until setWuDi() grants charges.
        shieldEffect_->setVisible(false);
    }

    eng::RefPtr<eng::TextLabel> label = eng::TextLabel::create(
        DataManager::getInstance().getPlayerNameByIndex(nameIndex), "arial", 20.0f);
    if (label) {
        nameLabel_ = label.get();
        nameLabel_->setTextColor({255, 0, 255, 255});
        nameLabel_->setPosition(0.0f, kNameLabelY);
        addChild(nameLabel_);
    }

    status_ = kStanding;
    setPosition(position);
    scheduleUpdate();

    const FigureData figure = DataManager::getInstance().getFigureDataByArcherType(archerType);
    maxHp_ = figure.hp;
    hp_ = static_cast<float>(figure.hp);
    // The row's "speed" is ignored by design: every archer moves by the tuning numbers.
    speedRate_ = tuning::kComputerSpeed;

    // Has to follow the hearts above, since the texture is chosen from them. They equal the
    // capacity here, so the bar starts at 100 percent.
    if (eng::RefPtr<eng::ProgressBar> bar =
            eng::ProgressBar::create(heartsTexture(static_cast<int>(hp_)))) {
        heartsBar_ = bar.get();
        heartsBar_->setPercent(100.0f);
        heartsBar_->setPosition(0.0f, kHeartsBarY);
        addChild(heartsBar_);
    }

    if (eng::RefPtr<eng::Armature> levelUp = UIUtils::getArmature("zidantexiao")) {
        levelUp->setPoseOnDemand(true);  // only drawn: posed when drawn
        levelUpEffect_ = levelUp.get();
        addChild(levelUpEffect_);
        levelUpEffect_->setVisible(false);
    }

    // Comes last because it needs the finished body: it sets the picture on the "throw" bone and
    // starts the standing animation for the type's weapon set.
    setBulletType(0);
}

void ArcherSprite::setTargetDirection(float direction) {
    // A direction that is not a number would poison the facing for good; keep the old one.
    if (std::isfinite(direction))
        targetDirection_ = direction;
}

// --- Steering and movement ------------------------------------------------------------------

void ArcherSprite::update(float dt) {
    if (!alive_)
        return;
    targetChooseDelay_ -= dt;
    // Turning comes before moving, so this update's step already uses the new facing.
    rotateDirection();
    // An archer that is held still can turn, but its cooldown and pose timer stand still with it.
    if (!isCanMove_)
        return;

    if (isAI_) {
        move(direction_);
        // A target serves one update: both ways out of this block clear it, so it must be set
        // again for the next shot.
        if (ArcherSprite* target = targetArcher_) {
            const eng::Vec2 v = target->getPosition() - getPosition();
            if (const std::optional<float> aim = directionOf(v.x, v.y))
                setTargetDirection(*aim);
            const float distance = v.length();
            // A weak archer does not pick a fight with a stronger one.
            if (target->getHp() > hp_ && hp_ <= 2.0f) {
                // With 2 hearts against 3 the archer gives up, with 2 against 2 or 3 against 4 it
                // fights. The early return also skips the timers and doAi() for this update.
                targetArcher_ = nullptr;
                return;
            }
            // move() has just set the flag for this step; clearing it makes attack() pick the
            // standing pose. At a distance of 99 the archer shoots standing, at 100 it does not.
            if (distance < static_cast<float>(kKeepDistance))
                isMove_ = false;
            // Tried on every update that has a target; the cooldown inside attack() sets the real
            // rate.
            attack();
            targetArcher_ = nullptr;
        }
    }

    // Runs after attack(), so the update that shoots already counts: with a dt of 0.1 the cooldown
    // of 0.3 is down to 0.2 when it ends. It may go below zero, which attack() takes as ready.
    shootCooldown_ -= dt;
    if (isAttack_) {
        attackPoseTimer_ -= dt;
        if (attackPoseTimer_ <= 0.0f) {
            // Must be cleared before the status is set, or setArcherStatus() would turn the plain
            // pose back into a shooting one.
            isAttack_ = false;
            setArcherStatus(isMove_ ? kRunning : kStanding);
        }
    }
    SpriteManager::getInstance()->doAi(this);
}

void ArcherSprite::rotateDirection() {
    const float target = targetDirection_;
    float facing = direction_;
    if (target == facing)
        return;
    const float difference = std::fabs(target - facing);
    // A difference near a full turn is a small gap too: 0.01 and 6.27 differ by 6.26 but lie about
    // 0.02 apart across the zero direction.
    if (difference <= tuning::kSnapAngle || difference >= tuning::kWrapSnapAngle)
        facing = target;
    // The shorter way round; after a snap target == facing and the archer stays put.
    int sign = 0;
    // Facing 1 with target 5 differs by 4, more than pi, so the sign is -1: going back through
    // zero takes about 2.28 instead of 4.
    if (target > facing)
        sign = difference < kPi ? 1 : -1;
    else if (target < facing)
        sign = difference > kPi ? 1 : -1;
    direction_ = UIUtils::rotateDirection(facing, static_cast<float>(sign * tuning::kTurnStep));
    // The body alone is turned, so the name and the hearts bar stay upright.
    if (body_)
        body_->setRotation(toDegreesClockwise(direction_));
}

void ArcherSprite::move(float direction) {
    // A direction that is not a number would get into the position, and adding later steps could
    // not bring it back.
    if (!isCanMove_ || !alive_ || !std::isfinite(direction))
        return;
    // There is no dt in the step, so the ground covered depends on the number of calls: two calls
    // in one update go twice as far.
    const float speed = speedRate_ * updateScale_;
    eng::Vec2 step{speed * std::cos(direction), speed * std::sin(direction)};
    velocity_ = step;
    if (!map_)
        return;

    const StepCollision blocked =
        SpriteManager::getInstance()->checkCollisionZhangai(this, step, kStepMargin);
    // Each axis is dropped by itself, so an archer meeting an obstacle at a slant slides along it.
    if (blocked.blocksX())
        step.x = 0.0f;
    if (blocked.blocksY())
        step.y = 0.0f;
    // Stored again so that the velocity shows the step really taken, with a blocked axis at zero.
    velocity_ = step;

    // For a step of (3, 0) the field goes 3 to the left while the archer goes 3 to the right
    // within it, which cancels out on the screen.
    if (!isAI_) {
        // The player's archer keeps its place on the screen: the field moves under it.
        map_->setPosition(map_->getPosition() - step);
    } else if (!blocked.isFree()) {
        // Bounce: turn round, plus up to a quarter turn to the left.
        const double u = eng::randomFloat();
        // Only the wanted direction changes; the facing catches up over the next updates through
        // rotateDirection().
        setTargetDirection(static_cast<float>(direction + kPi + u * kPi / 2.0));
        randomCount_ = 0;
    }
    setPosition(getPosition() + step);
    // A step blocked on both axes leaves the moving flag and the status as they were.
    if (step.x != 0.0f || step.y != 0.0f) {
        isMove_ = true;
        setArcherStatus(kRunning);
    }
}

// --- Status and animation ---------------------------------------------------------------------

void ArcherSprite::setArcherStatus(int status) {
    if (status == status_)
        return;
    // While the shooting pose lasts, a request for a plain pose becomes its shooting counterpart,
    // so that walking or stopping does not cut the shot's animation short.
    if (status == kStanding && isAttack_) {
        isMove_ = false;
        status = kShootingStanding;
    } else if (status == kRunning && isAttack_) {
        status = kShootingRunning;
    }
    // Compared again after the change above: move() asks for running at every step, and without
    // this test a running shot would restart its animation each time.
    if (status != status_) {
        status_ = status;
        changeAction(status);
    }
}

// Plays even when the status is unchanged. setBulletType() relies on that to switch to the new
// weapon's animation in the middle of a status.
void ArcherSprite::changeAction(int status) {
    const std::optional<StatusAnimation> animation = animationFor(status);
    if (!animation || !body_)
        return;
    int index = animation->setB;
    switch (arrowTypeRow(bulletType_).weaponSet) {
        case WeaponSet::A:
            index = animation->setA;
            break;
        case WeaponSet::B:
            break;
        case WeaponSet::C:
            index = animation->setC;
            break;
    }
    body_->play(index, 0.0f, animation->loop);
}

// --- Growth and life ------------------------------------------------------------------------

void ArcherSprite::addExp(float x) {
    // The experience gained does not depend on x: it is 10 times expTemp_, cut to a whole number,
    // so 1.25 gives 12 from zero. x counts toward the score alone.
    exp_ = static_cast<int>(static_cast<float>(exp_) + expTemp_ * 10.0f);
    score_ = static_cast<int>(static_cast<float>(score_) + static_cast<float>(growSpeed_) * x);
    bool leveledUp = false;
    if (exp_ >= level_ * 100) {
        // Uses the old level, so it must come before the increment. At level 2, 195 plus 10 makes
        // 205; 200 are paid and 5 carry over to level 3. One call gives at most one level.
        exp_ -= level_ * 100;
        ++level_;
        leveledUp = true;
        if (levelUpEffect_) {
            levelUpEffect_->setVisible(true);
            playOnce(levelUpEffect_, kEffectLevelUp);
        }
        fullHeart();
    }
    if (!isAI_)
        SceneManager::getInstance()->updateArcherExpLv(level_, exp_, score_, leveledUp);
}

// Any type other than kExpFood heals one heart, and foodScore is then unused.
void ArcherSprite::eatFood(int foodType, float foodScore) {
    if (foodType == battle::kExpFood) {
        playOnce(eatEffect_, kEffectEatExp);
        addExp(foodScore);
    } else {
        playOnce(eatEffect_, kEffectEatHeart);
        addOneHeart();
    }
}

void ArcherSprite::setArcherScale(float scale) {
    // Smaller scales are ignored and the old one stays. The float nearest 0.6 is slightly above
    // the double 0.6, so 0.6f itself is accepted.
    if (static_cast<double>(scale) >= 0.6)
        setScale(scale);
}

// Charges do not add up: while some are left the call changes nothing and returns false.
// getDamage() spends one per hit.
bool ArcherSprite::setWuDi(int charges) {
    if (shieldCharges_ > 0)
        return false;
    shieldCharges_ = charges;
    if (shieldEffect_) {
        shieldEffect_->setVisible(true);
        shieldEffect_->play(kEffectShield, 0.0f, true);
    }
    return true;
}

void ArcherSprite::death() {
    // From here update() returns at once, so the end of a shooting pose cannot replace the dead
    // animation set below.
    alive_ = false;
    isCanMove_ = false;
    setArcherStatus(kDead);
    SpriteManager::getInstance()->removeArcherSprite(this);
}

void ArcherSprite::resetSelf() {
    // Arrows still hit a dead archer, and each such hit runs its death handling again. One
    // respawn per death: a second one pending would later teleport the living archer (score
    // back to 50), or revive it a few frames after its next death.
    if (getActionByTag(kRespawnActionTag))
        return;
    // Built once and run again at every death, so that dying allocates nothing.
    runAction(respawnAction());
}

void ArcherSprite::resetArcherData() {
    setScore(50);
    setPosition(SpriteManager::getInstance()->getRandomPoint());
    resurrection();
}

// Brings the archer back with full hearts and without its extra arrows, experience bonus and
// scale. Level, experience, heart capacity and arrow type are kept.
void ArcherSprite::resurrection() {
    alive_ = true;
    isCanMove_ = true;
    setArcherStatus(kStanding);
    fullHeart();
    // The same type again, to restore its picture on the "throw" bone and its animation.
    setBulletType(bulletType_);
    backBulletNum_ = 0;
    frontBulletNum_ = 1;
    lineBulletNum_ = 1;
    setExpTemp(1.0f);
    setIsBulletCQ(false);
    setIsCQ(false);
    setArcherScale(1.0f);
    // Computer archers come back without a shield; the player's absorbs the next three hits.
    if (!isAI_)
        setWuDi(kRespawnShield);
}

// --- Combat ---------------------------------------------------------------------------------

void ArcherSprite::attack() {
    if (shootCooldown_ > 0.0f)
        return;
    attackPoseTimer_ = kShootTime;
    shootCooldown_ = kShootTime;
    isAttack_ = true;
    for (int i = 0; i < lineBulletNum_; ++i) {
        runAction(volley(i));
        if (firesSingleArrow(bulletType_))
            break;
    }
    setArcherStatus(isMove_ ? kShootingRunning : kShootingStanding);
}

void ArcherSprite::createBullet() {
    SpriteManager* registry = SpriteManager::getInstance();
    // Arrows fly along the wanted direction even while the body is still turning toward it.
    const float t = targetDirection_;
    auto fire = [&](float direction) {
        registry->createBullet(getBulletPos(), direction, bulletType_, archerId_);
    };
    auto turned = [t](float offset) { return UIUtils::rotateDirection(t, offset); };
    if (!isAI_)
        SoundManager::getInstance().playEffect(SoundEffect::Shot);

    if (frontBulletNum_ == 1 || firesSingleArrow(bulletType_)) {
        fire(t);
    } else if (frontBulletNum_ == 2) {
        fire(turned(kFan20));
        fire(turned(-kFan20));
    } else if (frontBulletNum_ == 3) {
        fire(turned(kFan30));
        fire(t);
        fire(turned(-kFan30));
    }
    if (frontBulletNum_ == 0 || firesSingleArrow(bulletType_))
        return;

    if (backBulletNum_ == 1) {
        fire(turned(kBack180));
    } else if (backBulletNum_ == 2) {
        fire(turned(kBack200));
        fire(turned(kBack160));
    } else if (backBulletNum_ == 3) {
        fire(turned(kBack210));
        fire(turned(kBack180));
        fire(turned(kBack150));
    }
}

eng::Vec2 ArcherSprite::getBulletPos() const {
    // The muzzle is drawn by the body, so it turns with the facing, not the target direction.
    const ArrowTypeRow& row = arrowTypeRow(bulletType_);
    const eng::Vec2 offset{row.muzzleX, row.muzzleY};
    const float c = std::cos(direction_);
    const float s = std::sin(direction_);
    // Rotates the muzzle offset counter-clockwise by the facing: at pi / 2 an offset of (40, 0)
    // becomes (0, 40).
    const eng::Vec2 turned{offset.x * c - offset.y * s, offset.x * s + offset.y * c};
    // Adds the archer's own position and scale, giving a point in its parent's coordinates, the
    // same space as getPosition().
    return getNodeToParentTransform().apply(turned);
}

void ArcherSprite::setBulletType(int type) {
    // Stored first, since changeAction() below picks the weapon set from it.
    bulletType_ = type;
    // Types marked kKeepThrowDisplay leave the bone's present picture in place.
    const int display = arrowTypeRow(type).throwDisplay;
    if (eng::Bone* bone = body_ ? body_->getBone("throw") : nullptr;
        bone && display != kKeepThrowDisplay)
        bone->changeDisplay(display, true);
    changeAction(status_);
}

// At the cap a further pickup changes nothing; the back and line counts work the same way.
void ArcherSprite::addFrontBulletNum() {
    if (frontBulletNum_ < kPropArrowCountCap)
        ++frontBulletNum_;
}

void ArcherSprite::addBackBulletNum() {
    if (backBulletNum_ < kPropArrowCountCap)
        ++backBulletNum_;
}

void ArcherSprite::addLineBulletNum() {
    if (lineBulletNum_ < kPropArrowCountCap)
        ++lineBulletNum_;
}

// A square centred on the position. The node's scale does not enter, so growing does not make the
// archer easier to hit.
eng::Rect ArcherSprite::getCollisionRect() const {
    const eng::Vec2 p = getPosition();
    return {p.x - kHitHalfSize, p.y - kHitHalfSize, 2 * kHitHalfSize, 2 * kHitHalfSize};
}

// True when the hearts are used up by this hit or were already, so another hit on a dead archer
// returns true again.
bool ArcherSprite::getDamage(float damage) {
    if (shieldCharges_ > 0) {
        // One charge takes the whole hit, however large the damage: with 3 charges the fourth hit
        // is the first to cost hearts.
        --shieldCharges_;
        if (shieldCharges_ == 0 && shieldEffect_)
            shieldEffect_->setVisible(false);
        return false;
    }
    hp_ -= damage;
    // Drawn before the death check, so the bar also shows the hit that kills.
    showHearts();
    if (hp_ <= 0.0f) {
        death();
        return true;
    }
    return false;
}

void ArcherSprite::addOneHeart() {
    hp_ += 1.0f;
    // Food eaten at full hearts is used up without a gain.
    if (hp_ > static_cast<float>(maxHp_))
        hp_ = static_cast<float>(maxHp_);
    showHearts();
}

// The result tells whether anything was refilled; false means the hearts were full already.
bool ArcherSprite::fullHeart() {
    if (hp_ == static_cast<float>(maxHp_))
        return false;
    hp_ = static_cast<float>(maxHp_);
    if (heartsBar_)
        heartsBar_->setPercent(100.0f);
    return true;
}

void ArcherSprite::addInitHp() {
    if (maxHp_ > kPropHeartCapacityLimit)
        return;
    maxHp_ += 2;
    // The picture shows the capacity, so it has to change with it: going from 4 to 6 loads
    // "img/6xue.png".
    if (heartsBar_)
        heartsBar_->loadTexture(heartsTexture(maxHp_));
    // The capacity has just grown past the hearts, so this refills them, the two new ones
    // included.
    fullHeart();
}

void ArcherSprite::showHearts() {
    // Three hearts of four show as 75 percent.
    if (heartsBar_)
        heartsBar_->setPercent(hp_ / static_cast<float>(maxHp_) * 100.0f);
}

}  // namespace vantorel
