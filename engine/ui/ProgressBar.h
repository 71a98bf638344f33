#pragma once

#include <string>

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPicture.h"

namespace eng {

// A bar that fills from the left: its picture is drawn cut off at the given percent of its
// width. Its content size is the picture's size (a size set afterwards stretches the picture).
// The anchor starts at the centre.
class ProgressBar : public Widget {
  public:
    static RefPtr<ProgressBar> create();
    static RefPtr<ProgressBar> create(const std::string& name,
                                      TextureSource source = TextureSource::File);

    void loadTexture(const std::string& name, TextureSource source = TextureSource::File);
    const WidgetPicture& getPicture() const { return picture_; }

    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return percent_; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform,
              std::uint8_t opacity) override;

  protected:
    ProgressBar() = default;
    bool init() override;

  private:
    WidgetPicture picture_;
    float percent_ = 100.0f;
};

}  // namespace eng
