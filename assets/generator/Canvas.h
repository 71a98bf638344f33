#pragma once

#include <functional>
#include <type_traits>
#include <utility>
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

// A box of sample points, corners included.
struct SampleBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    SampleBox grown(float by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    SampleBox shifted(float dx, float dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
};

// How a box of samples lies against a shape.
enum class Coverage { Inside, Outside, Edge };
Coverage unionOf(Coverage a, Coverage b);
Coverage intersectionOf(Coverage a, Coverage b);
Coverage differenceOf(Coverage a, Coverage b);  // a without b

// A shape's inside test, and optionally a quick answer for a whole box of samples: Inside or
// Outside only when the test gives that for every point of the box, Edge whenever unsure. A
// canvas samples a pixel finely only where the answer is Edge, so the pictures are the same
// as with every pixel supersampled. Assigning a plain test drops the quick answer: a shape
// rebuilt around another's test can never keep an answer that no longer holds.
class InsideTest {
  public:
    using Test = std::function<bool(float x, float y)>;
    using Classify = std::function<Coverage(const SampleBox&)>;

    InsideTest() = default;
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InsideTest> &&
                                                std::is_invocable_r_v<bool, F&, float, float>>>
    InsideTest(F test) : test_(std::move(test)) {}
    InsideTest(Test test, Classify classify)
        : test_(std::move(test)), classify_(std::move(classify)) {}

    bool operator()(float x, float y) const { return test_(x, y); }
    Coverage classify(const SampleBox& box) const {
        return classify_ ? classify_(box) : Coverage::Edge;
    }

  private:
    Test test_;
    Classify classify_;
};

// For shapes built on another's test: how far a box is grown before the other is asked, so
// the float rounding of a moved sample never leaves the box.
inline constexpr float kBoxSlack = 1e-3f;

// The quick answer of a shape that is `inner` grown by probes at most `radius` away: inside
// where `inner` is, outside where `inner` is outside even the box grown by the radius.
InsideTest::Classify grownCoverage(const InsideTest& inner, float radius);

// A region of the plane (pixel space, y down), as an inside test plus the box that holds it.
struct Shape {
    InsideTest inside;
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
Shape intersect(Shape a, Shape b);  // what lies in both
Shape subtract(Shape a, Shape b);
// The shape turned by `degrees` (clockwise on screen) about `pivot`.
Shape rotate(Shape s, Point pivot, float degrees);

// The colour of a point; solid or a gradient.
using Paint = std::function<Rgba(float x, float y)>;
Paint solid(Rgba c);
Paint linearGradient(Point from, Rgba a, Point to, Rgba b);
Paint radialGradient(Point centre, float radius, Rgba inner, Rgba outer);

// An RGBA drawing surface with anti-aliased shapes (16 samples a pixel where a shape's edge
// crosses it). Deterministic: the same calls give the same bytes on every run.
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
