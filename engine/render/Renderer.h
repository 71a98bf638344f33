#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Size.h"

namespace eng {

// What nodes ask of a drawing backend. Coordinates are design points; the transform maps a
// node's own space (origin at its lower-left corner) to the canvas.
class Renderer {
  public:
    virtual ~Renderer() = default;
    // A solid rectangle (0, 0, size) in node space.
    virtual void fillRect(const AffineTransform& transform, Size size, Color4B color) = 0;
};

}  // namespace eng
