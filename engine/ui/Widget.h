#pragma once

#include <functional>

#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Node.h"

namespace eng {

// A node that can take touches: the base of buttons, image views, progress bars, panels and
// scroll views.
//
// A touch-enabled widget registers one touch listener with the input dispatcher, with its own
// place in the scene graph as priority, so the widget drawn on top is asked first. It claims a
// touch that begins inside its content rectangle (see hitTest) and follows that one touch until
// it ends; further fingers are left to others meanwhile. Claimed touches are swallowed unless
// setSwallowTouches(false).
//
// Handlers: the touch handler sees began, moved, then ended when the finger lifts inside the
// widget, or cancelled when it lifts outside or the system cancels the touch; the click handler
// fires after ended. Neither
// handler enables touch by itself. Turning touch off while a touch is down drops it silently.
//
// With clipping on, the widget's descendants are drawn only inside its rectangle and can be
// touched only there.
class Widget : public Node {
  public:
    using ClickHandler = std::function<void(Widget* sender)>;
    using TouchHandler = std::function<void(Widget* sender, TouchPhase phase)>;

    static RefPtr<Widget> create();
    ~Widget() override;

    // Off for plain widgets, image views, progress bars and panels; on for buttons and scroll
    // views.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // On by default.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }

    void setClickHandler(ClickHandler handler) { clickHandler_ = std::move(handler); }
    void setTouchHandler(TouchHandler handler) { touchHandler_ = std::move(handler); }

    // The world point lies in the content rectangle (edges included) and inside every clipping
    // ancestor, and the widget is running with it and all its ancestors visible.
    bool hitTest(Vec2 worldPoint) const;
    // A touch that this widget claimed is down and currently inside it.
    bool isPressed() const { return pressed_; }
    // Where the followed touch was at its latest event, set before the handlers run: an ended
    // handler tells a lift on the widget from one beside it with hitTest(getTouchLocation()).
    Vec2 getTouchLocation() const { return touchLocation_; }
    // Gives up the touch with this id if this widget follows it: the touch handler gets
    // cancelled and no click follows. A scroll view does this when it takes over a drag.
    void cancelTouch(int touchId);

    void setClippingEnabled(bool clipping) { clippingEnabled_ = clipping; }
    bool isClippingEnabled() const { return clippingEnabled_; }

    void onEnter() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform,
               std::uint8_t parentOpacity) override;

  protected:
    Widget();

    // The listener's events; subclasses extend them and call these for the common behaviour.
    virtual bool onTouchBegan(const Touch& touch);
    virtual void onTouchMoved(const Touch& touch);
    virtual void onTouchEnded(const Touch& touch);
    virtual void onTouchCancelled(const Touch& touch);

    // Touch was turned off: whatever touch was being followed is gone without further events.
    virtual void onTouchDisabled() {}

    // The content rectangle alone, without visibility or clipping.
    bool containsWorldPoint(Vec2 worldPoint) const;
    static constexpr int kNoTouch = -1;
    int getTrackedTouchId() const { return trackedTouch_; }

  private:
    void registerListener();
    void callTouchHandler(TouchPhase phase);

    RefPtr<TouchListener> listener_;
    ClickHandler clickHandler_;
    TouchHandler touchHandler_;
    int trackedTouch_ = kNoTouch;
    Vec2 touchLocation_;
    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool pressed_ = false;
    bool clippingEnabled_ = false;
};

}  // namespace eng
