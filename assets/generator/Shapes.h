#pragma once

#include "Canvas.h"

namespace gen {

// Reusable motifs of the game's look.
Shape heart(Point centre, float size);
Shape star(Point centre, float outer, float inner, int points, float rotationDegrees = -90.0f);
Shape diamond(Point centre, float rx, float ry);

// A glossy filled shape: gradient body, dark outline, soft highlight on top.
void glossy(Canvas& c, const Shape& shape, Rgba base, float outline = 2.0f);

}  // namespace gen
