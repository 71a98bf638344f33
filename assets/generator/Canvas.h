#pragma once

#include <functional>
#include <vector>

#include "engine/render/Image.h"

namespace gen {

// Straight (not premultiplied) colour, channels 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
    Rgba withAlpha(float alpha) const { return {r, g, b, alpha}; }
};

Rgba rgb(int hex, float alpha = 1.0f);
Rgba mix(Rgba a, Rgba b, float t);
Rgba lighten(Rgba c, float amount);  // toward white
Rgba darken(Rgba c, float amount);   // toward black

struct Point {
    float x = 0, y = 0;
};

// A region of the plane (pixel space, y down), as an inside test plus the box that holds it.
struct Shape {
    std::function<bool(float x, float y)> inside;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

Shape circle(Point centre, float radius);
Shape ellipse(Point centre, float rx, float ry);
Shape ring(Point centre, float outer, float inner);
Shape rect(float x, float y, float w, float h);
Shape roundedRect(float x, float y, float w, float h, float radius);
Shape polygon(std::vector<Point> points);
// A thick segment with round ends.
Shape line(Point a, Point b, float width);
Shape unite(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
// The shape turned by `degrees` (clockwise on screen) about `pivot`.
Shape rotate(Shape s, Point pivot, float degrees);

// The colour of a point; solid or a gradient.
using Paint = std::function<Rgba(float x, float y)>;
Paint solid(Rgba c);
Paint linearGradient(Point from, Rgba a, Point to, Rgba b);
Paint radialGradient(Point centre, float radius, Rgba inner, Rgba outer);

// An RGBA drawing surface with anti-aliased shapes (16 samples a pixel). Deterministic: the
// same calls give the same bytes on every run.
class Canvas {
  public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    void fill(const Shape& shape, const Paint& paint);
    void fill(const Shape& shape, Rgba colour) { fill(shape, solid(colour)); }
    // A soft shadow: the shape offset and blurred a little, drawn first under a picture.
    void shadow(const Shape& shape, float dx, float dy, float alpha);
    // Draws an image (y-down rows) with its top-left corner at (x, y), blended over.
    void blit(const eng::Image& image, int x, int y, float alpha = 1.0f);
    // Draws another canvas scaled to fit (x, y, w, h), sampled bilinearly.
    void drawScaled(const Canvas& other, float x, float y, float w, float h);

    Rgba pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
    eng::Image toImage() const;

  private:
    void blend(int x, int y, Rgba colour, float coverage);

    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};

}  // namespace gen
