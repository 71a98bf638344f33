#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scheduler.h"

namespace eng {

class Action;
class ActionManager;
class InputDispatcher;
class Renderer;

// A node of the scene graph. A parent holds a reference to each child; children are kept sorted
// by local z-order, and nodes of equal z-order keep the order in which they were added.
//
// A node is "running" while it is part of the running scene. Only running nodes receive their
// per-frame callbacks and advance their timed actions; removal with clean-up stops both for good.
class Node : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    static RefPtr<Node> create();
    ~Node() override;

    // --- Hierarchy --------------------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, std::string_view name);
    // A handle works wherever a child is added: the parent takes a reference of its own.
    template <class T, class... Where>
    void addChild(const RefPtr<T>& child, Where... where) {
        Node* raw = child.get();
        addChild(raw, where...);
    }

    // cleanup = true stops the actions and per-frame callbacks of the node and its descendants.
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);

    Node* getParent() const { return parent_; }
    // Children in drawing order (z-order, then arrival).
    const std::vector<RefPtr<Node>>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size() - childHoles_; }
    // Direct children only; the first one in drawing order wins.
    Node* getChildByName(std::string_view name) const;
    Node* getChildByTag(int tag) const;

    // --- Properties -------------------------------------------------------------------------
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string_view name) { name_ = name; }
    const std::string& getName() const { return name_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    virtual void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }

    // The anchor is a fraction of the content size; it is the point placed at the position and
    // the centre of rotation and scale.
    virtual void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchorPoint_; }
    virtual void setContentSize(Size size);
    Size getContentSize() const { return contentSize_; }

    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    // The uniform scale; meaningful when x and y agree.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // 0 (transparent) to 255 (opaque); children are drawn with their parent's opacity applied.
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B color) { color_ = color; }
    Color3B getColor() const { return color_; }

    // --- Space conversion -------------------------------------------------------------------
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The content rectangle (0, 0, width, height) in the parent's space, as an enclosing box.
    Rect getBoundingBox() const;

    // --- Per-frame callbacks ----------------------------------------------------------------
    // update(dt) every frame while running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // A named per-frame callback; scheduling the same key again replaces it.
    void schedule(std::function<void(float)> callback, std::string_view key);
    void unschedule(std::string_view key);
    void unscheduleAllCallbacks();
    bool isScheduled(std::string_view key) const;
    // The running Director's Scheduler::getFramesBegun and getLatestStep (0 without a Director),
    // for nodes that keep no callback and catch up when read or drawn.
    static std::uint64_t framesBegun();
    static float latestFrameStep();

    // --- Timed actions ----------------------------------------------------------------------
    // The node owns its actions; they end when the node is removed with clean-up.
    Action* runAction(Action* action);
    Action* runAction(const RefPtr<Action>& action) { return runAction(action.get()); }
    void stopAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getRunningActionCount() const;
    // Room for that many actions at once, so that running them allocates nothing: for nodes
    // made ahead of the moment they are busy (a pooled pellet, an arrow).
    void reserveActions(std::size_t count);

    // --- Lifecycle --------------------------------------------------------------------------
    bool isRunning() const { return running_; }
    // Called when the node joins / leaves the running scene (also for descendants).
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and callbacks of this node and its descendants.
    virtual void cleanup();

    // --- Drawing ----------------------------------------------------------------------------
    // Children with a negative z-order are drawn before their parent, the rest after it.
    // Walks the visible subtree in that order and calls draw() on each node.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform,
                       std::uint8_t parentOpacity);
    virtual void draw(Renderer& renderer, const AffineTransform& worldTransform,
                      std::uint8_t opacity);
    // Called just before the node's transform is taken for drawing: a node whose looks are
    // computed only when seen (instead of by a per-frame callback) brings them up to date.
    virtual void beforeDraw() {}

    // Rank of the node in drawing order over the whole subtree walked by updateDrawOrder()
    // (hidden nodes included): a higher rank is drawn later, so it is on top. Input uses it.
    std::uint32_t getDrawOrder() const { return drawOrder_; }
    void updateDrawOrder(std::uint32_t& counter);
    // True when `a` comes later than `b` in that order (so is on top), worked out from their
    // places under their common ancestor alone: ranking a few input listeners this way does not
    // walk the whole scene. False for nodes of different trees.
    static bool isDrawnAfter(const Node& a, const Node& b);

  protected:
    Node();
    virtual bool init() { return true; }

    template <class T>
    static RefPtr<T> createWith(RefPtr<T> node) {
        // Called through Node so that derived classes may keep init() protected.
        if (node && !static_cast<Node*>(node.get())->init())
            return nullptr;
        return node;
    }

  private:
    friend class ActionManager;
    friend class InputDispatcher;
    friend class Scheduler;
    void insertChild(Node* child, int localZOrder);
    void detachChild(std::size_t index, bool cleanup);
    void sortChildrenIfNeeded() const;
    void closeChildHoles() const;
    void markTransformDirty();
    void stopOwnActionsAndCallbacks();

    Node* parent_ = nullptr;
    // A removed child leaves a null hole, so removal needs no search (each child knows its
    // place) and no shifting; holes are closed before the list is handed out, and when they
    // outnumber the children.
    mutable std::vector<RefPtr<Node>> children_;
    mutable std::size_t childHoles_ = 0;
    mutable std::size_t indexInParent_ = 0;
    mutable bool childrenOrderDirty_ = false;

    int localZOrder_ = 0;
    std::uint32_t arrivalOrder_ = 0;  // tie-breaker for equal z-orders
    std::uint32_t nextArrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    bool visible_ = true;
    bool running_ = false;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    std::uint8_t opacity_ = 255;
    Color3B color_ = colors::White;

    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;
    std::uint32_t drawOrder_ = 0;

    // Actions are owned here; the action manager only lists the nodes that have some.
    std::vector<RefPtr<Action>> actions_;
    ActionManager* actionManager_ = nullptr;
    std::size_t actionTargetIndex_ = 0;  // this node's place in actionManager_'s list

    // The head of this node's per-frame callbacks in the scheduler, and how many input listeners
    // it has: removing a node asks only about its own.
    Scheduler::Entry* scheduled_ = nullptr;
    std::uint32_t inputListenerCount_ = 0;
};

}  // namespace eng
