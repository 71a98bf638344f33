#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gen {

// Reads hex as 0xRRGGBB and scales each byte to 0..1: the red of 0x7BC96F is 0x7B / 255, about
// 0.48. Higher bits are ignored.
Rgba rgb(int hex, float alpha) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f,
            static_cast<float>((hex >> 8) & 0xFF) / 255.0f, static_cast<float>(hex & 0xFF) / 255.0f,
            alpha};
}

// Interpolates alpha along with the colour. t is not clamped here, so the gradients clamp it
// before calling.
Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// The white carries c's own alpha, so opacity is kept: a channel of 0.5 with amount 0.5 becomes
// 0.75.
Rgba lighten(Rgba c, float amount) {
    return mix(c, {1, 1, 1, c.a}, amount);
}
Rgba darken(Rgba c, float amount) {
    return mix(c, {0, 0, 0, c.a}, amount);
}

// Two Edge answers stay Edge even if the shapes together cover the box, since neither says which
// part it covers; point samples then decide.
Coverage unionOf(Coverage a, Coverage b) {
    if (a == Coverage::Inside || b == Coverage::Inside)
        return Coverage::Inside;
    if (a == Coverage::Outside && b == Coverage::Outside)
        return Coverage::Outside;
    return Coverage::Edge;
}

Coverage intersectionOf(Coverage a, Coverage b) {
    if (a == Coverage::Outside || b == Coverage::Outside)
        return Coverage::Outside;
    if (a == Coverage::Inside && b == Coverage::Inside)
        return Coverage::Inside;
    return Coverage::Edge;
}

Coverage differenceOf(Coverage a, Coverage b) {
    if (a == Coverage::Outside || b == Coverage::Inside)
        return Coverage::Outside;
    if (a == Coverage::Inside && b == Coverage::Outside)
        return Coverage::Inside;
    return Coverage::Edge;
}

// Serves a shape that contains inner and reaches at most radius beyond it. A box inside inner is
// then inside the grown shape, and a box still outside inner after being widened by the radius
// misses it. The factor 1.001 and the slack absorb rounding.
InsideTest::Classify grownCoverage(const InsideTest& inner, float radius) {
    return [inner, radius](const SampleBox& b) {
        if (inner.classify(b.grown(kBoxSlack)) == Coverage::Inside)
            return Coverage::Inside;
        if (inner.classify(b.grown(std::fabs(radius) * 1.001f + kBoxSlack)) == Coverage::Outside)
            return Coverage::Outside;
        return Coverage::Edge;
    };
}

namespace {

// The tests run in float; a box is answered only when it stays this far (in pixels) from an
// edge, far more than their rounding, so an answer never disagrees with the test.
constexpr double kSlack = kBoxSlack;

double sq(double v) {
    return v * v;
}

// Squared distances from a point to the nearest and the farthest point of a box.
double nearestSq(const SampleBox& b, double x, double y) {
    return sq(std::max({0.0, b.x0 - x, x - b.x1})) + sq(std::max({0.0, b.y0 - y, y - b.y1}));
}
double farthestSq(const SampleBox& b, double x, double y) {
    return sq(std::max(std::fabs(b.x0 - x), std::fabs(b.x1 - x))) +
           sq(std::max(std::fabs(b.y0 - y), std::fabs(b.y1 - y)));
}

// The distance from a point to the segment a-b.
double segmentDistance(Point a, Point b, double x, double y) {
    // t is the point's projection on the segment, clamped so that points past an end measure to
    // that end. A zero-length segment measures to a.
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0, 1.0) : 0;
    return std::sqrt(sq(a.x + dx * t - x) + sq(a.y + dy * t - y));
}

// True when the segment a-b meets the box (Liang-Barsky clipping).
bool segmentMeetsBox(Point a, Point b, const SampleBox& box) {
    // t0..t1 is the stretch of the segment left after each side's cut: p < 0 enters and raises t0,
    // p > 0 leaves and lowers t1. From (0, 5) to (10, 5) with a box of 4..6 on both axes, t0
    // becomes 0.4 and t1 becomes 0.6, so they meet.
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    auto clip = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    return clip(-dx, a.x - box.x0) && clip(dx, box.x1 - a.x) && clip(-dy, a.y - box.y0) &&
           clip(dy, box.y1 - a.y);
}

