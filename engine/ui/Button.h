#pragma once

#include <string>

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPicture.h"

namespace eng {

// A touchable picture that shows its pressed picture while a finger that began on it is down and
// inside it. Its content size is the normal picture's size (set again whenever a normal picture
// loads); a size set afterwards stretches both pictures. The anchor starts at the centre.
class Button : public Widget {
  public:
    static RefPtr<Button> create();
    // The pressed picture is optional; without one the normal picture stays while pressed.
    static RefPtr<Button> create(const std::string& normal, const std::string& pressed = {},
                                 TextureSource source = TextureSource::File);

    void loadNormalTexture(const std::string& name, TextureSource source = TextureSource::File);
    void loadPressedTexture(const std::string& name, TextureSource source = TextureSource::File);
    const WidgetPicture& getNormalPicture() const { return normal_; }
    const WidgetPicture& getPressedPicture() const { return pressed_; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform,
              std::uint8_t opacity) override;

  protected:
    Button() = default;
    bool init() override;

  private:
    WidgetPicture normal_;
    WidgetPicture pressed_;
};

}  // namespace eng
