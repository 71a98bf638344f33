#pragma once

#include "engine/input/TouchListener.h"
#include "engine/scene/Layer.h"
#include "engine/sprite/Sprite.h"

namespace vantorel {

// The on-screen stick: a background disc and a knob. A touch that starts within the radius takes
// hold of it; the knob's target follows the finger but never leaves the radius; each frame the
// knob glides halfway to its target; on release the target returns to the centre.
class JoyStick : public eng::Layer {
  public:
    static constexpr int kBackgroundTag = 88;

    static eng::RefPtr<JoyStick> JoyStickWithCenter(eng::Vec2 center, float radius,
                                                    eng::Sprite* knob, eng::Sprite* background,
                                                    bool followsTouch);
    static eng::RefPtr<JoyStick> create();
    JoyStick* initWithCenter(eng::Vec2 center, float radius, eng::Sprite* knob,
                             eng::Sprite* background, bool followsTouch);

    void Active();
    void Inactive();
    bool getIsTouch() const { return isTouch_; }
    // Unit vector from the centre toward the knob's target; (0, 0) when they coincide.
    eng::Vec2 getDirection() const;
    // Distance from the centre to the knob's target, 0 to the radius.
    float getVelocity() const;
    void updatePos(float dt);

    virtual bool onTouchBegan(const eng::Touch& touch);
    virtual void onTouchMoved(const eng::Touch& touch);
    virtual void onTouchEnded(const eng::Touch& touch);

    eng::Vec2 getCenterPoint() const { return centerPoint_; }
    eng::Vec2 getKnobTarget() const { return knobTarget_; }
    eng::Sprite* getKnobSprite() const { return knobSprite_; }
    int getTouchId() const { return touchId_; }
    bool isActive() const { return isActive_; }

  private:
    JoyStick() = default;

    eng::Vec2 centerPoint_;
    eng::Vec2 knobTarget_;
    bool isActive_ = false;
    float radius_ = 0.0f;
    eng::Sprite* knobSprite_ = nullptr;  // a child
    bool followsTouch_ = false;
    eng::RefPtr<eng::TouchListener> touchListener_;
    bool isTouch_ = false;
    int touchId_ = -1;
};

}  // namespace vantorel
