#include "engine/scene/Node.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/app/Director.h"
#include "engine/scene/Scheduler.h"

namespace eng {

namespace {
// The leading control character makes this a different key from a caller's own "update".
constexpr const char* kUpdateKey = "\x01update";
}

Node::Node() = default;

Node::~Node() {
    // Children outlive nothing of ours: detach them so they don't point back at a dead parent.
    for (auto& child : children_)
        if (child)
            child->parent_ = nullptr;
    // A node can die without a cleanup, for example after removal with cleanup false, and the
    // scheduler must not be left calling into it.
    stopOwnActionsAndCallbacks();
}

RefPtr<Node> Node::create() {
    return createWith(RefPtr<Node>(new Node()));
}

// --- Hierarchy -------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // Keeps the z-order the child already has; a null goes through with 0 and is dropped by
    // insertChild.
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child)
        return;
    // Set before inserting, because insertChild may run the child's onEnter, which can then see
    // its tag.
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, std::string_view name) {
    if (!child)
        return;
    child->name_ = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    if (!child || child == this)
        return;
    if (child->parent_) {
        // A node has one parent; moving it keeps its actions and callbacks.
        RefPtr<Node> keep(child);
        child->removeFromParent(false);
    }
    // Without this, adding and removing with no read in between would grow the list without end.
    // Three holes in five slots trigger it (6 > 5), two in four don't. It renumbers the children,
    // so it comes before the new index is taken.
    if (childHoles_ * 2 > children_.size())
        closeChildHoles();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->arrivalOrder_ = nextArrival_++;
    // The slot that the append below is about to fill.
    child->indexInParent_ = children_.size();
    children_.emplace_back(child);
    childrenOrderDirty_ = true;
    // Comes last, so the handler finds the child fully linked and may look up its parent or
    // siblings.
    if (running_)
        child->onEnter();
}

void Node::removeFromParent(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this)
        return;
    // The stored index saves a search. It is checked against the list because removeAllChildren
    // swaps the list away while its children still name this node as parent; a removal from one of
    // their handlers then finds nothing to detach.
    const std::size_t index = child->indexInParent_;
    if (index < children_.size() && children_[index] == child)
        detachChild(index, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeChildByName(std::string_view name, bool cleanup) {
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // Detach from a copy: onExit/cleanup handlers may touch this node's child list.
    std::vector<RefPtr<Node>> old;
    // Children that a handler adds from here on go into the fresh list and stay.
    old.swap(children_);
    childHoles_ = 0;
    for (auto& child : old) {
        if (!child)
            continue;
        if (child->running_)
            child->onExit();
        if (cleanup)
            child->cleanup();
        // Cleared after the handlers, so that they can still reach the parent.
        child->parent_ = nullptr;
    }
}

void Node::detachChild(std::size_t index, bool cleanup) {
    RefPtr<Node> child = children_[index];  // keeps it alive through onExit and cleanup
    if (child->running_)
        child->onExit();
    if (cleanup)
        child->cleanup();
    // Handlers above may have changed the list (and the child's place in it).
    const std::size_t at = child->indexInParent_;
    // If onExit removed the child itself, the nested call has already emptied the slot, and this
    // test keeps the hole from being counted twice.
    if (child->parent_ == this && at < children_.size() && children_[at] == child) {
        // Emptied rather than erased: no sibling shifts, so their stored indices and any loop by
        // index stay valid.
        children_[at] = nullptr;
        ++childHoles_;
    }
    child->parent_ = nullptr;
}

// Survivors keep their order: [A, null, B] becomes [A, B], and B's index goes from 2 to 1.
void Node::closeChildHoles() const {
    std::size_t kept = 0;
    for (auto& child : children_) {
        if (!child)
            continue;
        // Written before the move, which takes the pointer out of the old slot.
        child->indexInParent_ = kept;
        children_[kept++] = std::move(child);
    }
    children_.resize(kept);
    childHoles_ = 0;
}

void Node::sortChildrenIfNeeded() const {
    // Holes have to go first, since the comparison and the renumbering dereference every entry.
    if (childHoles_ > 0)
        closeChildHoles();
    if (!childrenOrderDirty_)
        return;
    // Lower z-order first, then earlier arrival: A, B, C arriving with z-orders 1, 0, 1 end up as
    // B, A, C.
    std::stable_sort(children_.begin(), children_.end(),
                     [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
                         if (a->localZOrder_ != b->localZOrder_)
                             return a->localZOrder_ < b->localZOrder_;
                         return a->arrivalOrder_ < b->arrivalOrder_;
                     });
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->indexInParent_ = i;
    childrenOrderDirty_ = false;
}

const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortChildrenIfNeeded();
    // This is the live list, so a caller that may add or remove children while looping needs a
    // copy.
    return children_;
}

