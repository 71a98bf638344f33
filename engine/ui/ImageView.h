#pragma once

#include <string>

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPicture.h"

namespace eng {

// A picture stretched over the widget's content size, or sizing the widget to itself when
// setSizeToTexture(true). A widget that has no size yet takes the first picture's size either
// way. Touch is off until enabled; with it on, an image view clicks like a button (cards, reels).
// The anchor starts at the centre.
class ImageView : public Widget {
  public:
    static RefPtr<ImageView> create();
    static RefPtr<ImageView> create(const std::string& name,
                                    TextureSource source = TextureSource::File);

    void loadTexture(const std::string& name, TextureSource source = TextureSource::File);
    const WidgetPicture& getPicture() const { return picture_; }

    // Turning it on resizes the widget to the current picture at once.
    void setSizeToTexture(bool sizeToTexture);
    bool isSizeToTexture() const { return sizeToTexture_; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform,
              std::uint8_t opacity) override;

  protected:
    ImageView() = default;
    bool init() override;

  private:
    WidgetPicture picture_;
    bool sizeToTexture_ = false;
};

}  // namespace eng
