/*
 * Builds shapes as a point test plus a bounding box, and paints them with a glossy finish.
 * glossy() fills three layers whose order matters: a dark grown outline, the shaded body over it,
 * then a pale highlight. Its derived shapes pair the point test with one that classifies whole
 * boxes, and the two must agree.
 */
#include "Shapes.h"

#include <cmath>
#include <numbers>

namespace gen {

Shape heart(Point c, float size) {
    // Two lobes and a point, from the classic implicit curve (x² + y² − 1)³ − x²y³ ≤ 0.
    float s = size / 2.6f;
    return {[=](float x, float y) {
                // Canvas y grows downwards, so v is negated to put the lobes on top. The tip, at v
                // = -1, lands 1.15 s below c.y, inside the box's half-height of 1.3 s.
                float u = (x - c.x) / s;
                float v = -(y - c.y) / s + 0.15f;
                float a = u * u + v * v - 1.0f;
                return a * a * a - u * u * v * v * v <= 0.0f;
            },
            c.x - size * 0.5f, c.y - size * 0.5f, c.x + size * 0.5f, c.y + size * 0.5f};
}

Shape star(Point c, float outer, float inner, int points, float rotationDegrees) {
    std::vector<Point> pts;
    // Even steps are tips and odd ones notches, 180 / points degrees apart: four points give a
    // vertex every 45 degrees.
    for (int i = 0; i < points * 2; ++i) {
        float r = (i % 2 == 0) ? outer : inner;
        float a = (rotationDegrees + 180.0f * static_cast<float>(i) / static_cast<float>(points)) *
                  std::numbers::pi_v<float> / 180.0f;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return polygon(std::move(pts));
}

Shape diamond(Point c, float rx, float ry) {
    return polygon({{c.x, c.y - ry}, {c.x + rx, c.y}, {c.x, c.y + ry}, {c.x - rx, c.y}});
}

void glossy(Canvas& canvas, const Shape& shape, Rgba base, float outline) {
    Rgba edge = darken(base, 0.55f);
    // Outline: the shape grown by sampling around it.
    Shape grown = shape;
    // The box must grow with the shape, as the outline lies outside the old bounds.
    grown.minX -= outline;
    grown.minY -= outline;
    grown.maxX += outline;
    grown.maxY += outline;
    grown.inside = InsideTest(
        [inner = shape.inside, outline](float x, float y) {
            for (int i = 0; i < 8; ++i) {
                float a = static_cast<float>(i) * std::numbers::pi_v<float> / 4.0f;
                if (inner(x + outline * std::cos(a), y + outline * std::sin(a)))
                    return true;
            }
            return inner(x, y);
        },
        grownCoverage(shape.inside, outline));
    canvas.fill(grown, edge);
    float top = shape.minY, bottom = shape.maxY;
    canvas.fill(shape,
                linearGradient({0, top}, lighten(base, 0.25f), {0, bottom}, darken(base, 0.2f)));
    // Highlight: the upper part of the shape, faded.
    Shape highlight = shape;
    // For a shape from y = 2 to 38 the highlight ends at 18.2, where its gradient reaches zero
    // alpha and leaves no visible edge.
    float cut = top + (bottom - top) * 0.45f;
    highlight.inside = InsideTest(
        [inner = shape.inside, cut](float x, float y) { return y < cut && inner(x, y + 3.0f); },
        [inner = shape.inside, cut](const SampleBox& b) {
            // The box version of y < cut: wholly past the cut is outside, wholly before it inside,
            // and a box across it is an edge. The shift of 3 must match the point test.
            const Coverage below = b.y0 >= cut  ? Coverage::Outside
                                   : b.y1 < cut ? Coverage::Inside
                                                : Coverage::Edge;
            return intersectionOf(below, inner.classify(b.shifted(0, 3.0f).grown(kBoxSlack)));
        });
    canvas.fill(highlight,
                linearGradient({0, top}, Rgba{1, 1, 1, 0.45f}, {0, cut}, Rgba{1, 1, 1, 0.0f}));
}

}  // namespace gen