// The box's four corners, for convex shapes: inside at every corner means inside throughout.
template <class Inside>
bool allCorners(const SampleBox& b, Inside inside) {
    return inside(b.x0, b.y0) && inside(b.x1, b.y0) && inside(b.x0, b.y1) && inside(b.x1, b.y1);
}

}  // namespace

Shape circle(Point c, float r) {
    return {
        {[=](float x, float y) { return (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) <= r * r; },
         [=](const SampleBox& b) {
             if (nearestSq(b, c.x, c.y) > sq(r + kSlack))
                 return Coverage::Outside;
             // Squaring hides the sign of r - kSlack, so without the first check a circle smaller
             // than the slack could count as covering a box.
             if (r > kSlack && farthestSq(b, c.x, c.y) < sq(r - kSlack))
                 return Coverage::Inside;
             return Coverage::Edge;
         }},
        c.x - r,
        c.y - r,
        c.x + r,
        c.y + r};
}

Shape ellipse(Point c, float rx, float ry) {
    return {{[=](float x, float y) {
                 float dx = (x - c.x) / rx, dy = (y - c.y) / ry;
                 return dx * dx + dy * dy <= 1.0f;
             },
             [=](const SampleBox& b) {
                 if (rx <= 0 || ry <= 0)
                     return Coverage::Edge;
                 // In units of the radii the ellipse is the unit circle.
                 const SampleBox u{
                     static_cast<float>((b.x0 - c.x) / rx), static_cast<float>((b.y0 - c.y) / ry),
                     static_cast<float>((b.x1 - c.x) / rx), static_cast<float>((b.y1 - c.y) / ry)};
                 // The slack has to be scaled like the coordinates. Dividing by the smaller radius
                 // gives the larger value, which is enough for both axes.
                 const double slack = kSlack / std::min(rx, ry) + 1e-5;
                 if (nearestSq(u, 0, 0) > sq(1 + slack))
                     return Coverage::Outside;
                 if (farthestSq(u, 0, 0) < sq(1 - slack))
                     return Coverage::Inside;
                 return Coverage::Edge;
             }},
            c.x - rx,
            c.y - ry,
            c.x + rx,
            c.y + ry};
}

Shape ring(Point c, float outer, float inner) {
    return subtract(circle(c, outer), circle(c, inner));
}

namespace {

// The bounds test of a rectangle, answered exactly: the test is monotone along each axis, so
// the box's extreme samples decide for every sample between them.
Coverage rectCoverage(const SampleBox& b, float x, float y, float w, float h) {
    if (b.x1 < x || b.x0 > x + w || b.y1 < y || b.y0 > y + h)
        return Coverage::Outside;
    if (b.x0 >= x && b.x1 <= x + w && b.y0 >= y && b.y1 <= y + h)
        return Coverage::Inside;
    return Coverage::Edge;
}

}  // namespace

// Edges are inclusive. With a width of 1.5 from x = 0, pixel column 1 is sampled at 1.125, 1.375,
// 1.625 and 1.875; two of the four are in, so fill() gives it half coverage.
Shape rect(float x, float y, float w, float h) {
    return {{[=](float px, float py) { return px >= x && px <= x + w && py >= y && py <= y + h; },
             [=](const SampleBox& b) { return rectCoverage(b, x, y, w, h); }},
            x,
            y,
            x + w,
            y + h};
}

