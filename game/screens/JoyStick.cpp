/*
 * Turns a touch into a steering vector and moves a knob picture to match. The touch handlers write
 * only the target point, clamped to the radius, and getDirection and getVelocity read that target,
 * so steering reacts at once while updatePos lets the picture catch up frame by frame.
 * initWithCenter has to run before the stick responds: it sets the geometry, hooks up the listener
 * and calls Active, which starts the per-frame update and lets touches in.
 */
#include "screens/JoyStick.h"

#include <algorithm>

#include "engine/app/Director.h"

namespace vantorel {

namespace {
constexpr const char* kUpdateKey = "JoyStick::updatePos";
}  // namespace

eng::RefPtr<JoyStick> JoyStick::JoyStickWithCenter(eng::Vec2 center, float radius,
                                                   eng::Sprite* knob, eng::Sprite* background,
                                                   bool followsTouch) {
    eng::RefPtr<JoyStick> stick = create();
    if (stick)
        stick->initWithCenter(center, radius, knob, background, followsTouch);
    return stick;
}

eng::RefPtr<JoyStick> JoyStick::create() {
    return createWith(eng::RefPtr<JoyStick>(new JoyStick()));
}

// A following stick ignores the center argument and starts at (0, 0), hidden, because onTouchBegan
// moves its centre to wherever the finger lands.
JoyStick* JoyStick::initWithCenter(eng::Vec2 center, float radius, eng::Sprite* knob,
                                   eng::Sprite* background, bool followsTouch) {
    followsTouch_ = followsTouch;
    isActive_ = false;
    radius_ = radius;

    centerPoint_ = followsTouch ? eng::Vec2{} : center;
    knobTarget_ = centerPoint_;

    // A picture that failed to load leaves the stick without it; steering still works.
    knobSprite_ = knob;
    if (knob) {
        knob->setPosition(centerPoint_);
        addChild(knob, 1);
    }
    if (background) {
        background->setPosition(centerPoint_);
        // The tag is how onTouchBegan finds the disc again, as no pointer to it is kept.
        addChild(background, 0, kBackgroundTag);
    }

    if (followsTouch)
        setVisible(false);
    isTouch_ = false;

    touchListener_ = eng::TouchListener::create();
    touchListener_->setSwallowTouches(false);  // the shoot button and the screen still see them
    touchListener_->onBegan = [this](const eng::Touch& touch) { return onTouchBegan(touch); };
    touchListener_->onMoved = [this](const eng::Touch& touch) { onTouchMoved(touch); };
    touchListener_->onEnded = [this](const eng::Touch& touch) { onTouchEnded(touch); };
    // A touch taken away by the system must not leave the archer walking.
    touchListener_->onCancelled = [this](const eng::Touch& touch) { onTouchEnded(touch); };
    eng::Director::getInstance()->getInputDispatcher().addListener(touchListener_.get(), this);

    Active();
    touchId_ = -1;
    return this;
}

// The guard keeps a repeated call from scheduling updatePos a second time.
void JoyStick::Active() {
    if (isActive_)
        return;
    isActive_ = true;
    schedule([this](float dt) { updatePos(dt); }, kUpdateKey);
}

// Stops the glide and refuses new touches. The target is left as it is, so a held touch goes on
// steering until it ends.
void JoyStick::Inactive() {
    if (!isActive_)
        return;
    isActive_ = false;
    unschedule(kUpdateKey);
}

eng::Vec2 JoyStick::getDirection() const {
    return (knobTarget_ - centerPoint_).getNormalized();
}

float JoyStick::getVelocity() const {
    // The clamp in onTouchMoved rounds to within a float step of the radius; the reading must
    // never leave 0..radius.
    return std::min(centerPoint_.distance(knobTarget_), radius_);
}

void JoyStick::updatePos(float) {
    if (!knobSprite_)
        return;
    const eng::Vec2 position = knobSprite_->getPosition();
    // Halves the remaining gap on each call: with the target 40 away, the knob has covered 20,
    // then 30, then 35.
    knobSprite_->setPosition(position + (knobTarget_ - position) * 0.5f);
}

bool JoyStick::onTouchBegan(const eng::Touch& touch) {
    if (!isActive_)
        return false;
    const eng::Vec2 t = convertToNodeSpace(touch.getLocation());
    if (!followsTouch_ && t.distance(centerPoint_) > radius_)
        return false;  // before touchId_ is written: a declined touch leaves the stick as it was
    touchId_ = touch.getId();

    knobTarget_ = t;
    if (followsTouch_) {
        setVisible(true);
        // Centre and target now coincide, so the direction stays (0, 0) until the finger moves.
        centerPoint_ = t;
        if (knobSprite_)
            knobSprite_->setPosition(t);
        if (eng::Node* background = getChildByTag(kBackgroundTag))
            background->setPosition(t);
    }
    isTouch_ = true;
    return true;
}

void JoyStick::onTouchMoved(const eng::Touch& touch) {
    const eng::Vec2 t = convertToNodeSpace(touch.getLocation());
    const eng::Vec2 offset = t - centerPoint_;
    // With radius 50, an offset of (60, 80) has length 100 and unit vector (0.6, 0.8), so the
    // target lands at offset (30, 40).
    if (offset.length() > radius_)
        knobTarget_ = centerPoint_ + offset.getNormalized() * radius_;
    else
        knobTarget_ = t;
}

void JoyStick::onTouchEnded(const eng::Touch&) {
    knobTarget_ = centerPoint_;
    if (followsTouch_)
        setVisible(false);
    isTouch_ = false;
    touchId_ = -1;
}

}  // namespace vantorel