Node* Node::getChildByName(std::string_view name) const {
    // Among children sharing a name, the first in drawing order is returned.
    for (const auto& child : getChildren())
        if (child->name_ == name)
            return child.get();
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& child : getChildren())
        if (child->tag_ == tag)
            return child.get();
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    // Setting the same value again is no change and leaves the node's place among equals as it
    // was.
    if (z == localZOrder_)
        return;
    localZOrder_ = z;
    // Changing z-order counts as arriving now among equals.
    if (parent_) {
        arrivalOrder_ = parent_->nextArrival_++;
        parent_->childrenOrderDirty_ = true;
    }
}

// --- Transform -------------------------------------------------------------------------------

void Node::markTransformDirty() {
    // Marks just this node: the cached matrix is relative to the parent, and world matrices are
    // built on request, so descendants need no marking.
    transformDirty_ = true;
}

void Node::setPosition(Vec2 position) {
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchorPoint_ = anchor;
    markTransformDirty();
}

void Node::setContentSize(Size size) {
    contentSize_ = size;
    markTransformDirty();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    setScale(scaleX, scaleY_);
}
void Node::setScaleY(float scaleY) {
    setScale(scaleX_, scaleY);
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (transformDirty_) {
        // Rotation is clockwise in degrees, so the y-up angle is its negative.
        float radians = -rotation_ * std::numbers::pi_v<float> / 180.0f;
        float cosR = std::cos(radians);
        float sinR = std::sin(radians);
        Vec2 anchorInPoints{anchorPoint_.x * contentSize_.width,
                            anchorPoint_.y * contentSize_.height};
        // Scale is applied first, then rotation; (a, b) is where the x axis goes and (c, d) the y
        // axis. At 90 degrees and scale 1, (a, b) is (0, -1), so the x axis points down. For
        // position (100, 50), size 20 x 10, anchor (0.5, 0.5), scale 2 and no rotation, the anchor
        // is (10, 5) in points, giving tx = 100 - 20 = 80 and ty = 50 - 10 = 40.
        AffineTransform t;
        t.a = cosR * scaleX_;
        t.b = sinR * scaleX_;
        t.c = -sinR * scaleY_;
        t.d = cosR * scaleY_;
        // Place the anchor at the position: position - R*S*anchor.
        t.tx = position_.x - (t.a * anchorInPoints.x + t.c * anchorInPoints.y);
        t.ty = position_.y - (t.b * anchorInPoints.x + t.d * anchorInPoints.y);
        transform_ = t;
        transformDirty_ = false;
    }
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left, so a point passes through this node's transform first and
    // the root's last.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    return enclosingBox(getNodeToParentTransform(), contentSize_);
}

// --- Per-frame callbacks ---------------------------------------------------------------------

void Node::scheduleUpdate() {
    // The lambda holds a bare this, so the callback must be gone before the node is;
    // stopOwnActionsAndCallbacks sees to that.
    schedule([this](float dt) { update(dt); }, kUpdateKey);
}

void Node::unscheduleUpdate() {
    unschedule(kUpdateKey);
}

void Node::update(float) {}

std::uint64_t Node::framesBegun() {
    return Director::hasInstance() ? Director::getInstance()->getScheduler().getFramesBegun() : 0;
}

float Node::latestFrameStep() {
    return Director::hasInstance() ? Director::getInstance()->getScheduler().getLatestStep() : 0.0f;
}

