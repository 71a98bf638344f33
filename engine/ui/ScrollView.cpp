/*
 * Slides an inner container behind a clipping view, by call or by finger. Changes of direction,
 * size, percent and drag end in setScrollOffset, which clamps the offset and then places the
 * container, so the two stay in step. A touch is at first only watched; past the threshold
 * onTouchMoved turns it into a drag, and takeOverTouch ends the tracking of the widgets inside and
 * of the view itself. The container is made in init, which has to run before anything that fills
 * or places it.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Walks the whole subtree, since widgets may sit below plain nodes. The list holds references, so
// its widgets outlive a removal from the tree.
void collectWidgets(const Node& node, std::vector<RefPtr<Widget>>& out) {
    for (const auto& child : node.getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child.get()))
            out.emplace_back(widget);
        collectWidgets(*child, out);
    }
}

float percentOf(float percent) {
    return std::clamp(percent, 0.0f, 100.0f) / 100.0f;
}

}  // namespace

RefPtr<ScrollView> ScrollView::create() {
    return createWith(RefPtr<ScrollView>(new ScrollView()));
}

RefPtr<ScrollView> ScrollView::create(Size size, Direction direction) {
    RefPtr<ScrollView> view = create();
    view->setDirection(direction);
    view->setContentSize(size);
    // With the container as large as the view both limits are 0, so nothing scrolls until the
    // container is made larger.
    view->setInnerContainerSize(size);
    return view;
}

bool ScrollView::init() {
    innerContainer_ = Node::create();
    // Named through Node because this class's own addChild would put the container into itself.
    Node::addChild(innerContainer_);
    setClippingEnabled(true);
    setTouchEnabled(true);
    // Cards below the finger must still see their taps.
    setSwallowTouches(false);
    return true;
}

void ScrollView::setDirection(Direction direction) {
    direction_ = direction;
    // Clamping again drops the offset along an axis that no longer scrolls, as its limit is now 0.
    setScrollOffset(offset_);
}

void ScrollView::setContentSize(Size size) {
    Widget::setContentSize(size);
    // init() runs after the constructor; before it there is no container to place.
    if (innerContainer_)
        setScrollOffset(offset_);
}

void ScrollView::setInnerContainerSize(Size size) {
    innerContainer_->setContentSize(size);
    setScrollOffset(offset_);
}

// A container 1000 wide in a view 300 wide can move 700. A smaller container gives 0 rather than a
// negative limit, which std::clamp must not get as its upper bound.
Vec2 ScrollView::maxOffset() const {
    Size view = getContentSize();
    Size inner = innerContainer_->getContentSize();
    return {scrollsHorizontally() ? std::max(0.0f, inner.width - view.width) : 0.0f,
            scrollsVertically() ? std::max(0.0f, inner.height - view.height) : 0.0f};
}

void ScrollView::setScrollOffset(Vec2 offset) {
    Vec2 limit = maxOffset();
    offset_ = {std::clamp(offset.x, 0.0f, limit.x), std::clamp(offset.y, 0.0f, limit.y)};
    placeContainer();
}

void ScrollView::placeContainer() {
    float y = 0.0f;
    // Node y grows upwards while the offset counts down from the top. With a view 200 high and a
    // container 500 high, offset 0 gives y = -300 (tops level) and offset 300 gives y = 0 (bottoms
    // level).
    if (scrollsVertically())
        y = getContentSize().height - innerContainer_->getContentSize().height + offset_.y;
    innerContainer_->setPosition(-offset_.x, y);
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    setScrollOffset({maxOffset().x * percentOf(percent), offset_.y});
}

void ScrollView::jumpToPercentVertical(float percent) {
    setScrollOffset({offset_.x, maxOffset().y * percentOf(percent)});
}

// --- Children go to the container ---------------------------------------------------------------

void ScrollView::addChild(Node* child) {
    innerContainer_->addChild(child);
}
void ScrollView::addChild(Node* child, int localZOrder) {
    innerContainer_->addChild(child, localZOrder);
}
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    innerContainer_->addChild(child, localZOrder, tag);
}
void ScrollView::addChild(Node* child, int localZOrder, std::string_view name) {
    innerContainer_->addChild(child, localZOrder, name);
}
void ScrollView::removeChild(Node* child, bool cleanup) {
    innerContainer_->removeChild(child, cleanup);
}
void ScrollView::removeChildByTag(int tag, bool cleanup) {
    innerContainer_->removeChildByTag(tag, cleanup);
}
void ScrollView::removeChildByName(std::string_view name, bool cleanup) {
    innerContainer_->removeChildByName(name, cleanup);
}
void ScrollView::removeAllChildren(bool cleanup) {
    innerContainer_->removeAllChildren(cleanup);
}
Node* ScrollView::getChildByName(std::string_view name) const {
    return innerContainer_->getChildByName(name);
}
Node* ScrollView::getChildByTag(int tag) const {
    return innerContainer_->getChildByTag(tag);
}

// --- Dragging -----------------------------------------------------------------------------------

bool ScrollView::onTouchBegan(const Touch& touch) {
    // One drag at a time; the view's own tracking ends early when a drag takes over.
    if (dragTouch_ != kNoTouch || !Widget::onTouchBegan(touch))
        return false;
    dragTouch_ = touch.getId();
    dragging_ = false;
    dragStartLocation_ = touch.getLocation();
    dragStartOffset_ = offset_;
    return true;
}

void ScrollView::onTouchMoved(const Touch& touch) {
    if (touch.getId() != dragTouch_)
        return;
    Widget::onTouchMoved(touch);
    // Measured from where the touch began, not from the last event, so nothing is lost to clamping
    // at an end: content and finger line up again once the finger comes back.
    Vec2 moved = touch.getLocation() - dragStartLocation_;
    if (!dragging_) {
        float distance = direction_ == Direction::Both       ? moved.length()
                         : direction_ == Direction::Vertical ? std::fabs(moved.y)
                                                             : std::fabs(moved.x);
        // Only movement along the scrolling axis counts: in a horizontal view a move of (3, 40)
        // has distance 3 and starts no drag.
        if (distance <= kDragThreshold)
            return;
        dragging_ = true;
        takeOverTouch(touch.getId());
    }
    // The content sticks to the finger: right and up move it right and up.
    setScrollOffset({dragStartOffset_.x - moved.x, dragStartOffset_.y + moved.y});
}

void ScrollView::takeOverTouch(int touchId) {
    followers_.clear();
    // Gathered before any cancelling, because cancelTouch runs touch handlers, and those may
    // change the tree being walked.
    collectWidgets(*innerContainer_, followers_);
    for (auto& widget : followers_)
        widget->cancelTouch(touchId);
    followers_.clear();
    // The view's own handlers see the drag as cancelled too: it was no tap.
    cancelTouch(touchId);
}

void ScrollView::onTouchEnded(const Touch& touch) {
    if (touch.getId() != dragTouch_)
        return;
    // Cleared before the base runs the handlers, so they already see isDragging() as false. After
    // a drag the base no longer tracks this touch and returns early, so no click follows.
    dragTouch_ = kNoTouch;
    dragging_ = false;
    Widget::onTouchEnded(touch);
}

void ScrollView::onTouchCancelled(const Touch& touch) {
    if (touch.getId() != dragTouch_)
        return;
    dragTouch_ = kNoTouch;
    dragging_ = false;
    Widget::onTouchCancelled(touch);
}

void ScrollView::onTouchDisabled() {
    dragTouch_ = kNoTouch;
    dragging_ = false;
}

}  // namespace eng
