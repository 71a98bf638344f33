#pragma once

#include <optional>

#include "engine/base/Color.h"
#include "engine/ui/Widget.h"

namespace eng {

// A rectangle that groups other nodes: dialogs, the joystick's corner, the prop choice. It may
// fill itself with a colour (the colour's alpha under the node's opacity) and clip its
// children to its rectangle. Touch is off until enabled. The anchor starts at the lower left.
class Panel : public Widget {
  public:
    static RefPtr<Panel> create();
    static RefPtr<Panel> create(Size size);

    void setBackgroundColor(Color4B color) { background_ = color; }
    void clearBackgroundColor() { background_.reset(); }
    std::optional<Color4B> getBackgroundColor() const { return background_; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform,
              std::uint8_t opacity) override;

  protected:
    Panel() = default;

  private:
    std::optional<Color4B> background_;
};

}  // namespace eng