void Node::schedule(std::function<void(float)> callback, std::string_view key) {
    Director::getInstance()->getScheduler().schedule(this, key, std::move(callback));
}

void Node::unschedule(std::string_view key) {
    Director::getInstance()->getScheduler().unschedule(this, key);
}

void Node::unscheduleAllCallbacks() {
    // This also ends the callback set by scheduleUpdate, which is registered under the same node.
    Director::getInstance()->getScheduler().unscheduleAll(this);
}

bool Node::isScheduled(std::string_view key) const {
    return Director::getInstance()->getScheduler().isScheduled(this, key);
}

// --- Actions ---------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action)
        return nullptr;
    // Listed before it starts, so the node already holds a reference when startWithTarget runs.
    actions_.emplace_back(action);
    action->startWithTarget(this);
    ActionManager& manager = Director::getInstance()->getActionManager();
    // Later actions skip the registration. Comparing addresses instead of keeping a flag makes the
    // node register again if the Director has a different manager.
    if (actionManager_ != &manager) {
        manager.addTarget(this);
        actionManager_ = &manager;
    }
    return action;
}

void Node::reserveActions(std::size_t count) {
    actions_.reserve(count);
}

void Node::stopAction(Action* action) {
    auto it = std::find_if(actions_.begin(), actions_.end(),
                           [action](const RefPtr<Action>& a) { return a.get() == action; });
    if (it == actions_.end())
        return;
    // The reference keeps the action alive past the erase, and erasing first means code run by
    // stop() no longer finds it on the node.
    RefPtr<Action> keep = *it;
    actions_.erase(it);
    keep->stop();
}

void Node::stopAllActions() {
    std::vector<RefPtr<Action>> old;
    // An action started from a stop() goes into the emptied list and isn't stopped by this loop.
    old.swap(actions_);
    for (auto& action : old)
        action->stop();
    // Hand the storage back, so that the node's next action needs no allocation.
    old.clear();
    if (actions_.empty())
        actions_.swap(old);
}

void Node::stopActionByTag(int tag) {
    if (Action* action = getActionByTag(tag))
        stopAction(action);
}

Action* Node::getActionByTag(int tag) const {
    for (const auto& action : actions_)
        if (action->getTag() == tag)
            return action.get();
    return nullptr;
}

std::size_t Node::getRunningActionCount() const {
    return actions_.size();
}

// --- Lifecycle -------------------------------------------------------------------------------

namespace {

// The children as they stand, for a walk whose handlers may add or remove children. One list per
// depth of the walk, each kept with its storage, so entering and leaving allocate nothing once
// the scene's depth has been seen.
class ChildSnapshot {
  public:
    explicit ChildSnapshot(const std::vector<RefPtr<Node>>& children) {
        // Nested walks take the next list: a parent's walk reads lists_[0] while its child's uses
        // lists_[1]. The vectors sit behind unique_ptr so that growing lists_ doesn't move one
        // that an outer walk is reading.
        if (depth_ == lists_.size())
            lists_.push_back(std::make_unique<std::vector<RefPtr<Node>>>());
        list_ = lists_[depth_++].get();
        list_->assign(children.begin(), children.end());
    }
    ~ChildSnapshot() {
        // Released after the walk's depth is given back: a node freed here may walk again.
        std::vector<RefPtr<Node>> drop;
        drop.swap(*list_);
        --depth_;
        drop.clear();
        // clear() kept the capacity. A walk started by a freed node may have given this list
        // storage of its own, so the larger of the two stays.
        if (list_->capacity() < drop.capacity())
            list_->swap(drop);
    }
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;

    const std::vector<RefPtr<Node>>& children() const { return *list_; }

  private:
    // Shared by all nodes without a lock, so walks belong on one thread, and snapshots must end in
    // the reverse order of their creation, as local variables do.
    static inline std::vector<std::unique_ptr<std::vector<RefPtr<Node>>>> lists_;
    static inline std::size_t depth_ = 0;
    std::vector<RefPtr<Node>>* list_ = nullptr;
};

}  // namespace

