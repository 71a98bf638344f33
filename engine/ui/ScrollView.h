#pragma once

#include <string_view>
#include <vector>

#include "engine/ui/Widget.h"

namespace eng {

// A window onto a larger inner container that the finger drags around (the shop's strip of
// cards). Children go into the inner container; the view clips them to its own rectangle.
//
// Placement. The scroll position is kept as how far the container has been moved from its start
// (its left edge at the view's left, its top at the view's top), clamped so that no edge is
// pulled inside the view. Along an axis the view does not scroll, the container's origin sits
// at the view's origin. Resizing the view or the container keeps the position, clamped.
//
// Dragging. The view listens without swallowing, so a tap on a card below the finger still
// reaches the card. Once the finger has moved more than kDragThreshold points along a scrolling
// axis the view takes the touch over: every widget inside it that follows that touch gets
// cancelled (no click), and the container follows the finger until it lifts.
//
// Through Node, the view's only child is its inner container; the child functions below hide
// Node's and work on the container.
class ScrollView : public Widget {
  public:
    enum class Direction { Horizontal, Vertical, Both };
    static constexpr float kDragThreshold = 8.0f;

    static RefPtr<ScrollView> create();
    static RefPtr<ScrollView> create(Size size, Direction direction = Direction::Horizontal);

    void setDirection(Direction direction);
    Direction getDirection() const { return direction_; }

    void setContentSize(Size size) override;
    void setInnerContainerSize(Size size);
    Size getInnerContainerSize() const { return innerContainer_->getContentSize(); }
    Node* getInnerContainer() const { return innerContainer_.get(); }

    // 0 shows the left end, 100 the right end.
    void jumpToPercentHorizontal(float percent);
    // 0 shows the top, 100 the bottom.
    void jumpToPercentVertical(float percent);
    // Points moved from the start: x to the right end, y down to the bottom; both >= 0.
    Vec2 getScrollOffset() const { return offset_; }
    void setScrollOffset(Vec2 offset);
    // A drag has taken over a touch and the container follows it.
    bool isDragging() const { return dragging_; }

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
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Node* getChildByName(std::string_view name) const;
    Node* getChildByTag(int tag) const;

  protected:
    ScrollView() = default;
    bool init() override;

    bool onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;
    void onTouchCancelled(const Touch& touch) override;
    void onTouchDisabled() override;

  private:
    Vec2 maxOffset() const;
    void placeContainer();
    bool scrollsHorizontally() const { return direction_ != Direction::Vertical; }
    bool scrollsVertically() const { return direction_ != Direction::Horizontal; }
    void takeOverTouch(int touchId);

    RefPtr<Node> innerContainer_;
    Direction direction_ = Direction::Horizontal;
    Vec2 offset_;

    int dragTouch_ = kNoTouch;
    bool dragging_ = false;
    Vec2 dragStartLocation_;
    Vec2 dragStartOffset_;
    // Reused when a drag takes over, so dragging allocates nothing once it has been seen.
    std::vector<RefPtr<Widget>> followers_;
};

}  // namespace eng