Shape roundedRect(float x, float y, float w, float h, float r) {
    // Capped at half the shorter side, so the low end of each clamp below does not pass the high
    // end, as std::clamp requires.
    r = std::min({r, w * 0.5f, h * 0.5f});
    auto inside = [=](float px, float py) {
        if (px < x || px > x + w || py < y || py > y + h)
            return false;
        // Finds the nearest point of the core rectangle. For roundedRect(2, 2, 68, 68, 8) the core
        // starts at 10, so (3, 3) is 7 away on both axes and 98 > 64 puts it outside, while (5, 5)
        // gives 50 and is in.
        float cx = std::clamp(px, x + r, x + w - r);
        float cy = std::clamp(py, y + r, y + h - r);
        return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
    };
    auto classify = [=](const SampleBox& b) {
        const Coverage bounds = rectCoverage(b, x, y, w, h);
        // A negative radius widens the clamp ranges past the rectangle, so the point test accepts
        // the whole rectangle and the bounds answer is final.
        if (bounds == Coverage::Outside || r < 0)
            return bounds;
        // The rounded rectangle is every point of the bounds within r of its core rectangle.
        const SampleBox core{x + r, y + r, x + w - r, y + h - r};
        const double gapX = std::max(
            {0.0, static_cast<double>(core.x0) - b.x1, static_cast<double>(b.x0) - core.x1});
        const double gapY = std::max(
            {0.0, static_cast<double>(core.y0) - b.y1, static_cast<double>(b.y0) - core.y1});
        if (sq(gapX) + sq(gapY) > sq(r + kSlack))
            return Coverage::Outside;
        const bool cornersIn = allCorners(b, [&](double px, double py) {
            const double cx =
                std::clamp(px, static_cast<double>(core.x0), static_cast<double>(core.x1));
            const double cy =
                std::clamp(py, static_cast<double>(core.y0), static_cast<double>(core.y1));
            return sq(px - cx) + sq(py - cy) < sq(r - kSlack);
        });
        if (bounds == Coverage::Inside && r > kSlack && cornersIn)
            return Coverage::Inside;
        return Coverage::Edge;
    };
    return {{inside, classify}, x, y, x + w, y + h};
}

Shape polygon(std::vector<Point> pts) {
    Shape s;
    // Starts inverted so that the first point sets every bound. Without points it stays inverted,
    // and fill() then visits no pixel.
    s.minX = s.minY = 1e9f;
    s.maxX = s.maxY = -1e9f;
    for (const Point& p : pts) {
        s.minX = std::min(s.minX, p.x);
        s.minY = std::min(s.minY, p.y);
        s.maxX = std::max(s.maxX, p.x);
        s.maxY = std::max(s.maxY, p.y);
    }
    auto inside = [pts](float x, float y) {
        // Even-odd crossing test.
        bool in = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Point& a = pts[i];
            const Point& b = pts[j];
            // The comparisons differ only if the edge crosses the height y, which also rules out a
            // division by zero for level edges. A vertex exactly at y always counts as not above,
            // so passing through it is one crossing.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                in = !in;
        }
        return in;
    };
    // No edge near the box: every sample in it lies on the same side as its middle.
    auto classify = [pts, inside](const SampleBox& b) {
        if (pts.empty())
            return Coverage::Outside;
        const SampleBox near = b.grown(static_cast<float>(kSlack));
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
            if (segmentMeetsBox(pts[i], pts[j], near))
                return Coverage::Edge;
        return inside((b.x0 + b.x1) * 0.5f, (b.y0 + b.y1) * 0.5f) ? Coverage::Inside
                                                                  : Coverage::Outside;
    };
    s.inside = InsideTest(inside, classify);
    return s;
}

// Covers every point within half the width of the segment, so the ends are round: line({0, 0},
// {10, 0}, 4) still includes (12, 0). Coinciding end points give a disc.
Shape line(Point a, Point b, float width) {
    float r = width * 0.5f;
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    auto inside = [=](float x, float y) {
        float t =
            len2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
        float px = a.x + dx * t - x, py = a.y + dy * t - y;
        return px * px + py * py <= r * r;
    };
    auto classify = [=](const SampleBox& box) {
        const double halfDiagonal = 0.5 * std::hypot(box.x1 - box.x0, box.y1 - box.y0);
        const double mx = 0.5 * (box.x0 + box.x1), my = 0.5 * (box.y0 + box.y1);
        // No point of the box is farther from its middle than half the diagonal, so this one
        // distance can rule out the whole box.
        if (segmentDistance(a, b, mx, my) > r + halfDiagonal + kSlack)
            return Coverage::Outside;
        // Convex: in at every corner, in throughout.
        if (allCorners(
                box, [&](double x, double y) { return segmentDistance(a, b, x, y) < r - kSlack; }))
            return Coverage::Inside;
        return Coverage::Edge;
    };
    return {{inside, classify},
            std::min(a.x, b.x) - r,
            std::min(a.y, b.y) - r,
            std::max(a.x, b.x) + r,
            std::max(a.y, b.y) + r};
}

