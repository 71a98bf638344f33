#include "engine/ui/Widget.h"

#include <algorithm>

#include "engine/app/Director.h"
#include "engine/render/Renderer.h"

namespace eng {

Widget::Widget() = default;

Widget::~Widget() {
    // The listener's handlers point at this widget; make sure nothing can call them any more.
    if (listener_ && listener_->isRegistered())
        if (Director* director = Director::hasInstance() ? Director::getInstance() : nullptr)
            director->getInputDispatcher().removeListener(listener_.get());
}

RefPtr<Widget> Widget::create() {
    return createWith(RefPtr<Widget>(new Widget()));
}

// --- Touch ------------------------------------------------------------------------------------

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_)
        return;
    touchEnabled_ = enabled;
    if (enabled) {
        registerListener();
        return;
    }
    if (listener_ && listener_->isRegistered())
        Director::getInstance()->getInputDispatcher().removeListener(listener_.get());
    trackedTouch_ = kNoTouch;
    pressed_ = false;
    onTouchDisabled();
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (listener_)
        listener_->setSwallowTouches(swallow);
}

void Widget::registerListener() {
    if (!listener_) {
        listener_ = TouchListener::create();
        listener_->setSwallowTouches(swallowTouches_);
        listener_->onBegan = [this](const Touch& t) { return onTouchBegan(t); };
        listener_->onMoved = [this](const Touch& t) { onTouchMoved(t); };
        listener_->onEnded = [this](const Touch& t) { onTouchEnded(t); };
        listener_->onCancelled = [this](const Touch& t) { onTouchCancelled(t); };
    }
    if (!listener_->isRegistered())
        Director::getInstance()->getInputDispatcher().addListener(listener_, this);
}

void Widget::onEnter() {
    // Removal with clean-up takes the listener away; a widget added again gets it back.
    if (touchEnabled_)
        registerListener();
    Node::onEnter();
}

bool Widget::containsWorldPoint(Vec2 worldPoint) const {
    Size size = getContentSize();
    return Rect({0, 0}, size).containsPoint(convertToNodeSpace(worldPoint));
}

bool Widget::hitTest(Vec2 worldPoint) const {
    if (!isRunning() || !isVisible() || !containsWorldPoint(worldPoint))
        return false;
    for (const Node* p = getParent(); p; p = p->getParent()) {
        if (!p->isVisible())
            return false;
        const auto* clipper = dynamic_cast<const Widget*>(p);
        if (clipper && clipper->clippingEnabled_ && !clipper->containsWorldPoint(worldPoint))
            return false;
    }
    return true;
}

void Widget::callTouchHandler(TouchPhase phase) {
    if (touchHandler_)
        touchHandler_(this, phase);
}

bool Widget::onTouchBegan(const Touch& touch) {
    if (!touchEnabled_ || trackedTouch_ != kNoTouch || !hitTest(touch.getLocation()))
        return false;
    trackedTouch_ = touch.getId();
    touchLocation_ = touch.getLocation();
    pressed_ = true;
    callTouchHandler(TouchPhase::Began);
    return true;
}

void Widget::onTouchMoved(const Touch& touch) {
    if (touch.getId() != trackedTouch_)
        return;
    touchLocation_ = touch.getLocation();
    pressed_ = hitTest(touchLocation_);
    callTouchHandler(TouchPhase::Moved);
}

void Widget::onTouchEnded(const Touch& touch) {
    if (touch.getId() != trackedTouch_)
        return;
    trackedTouch_ = kNoTouch;
    touchLocation_ = touch.getLocation();
    pressed_ = false;
    // A finger lifted away from the widget is a change of mind, not a release on it: the
    // screens treat it as cancelled (a fire-on-release button must not shoot).
    bool inside = hitTest(touchLocation_);
    // The dispatcher keeps this widget alive while its handlers run, even if they remove it.
    callTouchHandler(inside ? TouchPhase::Ended : TouchPhase::Cancelled);
    if (clickHandler_ && inside)
        clickHandler_(this);
}

void Widget::onTouchCancelled(const Touch& touch) {
    if (touch.getId() == trackedTouch_)
        touchLocation_ = touch.getLocation();
    cancelTouch(touch.getId());
}

void Widget::cancelTouch(int touchId) {
    if (touchId != trackedTouch_ || touchId == kNoTouch)
        return;
    trackedTouch_ = kNoTouch;
    pressed_ = false;
    callTouchHandler(TouchPhase::Cancelled);
}

// --- Drawing ----------------------------------------------------------------------------------

void Widget::visit(Renderer& renderer, const AffineTransform& parentTransform,
                   std::uint8_t parentOpacity) {
    if (!clippingEnabled_ || !isVisible()) {
        Node::visit(renderer, parentTransform, parentOpacity);
        return;
    }
    // The scene is drawn from the identity, so world space is the canvas.
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    renderer.pushClip(enclosingBox(world, getContentSize()));
    Node::visit(renderer, parentTransform, parentOpacity);
    renderer.popClip();
}

}  // namespace eng
