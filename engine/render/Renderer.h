#pragma once

#include <span>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"

namespace eng {

class Texture;

// One textured rectangle: `source` in texture pixels (origin top left), drawn over the node-space
// rectangle `area` (origin bottom left) under `transform`, tinted by `color`.
struct TexturedQuad {
    AffineTransform transform;
    Rect source;
    Rect area;
    Color4B color;
};

// What nodes ask of a drawing backend. Coordinates are design points.
class Renderer {
  public:
    virtual ~Renderer() = default;
    // A solid rectangle (0, 0, size) in node space.
    virtual void fillRect(const AffineTransform& transform, Size size, Color4B color) = 0;
    virtual void drawQuad(const Texture& texture, const TexturedQuad& quad) = 0;
    // Many quads of one texture in one call (sprite batches, tile layers, particles).
    virtual void drawQuads(const Texture& texture, std::span<const TexturedQuad> quads) = 0;
    // Clipping to a canvas rectangle; nested clips intersect.
    virtual void pushClip(const Rect& canvasRect) = 0;
    virtual void popClip() = 0;
};

}  // namespace eng