Shape unite(Shape a, Shape b) {
    Shape s;
    s.minX = std::min(a.minX, b.minX);
    s.minY = std::min(a.minY, b.minY);
    s.maxX = std::max(a.maxX, b.maxX);
    s.maxY = std::max(a.maxY, b.maxY);
    s.inside =
        InsideTest([a = a.inside, b = b.inside](float x, float y) { return a(x, y) || b(x, y); },
                   [a = a.inside, b = b.inside](const SampleBox& box) {
                       return unionOf(a.classify(box), b.classify(box));
                   });
    return s;
}

Shape intersect(Shape a, Shape b) {
    Shape s;
    s.minX = std::max(a.minX, b.minX);
    s.minY = std::max(a.minY, b.minY);
    s.maxX = std::min(a.maxX, b.maxX);
    s.maxY = std::min(a.maxY, b.maxY);
    s.inside =
        InsideTest([a = a.inside, b = b.inside](float x, float y) { return a(x, y) && b(x, y); },
                   [a = a.inside, b = b.inside](const SampleBox& box) {
                       return intersectionOf(a.classify(box), b.classify(box));
                   });
    return s;
}

Shape subtract(Shape a, Shape b) {
    Shape s = a;
    s.inside =
        InsideTest([a = a.inside, b = b.inside](float x, float y) { return a(x, y) && !b(x, y); },
                   [a = a.inside, b = b.inside](const SampleBox& box) {
                       return differenceOf(a.classify(box), b.classify(box));
                   });
    return s;
}

// About the origin, 90 degrees takes (1, 0) to (0, 1). The bounds are turned forward, but queries
// are turned back to the original shape, so the sine terms have opposite signs in the two places.
Shape rotate(Shape s, Point pivot, float degrees) {
    float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(rad), sn = std::sin(rad);
    // The box of the rotated box.
    float xs[4] = {s.minX, s.maxX, s.minX, s.maxX};
    float ys[4] = {s.minY, s.minY, s.maxY, s.maxY};
    Shape out;
    out.minX = out.minY = 1e9f;
    out.maxX = out.maxY = -1e9f;
    for (int i = 0; i < 4; ++i) {
        float x = pivot.x + (xs[i] - pivot.x) * c - (ys[i] - pivot.y) * sn;
        float y = pivot.y + (xs[i] - pivot.x) * sn + (ys[i] - pivot.y) * c;
        out.minX = std::min(out.minX, x);
        out.minY = std::min(out.minY, y);
        out.maxX = std::max(out.maxX, x);
        out.maxY = std::max(out.maxY, y);
    }
    auto inside = [inner = s.inside, pivot, c, sn](float x, float y) {
        // Undo the rotation and ask the original shape.
        float ux = pivot.x + (x - pivot.x) * c + (y - pivot.y) * sn;
        float uy = pivot.y - (x - pivot.x) * sn + (y - pivot.y) * c;
        return inner(ux, uy);
    };
    // The original shape is asked about the box that holds the turned-back sample box.
    auto classify = [inner = s.inside, pivot, c, sn](const SampleBox& b) {
        // Starts inverted and grows around the four turned-back corners. This upright box can be
        // larger than the tilted one, which may add Edge answers but keeps Inside and Outside true
        // for every sample.
        SampleBox back{1e9f, 1e9f, -1e9f, -1e9f};
        for (float x : {b.x0, b.x1})
            for (float y : {b.y0, b.y1}) {
                float ux = pivot.x + (x - pivot.x) * c + (y - pivot.y) * sn;
                float uy = pivot.y - (x - pivot.x) * sn + (y - pivot.y) * c;
                back = {std::min(back.x0, ux), std::min(back.y0, uy), std::max(back.x1, ux),
                        std::max(back.y1, uy)};
            }
        return inner.classify(back.grown(static_cast<float>(kSlack)));
    };
    out.inside = InsideTest(inside, classify);
    return out;
}

Paint solid(Rgba c) {
    return [c](float, float) { return c; };
}

