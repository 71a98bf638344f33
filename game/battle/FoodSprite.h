#pragma once

#include <cstdint>

#include "engine/sprite/Sprite.h"

namespace eng {
class MoveTo;
class Sequence;
}  // namespace eng

namespace vantorel {

// A food pellet on the battle map: experience (type 1) or heart (type 2). It pulses in size
// until an archer eats it, then slides to the eater and leaves the map. The pulse only shows,
// so it has no per-frame callback: the pellet counts the frames it has been on the running
// scene and plays the pulse steps it owes when its scale is drawn or read (a headless match,
// never drawn, pays nothing for 280 pulsing pellets).
class FoodSprite final : public eng::Sprite {
  public:
    // Gives each new pellet its first pulse direction, then flips, so neighbours pulse out of
    // phase. Starts at 1.
    static int tempSymbol;

    static eng::RefPtr<FoodSprite> createFoodSprite(int type);
    void initFoodSprite(int type);

    virtual float getFoodScale() const {
        catchUpPulse();
        return foodScale_;
    }
    virtual void setFoodScale(float scale) {
        catchUpPulse();
        foodScale_ = scale;
    }
    virtual float getFoodScore() const { return foodScore_; }
    virtual void setFoodScore(float score) { foodScore_ = score; }
    virtual int getFoodType() const { return foodType_; }
    virtual void setFoodType(int type) { foodType_ = type; }
    // The pellet's cell (column, row); -1 in a component outside the 39 x 39 grid.
    virtual eng::Vec2 getMapId() const { return mapId_; }
    virtual void setMapId(eng::Vec2 id) { mapId_ = id; }

    // Places the pellet and records its cell.
    void setMapPosition(eng::Vec2 position);
    // Eaten: slides to `target` in 0.1 s, then leaves its layer and goes back to the registry,
    // which hands it out again for a later pellet (the slide is built once per pellet).
    void removeFood(eng::Vec2 target);

    // One step of the pulse (the elapsed time is not used); a frame on the running scene owes
    // one, played when the pellet is drawn or its scale is read.
    void update(float dt) override;

    float getPulseDirection() const {
        catchUpPulse();
        return pulseDirection_;
    }

    void onEnter() override;
    void onExit() override;
    void beforeDraw() override;

  private:
    FoodSprite() = default;
    // It owes a step for each frame begun while it was running and not yet played.
    void catchUpPulse() const;
    void pulseOnce() const;
    void leaveMap();

    // Mutable: catching up the pulse is not a change anyone can see but its scale.
    mutable float foodScale_ = 0.5f;
    float foodScore_ = 15.0f;
    int foodType_ = 1;
    eng::Vec2 mapId_;
    mutable float pulseDirection_ = 1.0f;
    float minScale_ = 0.4f;
    float maxScale_ = 0.6f;
    bool pulsing_ = false;                  // on the running scene
    mutable std::uint64_t pulsedUpTo_ = 0;  // the frame count its pulse has been played up to
    mutable std::uint64_t owed_ = 0;        // steps owed from earlier times on the scene
    eng::RefPtr<eng::Sequence> slide_;      // the slide and the leaving, kept for reuse
    eng::MoveTo* slideMove_ = nullptr;      // in slide_
};

}  // namespace vantorel
