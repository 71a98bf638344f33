#pragma once

#include "engine/base/Size.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Layer.h"

namespace vantorel {

// The base of every screen and dialog: fixes their creation steps (record the visible size,
// initData(), initUI(), then a one-touch listener that does not swallow) and their touch
// handling. Derived classes override initData/initUI/refush and the touch handlers.
class BaseLayer : public eng::Layer {
  public:
    virtual void initUI() {}
    virtual void initData() {}
    // Redraw from current data.
    virtual void refush() {}

    // Whether the layer takes part in the touch; the base takes every touch and does nothing.
    virtual bool onTouchBegan(const eng::Touch& touch);
    virtual void onTouchMoved(const eng::Touch& touch);
    virtual void onTouchEnded(const eng::Touch& touch);

    eng::Size getVisibleSize() const { return visibleSize_; }

  protected:
    BaseLayer() = default;
    // What every createLayer starts with: the class's own factory (which runs the creation
    // step), then the name the router finds the layer by. Null when the creation step fails.
    template <class T>
    static eng::RefPtr<T> createNamed(const char* layerName) {
        eng::RefPtr<T> layer = T::create();
        if (layer)
            layer->setName(layerName);
        return layer;
    }

    // The creation step; false when the engine's layer initialisation fails.
    bool init() override;

  private:
    eng::Size visibleSize_;
    eng::RefPtr<eng::TouchListener> touchListener_;
};

}  // namespace vantorel