Paint linearGradient(Point from, Rgba a, Point to, Rgba b) {
    float dx = to.x - from.x, dy = to.y - from.y;
    // The floor avoids dividing by zero when the end points coincide; t is then 0 and every
    // position gets a.
    float len2 = std::max(dx * dx + dy * dy, 1e-6f);
    return [=](float x, float y) {
        // Projects the position onto the gradient's direction. From {0, 0} to {72, 72}, the point
        // (36, 36) gives 5184 / 10368 = 0.5; past either end the end colour continues.
        float t = std::clamp(((x - from.x) * dx + (y - from.y) * dy) / len2, 0.0f, 1.0f);
        return mix(a, b, t);
    };
}

Paint radialGradient(Point c, float radius, Rgba inner, Rgba outer) {
    return [=](float x, float y) {
        float d =
            std::sqrt((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y)) / std::max(radius, 1e-6f);
        return mix(inner, outer, std::clamp(d, 0.0f, 1.0f));
    };
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width * height), Rgba{0, 0, 0, 0}) {}

// Source-over on straight, not premultiplied, colours, hence the division by outA. A source alpha
// of 0.5 over an opaque pixel gives outA = 1 and an even mix; over an empty one, outA = 0.5 and
// the source colour unchanged. Callers must clip x and y first.
void Canvas::blend(int x, int y, Rgba src, float coverage) {
    float a = src.a * coverage;
    if (a <= 0.0f)
        return;
    Rgba& dst = pixels_[static_cast<std::size_t>(y * width_ + x)];
    float outA = a + dst.a * (1.0f - a);
    if (outA <= 0.0f)
        return;
    dst.r = (src.r * a + dst.r * dst.a * (1.0f - a)) / outA;
    dst.g = (src.g * a + dst.g * dst.a * (1.0f - a)) / outA;
    dst.b = (src.b * a + dst.b * dst.a * (1.0f - a)) / outA;
    dst.a = outA;
}

void Canvas::fill(const Shape& shape, const Paint& paint) {
    // Bounds only choose which pixels are examined, with a margin of one. Bounds that are too
    // small can cut a shape off; ones that are too large only cost time.
    int x0 = std::max(0, static_cast<int>(std::floor(shape.minX)) - 1);
    int y0 = std::max(0, static_cast<int>(std::floor(shape.minY)) - 1);
    int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(shape.maxX)) + 1);
    int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(shape.maxY)) + 1);
    constexpr int kGrid = 4;
    constexpr float kFirstSample = 0.5f / kGrid;
    constexpr float kLastSample = (static_cast<float>(kGrid) - 0.5f) / kGrid;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x), py = static_cast<float>(y);
            int hits = 0;
            // The box runs from the first sample to the last, 0.125 to 0.875 of the pixel. It has
            // to match the positions used in the Edge case, because a definite answer stands for
            // all sixteen samples.
            switch (shape.inside.classify(
                {px + kFirstSample, py + kFirstSample, px + kLastSample, py + kLastSample})) {
                case Coverage::Outside:
                    break;
                case Coverage::Inside:
                    hits = kGrid * kGrid;
                    break;
                case Coverage::Edge:
                    for (int sy = 0; sy < kGrid; ++sy)
                        for (int sx = 0; sx < kGrid; ++sx)
                            if (shape.inside(px + (static_cast<float>(sx) + 0.5f) / kGrid,
                                             py + (static_cast<float>(sy) + 0.5f) / kGrid))
                                ++hits;
                    break;
            }
            if (hits == 0)
                continue;
            // The paint is asked once, at the pixel's centre; coverage then scales its alpha, so 8
            // hits of 16 halve it.
            blend(x, y, paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f),
                  static_cast<float>(hits) / (kGrid * kGrid));
        }
}

