#include "Archers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "AtlasBuilder.h"

namespace gen {

void ArmatureContent::write(Output& out) const {
    AtlasBuilder atlasBuilder;
    for (const auto& [name, picture] : frames)
        atlasBuilder.add(name, picture);
    atlasBuilder.write(out, folder, atlas);
    out.text(folder + "/" + stem + ".ExportJson", desc.toJson(stem));
}

namespace fx {

// A point is inside if it, or one of eight points at distance `by` around it, lies in the source
// shape.
Shape grow(const Shape& s, float by) {
    Shape g = s;
    g.minX -= by;
    g.minY -= by;
    g.maxX += by;
    g.maxY += by;
    auto inside = [inner = s.inside, by](float x, float y) {
        if (inner(x, y))
            return true;
        for (int i = 0; i < 8; ++i) {
            float a = static_cast<float>(i) * std::numbers::pi_v<float> / 4.0f;
            if (inner(x + by * std::cos(a), y + by * std::sin(a)))
                return true;
        }
        return false;
    };
    g.inside = InsideTest(inside, grownCoverage(s.inside, by));
    return g;
}

Shape arc(Point c, float outer, float inner, float fromDegrees, float toDegrees) {
    float from = fromDegrees * std::numbers::pi_v<float> / 180.0f;
    float to = toDegrees * std::numbers::pi_v<float> / 180.0f;
    Shape s = ring(c, outer, inner);
    // Only the point test is replaced; the bounds stay those of the full ring, whatever the
    // angles.
    s.inside = [c, outer, inner, from, to](float x, float y) {
        float dx = x - c.x, dy = y - c.y;
        float d2 = dx * dx + dy * dy;
        if (d2 > outer * outer || d2 < inner * inner)
            return false;
        // atan2 gives -π to π, so for a band from 350 to 380 degrees a point at 10 degrees is
        // lifted to 370 and passes.
        float a = std::atan2(dy, dx);
        // Bring the angle into [from, from + 2π) before comparing.
        while (a < from)
            a += 2.0f * std::numbers::pi_v<float>;
        while (a >= from + 2.0f * std::numbers::pi_v<float>)
            a -= 2.0f * std::numbers::pi_v<float>;
        return a <= to;
    };
    return s;
}

Shape moved(Shape s, float dx, float dy) {
    Shape m;
    m.minX = s.minX + dx;
    m.maxX = s.maxX + dx;
    m.minY = s.minY + dy;
    m.maxY = s.maxY + dy;
    // Queries are shifted back by (-dx, -dy) into the source shape's coordinates.
    m.inside =
        InsideTest([inner = s.inside, dx, dy](float x, float y) { return inner(x - dx, y - dy); },
                   [inner = s.inside, dx, dy](const SampleBox& b) {
                       return inner.classify(b.shifted(-dx, -dy).grown(kBoxSlack));
                   });
    return m;
}

Shape scaled(Shape s, Point p, float sx, float sy) {
    Shape m;
    float x0 = p.x + (s.minX - p.x) * sx, x1 = p.x + (s.maxX - p.x) * sx;
    float y0 = p.y + (s.minY - p.y) * sy, y1 = p.y + (s.maxY - p.y) * sy;
    // A negative factor mirrors the shape and swaps its ends: with p.x = 10 and sx = -1, 12..16
    // becomes 8..4, reordered here to 4..8.
    m.minX = std::min(x0, x1);
    m.maxX = std::max(x0, x1);
    m.minY = std::min(y0, y1);
    m.maxY = std::max(y0, y1);
    m.inside = InsideTest(
        [inner = s.inside, p, sx, sy](float x, float y) {
            return inner(p.x + (x - p.x) / sx, p.y + (y - p.y) / sy);
        },
        [inner = s.inside, p, sx, sy](const SampleBox& b) {
            // A zero factor has no inverse to map the box through, so neither full nor empty
            // coverage can be claimed.
            if (sx == 0.0f || sy == 0.0f)
                return Coverage::Edge;
            const float ux0 = p.x + (b.x0 - p.x) / sx, ux1 = p.x + (b.x1 - p.x) / sx;
            const float uy0 = p.y + (b.y0 - p.y) / sy, uy1 = p.y + (b.y1 - p.y) / sy;
            return inner.classify(SampleBox{std::min(ux0, ux1), std::min(uy0, uy1),
                                            std::max(ux0, ux1), std::max(uy0, uy1)}
                                      .grown(kBoxSlack));
        });
    return m;
}

// The grown shape goes first, so the body covers all but a rim of `width`; translucent paint lets
// the edge colour show through.
void outlined(Canvas& c, const Shape& s, const Paint& paint, Rgba edge, float width) {
    if (width > 0)
        c.fill(grow(s, width), edge);
    c.fill(s, paint);
}

void glow(Canvas& c, Point centre, float radius, Rgba colour) {
    c.fill(circle(centre, radius), radialGradient(centre, radius, colour, colour.withAlpha(0.0f)));
}

// Needs at least one point; a single point gives a segment from that point to itself.
Shape strokes(const std::vector<Point>& points, float width) {
    Shape s = line(points[0], points[std::min<std::size_t>(1, points.size() - 1)], width);
    for (std::size_t i = 2; i < points.size(); ++i)
        s = unite(std::move(s), line(points[i - 1], points[i], width));
    return s;
}

}  // namespace fx

}  // namespace gen