void Node::onEnter() {
    // Set before the walk, so a child added by a handler enters at once through insertChild.
    running_ = true;
    // Iterate over a snapshot: an onEnter handler may add or remove children.
    ChildSnapshot snapshot(getChildren());
    // A child removed since the snapshot fails the parent test, and one that has already entered
    // fails the running test, so neither is entered by mistake.
    for (const auto& child : snapshot.children())
        if (child->parent_ == this && !child->running_)
            child->onEnter();
}

void Node::onExit() {
    // Cleared first, so that a child added by an exit handler isn't entered.
    running_ = false;
    ChildSnapshot snapshot(getChildren());
    for (const auto& child : snapshot.children())
        if (child->parent_ == this && child->running_)
            child->onExit();
}

void Node::cleanup() {
    // Covers the subtree without unlinking it or touching running_; the removal paths call onExit
    // beforehand.
    stopOwnActionsAndCallbacks();
    // By index: a child's clean-up may remove siblings (leaving holes), never reorders.
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (Node* child = children_[i].get())
            child->cleanup();
}

void Node::stopOwnActionsAndCallbacks() {
    stopAllActions();
    if (Director* director = Director::hasInstance() ? Director::getInstance() : nullptr) {
        director->getScheduler().unscheduleAll(this);
        director->getInputDispatcher().removeListenersForNode(this);
        if (actionManager_ == &director->getActionManager())
            director->getActionManager().removeTarget(this);
    }
    actionManager_ = nullptr;
}

// --- Drawing ---------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform,
                 std::uint8_t parentOpacity) {
    if (!visible_)
        return;
    beforeDraw();
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    auto opacity = static_cast<std::uint8_t>(opacity_ * parentOpacity / 255);
    const auto& children = getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder_ < 0; ++i)
        children[i]->visit(renderer, world, opacity);
    draw(renderer, world, opacity);
    for (; i < children.size(); ++i)
        children[i]->visit(renderer, world, opacity);
}

void Node::draw(Renderer&, const AffineTransform&, std::uint8_t) {}

namespace {
// A node's ancestors from the root down to the node itself; false when deeper than `path`.
bool pathFromRoot(const Node& node, std::array<const Node*, 64>& path, std::size_t& length) {
    length = 0;
    for (const Node* n = &node; n; n = n->getParent()) {
        if (length == path.size())
            return false;
        path[length++] = n;
    }
    std::reverse(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(length));
    return true;
}
}  // namespace

bool Node::isDrawnAfter(const Node& a, const Node& b) {
    if (&a == &b)
        return false;
    std::array<const Node*, 64> pathA;
    std::array<const Node*, 64> pathB;
    std::size_t lengthA = 0;
    std::size_t lengthB = 0;
    if (!pathFromRoot(a, pathA, lengthA) || !pathFromRoot(b, pathB, lengthB) ||
        pathA[0] != pathB[0]) {
        return false;
    }
    std::size_t k = 1;
    while (k < lengthA && k < lengthB && pathA[k] == pathB[k])
        ++k;
    // The parent's children in drawing order, with their places up to date.
    pathA[k - 1]->sortChildrenIfNeeded();
    if (k == lengthA)  // a is an ancestor of b: b is drawn before a under a negative z-order
        return pathB[k]->localZOrder_ < 0;
    if (k == lengthB)
        return pathA[k]->localZOrder_ >= 0;
    return pathA[k]->indexInParent_ > pathB[k]->indexInParent_;
}

void Node::updateDrawOrder(std::uint32_t& counter) {
    const auto& children = getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder_ < 0; ++i)
        children[i]->updateDrawOrder(counter);
    // Follows the order of visit, so a higher number is drawn later. Starting at 5, a child at z
    // -1 gets 5, this node 6 and a child at 0 gets 7. Hidden nodes are numbered too, as visible_
    // isn't consulted.
    drawOrder_ = counter++;
    for (; i < children.size(); ++i)
        children[i]->updateDrawOrder(counter);
}

}  // namespace eng
