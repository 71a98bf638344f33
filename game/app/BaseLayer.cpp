#include "app/BaseLayer.h"

#include "engine/app/Director.h"

namespace vantorel {

bool BaseLayer::init() {
    if (!eng::Layer::init())
        return false;
    visibleSize_ = eng::Director::getInstance()->getVisibleSize();
    initData();
    initUI();

    touchListener_ = eng::TouchListener::create();
    // Not swallowed: the widgets and the joystick of the layer still get their touches.
    touchListener_->setSwallowTouches(false);
    touchListener_->onBegan = [this](const eng::Touch& touch) { return onTouchBegan(touch); };
    touchListener_->onMoved = [this](const eng::Touch& touch) { onTouchMoved(touch); };
    touchListener_->onEnded = [this](const eng::Touch& touch) { onTouchEnded(touch); };
    // A cancelled touch is over as far as a screen is concerned.
    touchListener_->onCancelled = [this](const eng::Touch& touch) { onTouchEnded(touch); };
    eng::Director::getInstance()->getInputDispatcher().addListener(touchListener_.get(), this);
    return true;
}

bool BaseLayer::onTouchBegan(const eng::Touch&) {
    return true;
}

void BaseLayer::onTouchMoved(const eng::Touch&) {}

void BaseLayer::onTouchEnded(const eng::Touch&) {}

}  // namespace vantorel
