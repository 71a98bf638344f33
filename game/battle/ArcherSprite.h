#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace eng {
class Action;
class Armature;
class ProgressBar;
class TextLabel;
}  // namespace eng

namespace vantorel {

class GameMap;

// One archer on the battle map: the player's and every computer-controlled archer alike,
// told apart by IsAI. A child of the map; its position is in map points.
class ArcherSprite final : public eng::Node {
  public:
    // Statuses.
    static constexpr int kStanding = 0;
    static constexpr int kRunning = 1;
    static constexpr int kDead = 2;
    static constexpr int kShootingRunning = 5;
    static constexpr int kShootingStanding = 6;
    // Half the side of the square that arrows hit (getCollisionRect), in points.
    static constexpr float kHitHalfSize = 35.0f;

    static eng::RefPtr<ArcherSprite> createArcherSprite(eng::Vec2 position, int archerType,
                                                        int nameIndex);
    void initData();
    void initArcherSprite(eng::Vec2 position, int archerType, int nameIndex);

    // --- Stored properties (a setter only stores) -------------------------------------------
    virtual bool getIsCanMove() const { return isCanMove_; }
    virtual void setIsCanMove(bool v) { isCanMove_ = v; }
    virtual int getArcherId() const { return archerId_; }
    virtual void setArcherId(int v) { archerId_ = v; }
    virtual bool getIsAI() const { return isAI_; }
    virtual void setIsAI(bool v) { isAI_ = v; }
    virtual int getScore() const { return score_; }
    virtual void setScore(int v) { score_ = v; }
    virtual int getSkinType() const { return skinType_; }
    virtual void setSkinType(int v) { skinType_ = v; }
    virtual float getUpdateScale() const { return updateScale_; }
    virtual void setUpdateScale(float v) { updateScale_ = v; }
    virtual int getGrowSpeed() const { return growSpeed_; }
    virtual void setGrowSpeed(int v) { growSpeed_ = v; }
    virtual int getRandomCount() const { return randomCount_; }
    virtual void setRandomCount(int v) { randomCount_ = v; }
    virtual int getKillNum() const { return killNum_; }
    virtual void setKillNum(int v) { killNum_ = v; }
    virtual bool getIsAttack() const { return isAttack_; }
    virtual void setIsAttack(bool v) { isAttack_ = v; }
    virtual bool getIsMove() const { return isMove_; }
    virtual void setIsMove(bool v) { isMove_ = v; }
    virtual ArcherSprite* getTargetArcher() const { return targetArcher_; }
    virtual void setTargetArcher(ArcherSprite* v) { targetArcher_ = v; }
    virtual float getTargetChooseDelay() const { return targetChooseDelay_; }
    virtual void setTargetChooseDelay(float v) { targetChooseDelay_ = v; }
    virtual float getExpTemp() const { return expTemp_; }
    virtual void setExpTemp(float v) { expTemp_ = v; }
    virtual bool getIsBulletCQ() const { return isBulletCQ_; }
    virtual void setIsBulletCQ(bool v) { isBulletCQ_ = v; }
    virtual bool getIsCQ() const { return isCQ_; }
    virtual void setIsCQ(bool v) { isCQ_ = v; }

    // --- Steering and movement ---------------------------------------------------------------
    // Stores the wanted direction as given (not normalised); a value that is not a finite
    // number is ignored.
    void setTargetDirection(float direction);
    float getTargetDirection() const { return targetDirection_; }
    float getDirection() const { return direction_; }
    void setDirection(float direction) { direction_ = direction; }
    // One turning step of at most 20 degrees, the shorter way.
    void rotateDirection();
    // One movement step along `direction`, blocked by edges and obstacles.
    void move(float direction);
    void setSpeedRate(float rate) { speedRate_ = rate; }
    float getSpeedRate() const { return speedRate_; }
    eng::Vec2 getVelocity() const { return velocity_; }
    void setMap(GameMap* map) { map_ = map; }
    GameMap* getMap() const { return map_; }

    // The frame step.
    void update(float dt) override;

