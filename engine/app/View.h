#pragma once

#include <string>

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"

namespace eng {

// How the design canvas maps onto the frame (the window or screen).
enum class ResolutionPolicy {
    Stretch,    // stretch to fill both directions; the aspect ratio is not kept
    Letterbox,  // uniform scale, whole design visible, borders where the aspects differ
    Crop,       // uniform scale, fills the frame, the design is cropped where the aspects differ
};

// The drawing surface as the game sees it: frame size in pixels and the design resolution in
// points. Backends derive from it to own a real window; headless it is just the numbers.
class View : public Ref {
  public:
    static RefPtr<View> create(std::string title, Size frameSize);

    const std::string& getTitle() const { return title_; }
    virtual void setFrameSize(Size frameSize);
    Size getFrameSize() const { return frameSize_; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }

    // The part of the design canvas that is visible, in points.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Frame pixel (origin top left, y down) to design point (origin bottom left, y up).
    Vec2 framePointToDesign(Vec2 pixel) const;

  protected:
    View(std::string title, Size frameSize);

  private:
    void updateScale();

    std::string title_;
    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::Stretch;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    Vec2 viewportOrigin_;  // frame pixels left blank on the left and bottom (Letterbox)
};

}  // namespace eng