// Blends black over what is already there, so call it before filling the shape itself. The passes
// share one alpha and grow by 0, 1 and 2 pixels, so the middle gets all three and the rim fewer.
// With alpha 0.35 the middle reaches 1 - 0.883^3, about 0.31, on an empty canvas.
void Canvas::shadow(const Shape& shape, float dx, float dy, float alpha) {
    // Three offset passes at falling strength read as a soft edge without a real blur.
    for (int i = 0; i < 3; ++i) {
        float grow = static_cast<float>(i);
        Shape moved = shape;
        moved.minX += dx - grow;
        moved.maxX += dx + grow;
        moved.minY += dy - grow;
        moved.maxY += dy + grow;
        auto inside = [inner = shape.inside, dx, dy, grow](float x, float y) {
            return inner(x - dx, y - dy) || inner(x - dx - grow, y - dy) ||
                   inner(x - dx + grow, y - dy) || inner(x - dx, y - dy - grow) ||
                   inner(x - dx, y - dy + grow);
        };
        auto classify = [inner = shape.inside, dx, dy, grow](const SampleBox& b) {
            const SampleBox at = b.shifted(-dx, -dy);
            const float slack = static_cast<float>(kSlack);
            // The copy without growth is one of the five tested above, so being inside it is
            // enough. The others lie at most grow away, so a box widened by grow and still outside
            // misses them all.
            if (inner.classify(at.grown(slack)) == Coverage::Inside)
                return Coverage::Inside;
            if (inner.classify(at.grown(grow + slack)) == Coverage::Outside)
                return Coverage::Outside;
            return Coverage::Edge;
        };
        moved.inside = InsideTest(inside, classify);
        fill(moved, Rgba{0, 0, 0, alpha / 3.0f});
    }
}

// alpha multiplies each pixel's own alpha. Offsets may be negative or run past the canvas, as each
// target pixel is checked before it is touched.
void Canvas::blit(const eng::Image& image, int ox, int oy, float alpha) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            int tx = ox + x, ty = oy + y;
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_)
                continue;
            const std::uint8_t* p =
                &image.pixels[static_cast<std::size_t>((y * image.width + x) * 4)];
            blend(tx, ty, Rgba{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f}, alpha);
        }
}

void Canvas::drawScaled(const Canvas& other, float ox, float oy, float w, float h) {
    for (int y = std::max(0, static_cast<int>(oy)); y < std::min(height_, static_cast<int>(oy + h));
         ++y)
        for (int x = std::max(0, static_cast<int>(ox));
             x < std::min(width_, static_cast<int>(ox + w)); ++x) {
            // Maps the target pixel's centre into the source; subtracting 0.5 puts whole numbers
            // on source pixel centres. Stretching 4 pixels to 8 from ox = 0, x = 1 gives 1.5 / 8 *
            // 4 - 0.5 = 0.25, a quarter of the way from pixel 0 to pixel 1.
            float u =
                (static_cast<float>(x) + 0.5f - ox) / w * static_cast<float>(other.width_) - 0.5f;
            float v =
                (static_cast<float>(y) + 0.5f - oy) / h * static_cast<float>(other.height_) - 0.5f;
            int u0 = std::clamp(static_cast<int>(std::floor(u)), 0, other.width_ - 1);
            int v0 = std::clamp(static_cast<int>(std::floor(v)), 0, other.height_ - 1);
            int u1 = std::min(u0 + 1, other.width_ - 1), v1 = std::min(v0 + 1, other.height_ - 1);
            // At x = 0 the same stretch gives u = -0.25. Clamping the fraction to 0 repeats the
            // border pixel instead of extrapolating past it.
            float fu = std::clamp(u - static_cast<float>(u0), 0.0f, 1.0f);
            float fv = std::clamp(v - static_cast<float>(v0), 0.0f, 1.0f);
            Rgba top = mix(other.pixel(u0, v0), other.pixel(u1, v0), fu);
            Rgba bottom = mix(other.pixel(u0, v1), other.pixel(u1, v1), fu);
            Rgba c = mix(top, bottom, fv);
            blend(x, y, {c.r, c.g, c.b, 1.0f}, c.a);
        }
}

eng::Image Canvas::toImage() const {
    eng::Image image;
    image.width = width_;
    image.height = height_;
    image.pixels.resize(static_cast<std::size_t>(width_ * height_ * 4));
    // Rounds to the nearest byte, so 0.5 becomes 128; the clamp keeps values outside 0..1 from
    // wrapping in the cast.
    auto toByte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        image.pixels[i * 4 + 0] = toByte(pixels_[i].r);
        image.pixels[i * 4 + 1] = toByte(pixels_[i].g);
        image.pixels[i * 4 + 2] = toByte(pixels_[i].b);
        image.pixels[i * 4 + 3] = toByte(pixels_[i].a);
    }
    return image;
}

}  // namespace gen
