#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

namespace eng {

// A full-screen container: its size is the design canvas and it is placed by its lower-left
// corner (anchor 0, 0).
class Layer : public Node {
  public:
    static RefPtr<Layer> create();

  protected:
    Layer() = default;
    bool init() override;
};

// A layer filled with one colour; its opacity is the fill's alpha.
class ColorLayer : public Layer {
  public:
    static RefPtr<ColorLayer> create(Color4B color);
    static RefPtr<ColorLayer> create(Color4B color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& worldTransform,
              std::uint8_t opacity) override;

  protected:
    ColorLayer() = default;
    bool initWithColor(Color4B color, Size size);
};

}  // namespace eng
