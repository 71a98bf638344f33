#pragma once

#include "battle/OBBRect.h"
#include "engine/scene/Node.h"

namespace eng {
class Armature;
}  // namespace eng

namespace vantorel {

// One arrow: a flying shot with a box or circle hit area, or a strike that stays where it was
// spawned for a while (tables/ArrowTypeTable.h). Added to the battle map by the registry.
class BulletSprite final : public eng::Node {
  public:
    static eng::RefPtr<BulletSprite> createBulletSprite(float direction, int bulletType,
                                                        int archerId);
    // Builds the arrow; on an arrow that has left its map, readies it for another flight with
    // the effect it already has (the registry reuses arrows so that a shot allocates little).
    void initBulletSprite(float direction, int bulletType, int archerId);
    void initData(int bulletType);

    virtual int getBulletType() const { return bulletType_; }
    virtual void setBulletType(int type) { bulletType_ = type; }
    virtual int getArcherId() const { return archerId_; }
    virtual void setArcherId(int id) { archerId_ = id; }
    virtual bool getIsDead() const { return isDead_; }
    virtual void setIsDead(bool dead) { isDead_ = dead; }

    // The effect's bounding box in the arrow's own (unrotated) space, moved by its position.
    eng::Rect getCollisionRect() const;
    // A circle for round arrows, else the collision box turned by the direction.
    OBBRect getOBBRect() const;
    float getRadius() const { return radius_; }
    float getAttNum() const { return static_cast<float>(damage_); }
    float getDirection() const { return direction_; }
    float getTravelled() const { return travelled_; }
    float getLifetimeLeft() const { return lifetimeLeft_; }
    int getRange() const { return range_; }

    // Marks the arrow dead, fades it for 0.5 s and removes it; a second call changes nothing.
    // The fade is two numbers the arrow's own frame step advances, not a timed action: no
    // action to run, step and sweep for every arrow that ends.
    void destroyBullet();
    bool isFading() const { return fading_; }

    void update(float dt) override;

    // Its place in the registry's list of arrows on the map.
    std::size_t getMapSlot() const { return mapSlot_; }
    void setMapSlot(std::size_t slot) { mapSlot_ = slot; }

  private:
    BulletSprite() = default;
    bool isStationary() const;
    // One frame of the fade; at its end the arrow leaves the map.
    void stepFade(float dt);
    // The end of the fade: off the map, and back to the registry for reuse.
    void leaveMap();

    int bulletType_ = 0;
    int archerId_ = 0;
    bool isDead_ = false;
    eng::Armature* effect_ = nullptr;  // a child
    int damage_ = 0;
    int range_ = 0;
    int actionType_ = 0;
    float direction_ = 0.0f;
    float cosDirection_ = 1.0f;  // of direction_, for the flight and the shape
    float sinDirection_ = 0.0f;
    float radius_ = 0.0f;
    float travelled_ = 0.0f;
    float lifetimeLeft_ = 0.0f;
    bool fading_ = false;
    double fadeElapsed_ = 0.0;  // seconds, as a timed action would count them
    std::size_t mapSlot_ = 0;
};

}  // namespace vantorel