    // --- Growth and life ----------------------------------------------------------------------
    void addExp(float x);
    void eatFood(int foodType, float foodScore);
    int getArcherLv() const { return level_; }
    void setArcherLv(int level) { level_ = level; }
    int getArcherExp() const { return exp_; }
    float getHp() const { return hp_; }
    int getMaxHp() const { return maxHp_; }
    int getNameIndex() const { return nameIndex_; }
    void setNameIndex(int index) { nameIndex_ = index; }
    // Ignores scales below 0.6.
    void setArcherScale(float scale);
    // Starts a shield of n charges; false when one is already up.
    bool setWuDi(int charges);
    int getWuDiCount() const { return shieldCharges_; }
    void death();
    void resurrection();
    void resetSelf();
    void resetArcherData();
    void setIsAlive(bool alive) { alive_ = alive; }
    bool getIsAlive() const { return alive_; }
    void setArcherStatus(int status);
    int getArcherStatus() const { return status_; }
    void changeAction(int status);

    // --- Combat --------------------------------------------------------------------------------
    void attack();
    void createBullet();
    // A volley (a delay, then createBullet) that is not running, for place `index` of a shot.
    eng::Action* volley(int index);
    eng::Vec2 getBulletPos() const;
    void setBulletType(int type);
    int getBulletType() const { return bulletType_; }
    void addFrontBulletNum();
    void addBackBulletNum();
    void addLineBulletNum();
    int getFrontBulletNum() const { return frontBulletNum_; }
    int getBackBulletNum() const { return backBulletNum_; }
    int getLineBulletNum() const { return lineBulletNum_; }
    float getShootCooldown() const { return shootCooldown_; }
    // A 70 x 70 square centred on the archer, whatever its scale.
    eng::Rect getCollisionRect() const;
    // One arrow hit; true when it killed the archer.
    bool getDamage(float damage);
    void addOneHeart();
    bool fullHeart();
    void addInitHp();

    // Children, for the screens and tests.
    eng::Armature* getBody() const { return body_; }
    eng::Armature* getShieldEffect() const { return shieldEffect_; }
    eng::Armature* getLevelUpEffect() const { return levelUpEffect_; }
    eng::Armature* getEatEffect() const { return eatEffect_; }
    eng::TextLabel* getNameLabel() const { return nameLabel_; }
    eng::ProgressBar* getHeartsBar() const { return heartsBar_; }

  private:
    // The volleys and the respawn, made with the archer (see createArcherSprite).
    void prepareActions();
    // The respawn after a death, made once.
    eng::Action* respawnAction();
    ArcherSprite() = default;
    void showHearts();

    // Stored properties.
    bool isCanMove_ = true;
    int archerId_ = 0;
    bool isAI_ = true;
    int score_ = 0;
    int skinType_ = 1;
    float updateScale_ = 1.0f;
    int growSpeed_ = 1;
    int randomCount_ = 100;
    int killNum_ = 0;
    bool isAttack_ = false;
    bool isMove_ = false;
    ArcherSprite* targetArcher_ = nullptr;  // not owned: archers live for the whole match
    float targetChooseDelay_ = 1.0f;
    float expTemp_ = 1.0f;
    bool isBulletCQ_ = false;
    bool isCQ_ = false;

    // Further state.
    float targetDirection_ = 0.0f;
    float direction_ = 0.0f;
    eng::Vec2 velocity_;
    bool alive_ = true;
    int bulletType_ = 0;
    float attackPoseTimer_ = 0.0f;
    float shootCooldown_ = 0.0f;
    int status_ = kStanding;
    int nameIndex_ = 1;
    float speedRate_ = 1.0f;
    int level_ = 1;
    int exp_ = 0;
    float hp_ = 4.0f;
    int maxHp_ = 4;
    int backBulletNum_ = 0;
    int frontBulletNum_ = 1;
    int lineBulletNum_ = 1;
    int shieldCharges_ = 0;
    GameMap* map_ = nullptr;  // not owned: the map is this archer's parent

    // Children (owned by the scene graph).
    eng::Armature* body_ = nullptr;
    eng::Armature* eatEffect_ = nullptr;
    eng::Armature* shieldEffect_ = nullptr;
    eng::Armature* levelUpEffect_ = nullptr;
    eng::TextLabel* nameLabel_ = nullptr;
    eng::ProgressBar* heartsBar_ = nullptr;

    eng::RefPtr<eng::Action> respawn_;  // the pending respawn after a death, reused
    // Volleys of a shot, each tagged with its place in the shot, kept for the next shots.
    std::vector<eng::RefPtr<eng::Action>> volleys_;
};

}  // namespace vantorel
