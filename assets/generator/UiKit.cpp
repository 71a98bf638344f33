#include "UiKit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "Shapes.h"

namespace gen::ui {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float radians(float degrees) {
    return degrees * kPi / 180.0f;
}

// Screen y grows downward, so a rising angle runs clockwise: 0 is right of the centre and 90 is
// below it. With c at (10, 10) and r 5, 90 degrees gives (10, 15).
Point onCircle(Point c, float r, float degrees) {
    return {c.x + r * std::cos(radians(degrees)), c.y + r * std::sin(radians(degrees))};
}

// An arrowhead at `at` on a circle of radius r around c, pointing clockwise.
Shape arcHead(Point c, float r, float degrees, float size) {
    float a = radians(degrees);
    Point p = onCircle(c, r, degrees);
    Point t{-std::sin(a), std::cos(a)};  // clockwise tangent
    Point n{std::cos(a), std::sin(a)};   // outward
    // The tip lies 1.1 sizes ahead along the tangent, and the two base corners lie one size to
    // either side of the circle. They also sit 0.15 sizes behind the anchor, so the head overlaps
    // the end of an arc that stops at the same angle and no seam opens between them.
    return polygon(
        {{p.x + t.x * size * 1.1f, p.y + t.y * size * 1.1f},
         {p.x + n.x * size - t.x * size * 0.15f, p.y + n.y * size - t.y * size * 0.15f},
         {p.x - n.x * size - t.x * size * 0.15f, p.y - n.y * size - t.y * size * 0.15f}});
}

}  // namespace

// The bounds are stored as given and not derived from the test, so the caller must make them
// enclose the part to be painted. The test itself may accept points beyond them, as a half-plane
// does, and then the bounds are what limits the shape.
Shape region(float minX, float minY, float maxX, float maxY,
             std::function<bool(float x, float y)> inside) {
    return {std::move(inside), minX, minY, maxX, maxY};
}

// The bounds move forward by the offset while the sample point moves back by it. With dx 5, a
// sample at x 15 asks the original shape about x 10.
Shape translate(Shape s, float dx, float dy) {
    Shape out = s;
    out.minX += dx;
    out.maxX += dx;
    out.minY += dy;
    out.maxY += dy;
    out.inside =
        InsideTest([inner = s.inside, dx, dy](float x, float y) { return inner(x - dx, y - dy); },
                   [inner = s.inside, dx, dy](const SampleBox& b) {
                       // The box is widened by kBoxSlack after the shift, so rounding in the
                       // subtraction cannot make a box that just touches an edge count as lying
                       // wholly on one side of it.
                       return inner.classify(b.shifted(-dx, -dy).grown(kBoxSlack));
                   });
    return out;
}

// Approximates a dilation: a point belongs to the result if it, or one of 24 probe points around
// it, lies in the original. One sample can therefore cost 25 calls of the inner test, and growing
// an already grown shape multiplies that to 625.
Shape grow(Shape s, float radius) {
    Shape out = s;
    out.minX -= radius;
    out.minY -= radius;
    out.maxX += radius;
    out.maxY += radius;
    // Probes on two circles, so thin parts of the shape are not missed by a wide outline.
    std::vector<Point> probes;
    // Sixteen probes at the full radius, 22.5 degrees apart. They set how far the outline reaches.
    for (int i = 0; i < 16; ++i) {
        float a = static_cast<float>(i) * kPi / 8.0f;
        probes.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    // Eight more at half the radius, starting at 22.5 degrees and 45 apart. With radius 8, a
    // sliver 4 pixels away can fall between the sample and the outer circle, and these probes
    // catch it there.
    for (int i = 0; i < 8; ++i) {
        float a = (static_cast<float>(i) + 0.5f) * kPi / 4.0f;
        probes.push_back({radius * 0.5f * std::cos(a), radius * 0.5f * std::sin(a)});
    }
    // The test is copied from s and not moved, because grownCoverage below still needs it. The
    // sample point is tried before the probes, which lets points in the interior leave after one
    // call.
    auto inside = [inner = s.inside, probes = std::move(probes)](float x, float y) {
        if (inner(x, y))
            return true;
        for (const Point& p : probes)
            if (inner(x + p.x, y + p.y))
                return true;
        return false;
    };
    // Pairs the point test with a box classifier for the same radius. The two describe one shape,
    // so a change to the probes' reach has to be matched in the radius passed here.
    out.inside = InsideTest(inside, grownCoverage(s.inside, radius));
    return out;
}

// Keeps the points whose distance lies between the two radii and whose angle falls within the
// span. The bounds cover the full outer circle even for a short arc. An arc across 0 needs an end
// above its start, such as 330 to 390; an end below the start makes the span negative and the
// shape empty.
Shape arc(Point c, float outer, float inner, float fromDeg, float toDeg) {
    float span = toDeg - fromDeg;
    return region(c.x - outer, c.y - outer, c.x + outer, c.y + outer, [=](float x, float y) {
        float dx = x - c.x, dy = y - c.y;
        float d2 = dx * dx + dy * dy;
        // Comparing squares avoids a square root. An inner radius of 0 leaves a pie slice, since
        // no squared distance is below 0.
        if (d2 > outer * outer || d2 < inner * inner)
            return false;
        float a = std::atan2(dy, dx) * 180.0f / kPi;
        // Measures the angle clockwise from the start and wraps it into 0 to 360. atan2 can give
        // -180, and fmod keeps the sign of its argument, so 720 is added first. For an arc from
        // -30 to 235, the span is 265: a point at 180 gives 930, wrapped to 210, and is in; one at
        // -90 gives 660, wrapped to 300, and is out.
        float t = std::fmod(a - fromDeg + 720.0f, 360.0f);
        return t <= span;
    });
}

// Half the shorter side as corner radius turns the short ends into semicircles: 292 by 50 gets
// radius 25. A square becomes a circle.
Shape capsule(float x, float y, float w, float h) {
    return roundedRect(x, y, w, h, std::min(w, h) * 0.5f);
}

// The edge colour fills the whole grown silhouette, not just a border, and the face then covers
// its middle. A translucent face would let the edge colour show through. A width of zero or less
// skips the outline.
void outlined(Canvas& c, const Shape& s, const Paint& face, Rgba edge, float width) {
    if (width > 0.0f)
        c.fill(grow(s, width), edge);
    c.fill(s, face);
}

void outlined(Canvas& c, const Shape& s, Rgba face, Rgba edge, float width) {
    outlined(c, s, solid(face), edge, width);
}

// Paints back to front: shadow, dark outline of the lip, lip, then the glossy face over both. The
// picture needs room below the body: a body ending at y 64 with depth 5 has its lip end at 69, the
// outline at 71.5 and the shifted shadow at 72.
void candy(Canvas& c, const Shape& body, Rgba base, float depth) {
    Shape lip = translate(body, 0, depth);
    c.shadow(lip, 0, 3, 0.32f);
    c.fill(grow(lip, 2.5f), darken(base, 0.62f));
    c.fill(lip, darken(base, 0.38f));
    glossy(c, body, base, 2.5f);
}

// The lip stays where candy puts it, so the button's lower edge does not jump between the two
// states. The face alone sinks, by 70 percent of the depth: at depth 5 it drops 3.5 pixels and
// leaves 1.5 of the lip showing. A shorter, fainter shadow brings the button closer to the ground.
void candyPressed(Canvas& c, const Shape& body, Rgba base, float depth) {
    float sink = depth * 0.7f;
    Shape lip = translate(body, 0, depth);
    c.shadow(lip, 0, 1, 0.25f);
    c.fill(grow(lip, 2.5f), darken(base, 0.62f));
    c.fill(lip, darken(base, 0.38f));
    glossy(c, translate(body, 0, sink), darken(base, 0.1f), 2.5f);
}

void panel(Canvas& c, float x, float y, float w, float h, float radius) {
    Shape outer = roundedRect(x, y, w, h, radius);
    c.shadow(outer, 0, 6, 0.45f);
    c.fill(grow(outer, 3.0f), kInk);
    c.fill(outer, linearGradient({0, y}, kRimTop, {0, y + h}, kRimBottom));
    float inset = 7.0f;
    // The body sits 7 pixels inside the rim, so w and h must exceed 14. Its corner radius shrinks
    // by 5 as well, from 24 to 19, to keep the rim's curve close to even around the corners.
    Shape body = roundedRect(x + inset, y + inset, w - 2 * inset, h - 2 * inset, radius - 5.0f);
    c.fill(grow(body, 1.5f), hex(0x0B1D45));
    c.fill(body, linearGradient({0, y + inset}, kPanelTop, {0, y + h - inset}, kPanelBottom));
    // A faint diagonal weave keeps large panels from looking flat.
    Shape weave = intersect(
        region(x, y, x + w, y + h,
               [](float px, float py) { return std::fmod(px + py + 4000.0f, 22.0f) < 2.0f; }),
        body);
    // The stripes run diagonally because the test depends on px + py alone: 2 pixels on in every
    // 22. Adding 4000 keeps the argument of fmod positive for coordinates left of or above the
    // origin. A sum of 92 gives 4092, an exact multiple of 22, and is on a stripe; 90 leaves 20
    // and is not. Clipping to the body keeps the weave off the rim.
    c.fill(weave, Rgba{1, 1, 1, 0.035f});
    // The sheen covers the top 32 percent of the body. Its gradient reaches alpha 0 exactly at
    // this cut, so the clipped lower edge is invisible.
    float cut = y + inset + (h - 2 * inset) * 0.32f;
    Shape sheen = intersect(body, rect(x, y, w, cut - y));
    c.fill(sheen, linearGradient({0, y + inset}, Rgba{1, 1, 1, 0.13f}, {0, cut}, Rgba{1, 1, 1, 0}));
    // Studs in the rim's corners.
    float k = radius * 0.55f + 2.0f;
    // The offset grows with the corner radius so the studs follow the curve: radius 24 puts them
    // 15.2 pixels in from both sides.
    for (Point p : {Point{x + k, y + k}, Point{x + w - k, y + k}, Point{x + k, y + h - k},
                    Point{x + w - k, y + h - k}}) {
        c.fill(circle(p, 4.5f), hex(0x0B1D45));
        c.fill(circle(p, 3.2f), radialGradient({p.x - 1, p.y - 1}, 3.5f, kWhite, kRimTop));
    }
}

void well(Canvas& c, float x, float y, float w, float h, float radius) {
    Shape s = roundedRect(x, y, w, h, radius);
    // Painted first and 1.5 pixels lower, so that a thin bright sliver stays visible beneath the
    // well. kWell is translucent, so the panel behind also tints the result.
    c.fill(translate(s, 0, 1.5f), Rgba{0.6f, 0.82f, 1.0f, 0.22f});  // lit lower edge
    c.fill(s, kWell);
    c.fill(intersect(s, rect(x, y, w, 3)), Rgba{0, 0, 0, 0.25f});  // shade under the top edge
}

Band ribbon(Canvas& c, float x, float y, float w, float h, Rgba base) {
    // Splits the height between the band and the tails' drop of 0.32 band heights: h 66 gives a
    // band of 50 and a drop of 16. The tail width is capped by the band height, which keeps the
    // tails of a wide, low ribbon from becoming long strips.
    float bandH = h / 1.32f;
    float tail = std::min(w * 0.14f, bandH * 0.95f);
    float left = x + tail, right = x + w - tail;
    float top = y, bottom = y + bandH;
    float drop = bandH * 0.32f;
    // Tails a shade darker and warmer than the band, as if in its shadow.
    Rgba tailColour = mix(base, hex(0xC0641A), 0.45f);
    Rgba edge = darken(base, 0.62f);
    float notch = tail * 0.45f;
    // The tail runs 8 pixels under the band so that the joint is hidden, and starts 2 pixels
    // inside x to leave room for its 2-pixel outline. The middle point, pushed inward by the
    // notch, cuts the swallowtail.
    Shape leftTail = polygon({{left + 8, top + drop},
                              {x + 2, top + drop},
                              {x + 2 + notch, top + drop + bandH * 0.5f},
                              {x + 2, bottom + drop},
                              {left + 8, bottom + drop}});
    Shape rightTail = polygon({{right - 8, top + drop},
                               {x + w - 2, top + drop},
                               {x + w - 2 - notch, top + drop + bandH * 0.5f},
                               {x + w - 2, bottom + drop},
                               {right - 8, bottom + drop}});
    // The tails go down before the folds and the band, which must overlap them.
    for (const Shape& t : {leftTail, rightTail}) {
        c.shadow(t, 0, 3, 0.25f);
        outlined(
            c, t,
            linearGradient({0, top}, tailColour, {0, bottom + drop}, darken(tailColour, 0.25f)),
            edge, 2.0f);
    }
    // The folds where the band turns under into its tails.
    c.fill(polygon({{left, bottom - 1}, {left + 9, bottom + drop}, {left + 9, bottom - 1}}),
           darken(base, 0.55f));
    // The mirror image of the left fold. Both start 1 pixel above the band's bottom, so the band
    // painted next covers their upper edge.
    c.fill(polygon({{right, bottom - 1}, {right - 9, bottom + drop}, {right - 9, bottom - 1}}),
           darken(base, 0.55f));
    Shape band = roundedRect(left, top + 2, right - left, bandH - 2, 6);
    c.shadow(band, 0, 3, 0.3f);
    glossy(c, band, base, 2.5f);
    // Stitching along the band's edges.
    for (float sx = left + 10; sx < right - 12; sx += 12) {
        c.fill(line({sx, top + 7}, {sx + 6, top + 7}, 1.4f), Rgba{1, 1, 1, 0.45f});
        c.fill(line({sx, bottom - 5}, {sx + 6, bottom - 5}, 1.4f), darken(base, 0.4f));
    }
    // The centre is that of the front band, not of the whole ribbon: with y 0 and h 66 it is y 26,
    // while the middle of the full height would be 33. A title placed at the latter would sit too
    // low.
    return {{(left + right) * 0.5f, top + 2 + (bandH - 2) * 0.5f}, right - left};
}

// The glow fades to the same colour at alpha 0, so its hue holds out to the rim. The star starts
// at -90 degrees, which points its first ray up.
void twinkle(Canvas& c, Point p, float size, Rgba colour) {
    c.fill(circle(p, size * 0.9f),
           radialGradient(p, size * 0.9f, colour.withAlpha(0.45f), colour.withAlpha(0.0f)));
    c.fill(star(p, size, size * 0.22f, 4, -90.0f), colour);
}

// The outline is a tenth of the text size but at least 2.5 pixels, a floor that applies up to size
// 25. It uses the same darkening of the base as the outline in candy, so the letters match their
// button's edge.
TextStyle buttonText(Rgba base, float size) {
    TextStyle s;
    s.size = size;
    s.top = kWhite;
    s.bottom = mix(kWhite, lighten(base, 0.35f), 0.35f);
    s.outline = darken(base, 0.62f);
    s.outlineWidth = std::max(2.5f, size / 10.0f);
    s.shadowAlpha = 0.3f;
    return s;
}

TextStyle panelText(float size) {
    TextStyle s;
    s.size = size;
    s.top = kWhite;
    s.bottom = hex(0xCFE7FF);
    s.outline = hex(0x081430);
    s.outlineWidth = std::max(2.5f, size / 10.0f);
    return s;
}

TextStyle titleText(float size) {
    TextStyle s;
    s.size = size;
    s.top = kWhite;
    s.bottom = hex(0xFFF0BE);
    s.outline = hex(0x6B3A00);
    s.outlineWidth = std::max(3.0f, size / 9.0f);
    return s;
}

// The reverse of the other styles: dark letters with a thin pale halo and no shadow, for light
// backgrounds. The halo stays 1.5 pixels at any size.
TextStyle darkText(float size) {
    TextStyle s;
    s.size = size;
    s.top = hex(0x1B2D5A);
    s.bottom = hex(0x0E1A36);
    s.outline = hex(0xFFFFFF, 0.85f);
    s.outlineWidth = 1.5f;
    s.shadowAlpha = 0.0f;
    return s;
}

// Growing the triangle rounds its corners, and the outline then grows it again. At s 100 the half
// height is 36 + 7 + 7 = 50, so the finished icon is as tall as its size.
void iconPlay(Canvas& c, Point p, float s, Rgba face) {
    float r = s * 0.07f;
    Shape tri = polygon({{p.x - s * 0.3f, p.y - s * 0.36f},
                         {p.x + s * 0.38f, p.y},
                         {p.x - s * 0.3f, p.y + s * 0.36f}});
    outlined(c, grow(tri, r), face, kInk, s * 0.07f);
}

// The gap between the bars is 0.2 s, and the two outlines take 0.07 s each from it. At s 50 that
// leaves 3 of 10 pixels clear, so thicker bars or outlines would soon close it.
void iconPause(Canvas& c, Point p, float s, Rgba face) {
    Shape bars =
        unite(roundedRect(p.x - s * 0.32f, p.y - s * 0.38f, s * 0.22f, s * 0.76f, s * 0.06f),
              roundedRect(p.x + s * 0.1f, p.y - s * 0.38f, s * 0.22f, s * 0.76f, s * 0.06f));
    outlined(c, bars, face, kInk, s * 0.07f);
}

void iconHome(Canvas& c, Point p, float s, Rgba face) {
    Shape roof = grow(polygon({{p.x, p.y - s * 0.4f},
                               {p.x + s * 0.42f, p.y - s * 0.02f},
                               {p.x - s * 0.42f, p.y - s * 0.02f}}),
                      s * 0.05f);
    Shape chimney = rect(p.x + s * 0.18f, p.y - s * 0.38f, s * 0.11f, s * 0.2f);
    Shape body = roundedRect(p.x - s * 0.3f, p.y - s * 0.1f, s * 0.6f, s * 0.5f, s * 0.05f);
    Shape door = roundedRect(p.x - s * 0.09f, p.y + s * 0.12f, s * 0.18f, s * 0.3f, s * 0.05f);
    // The door is cut out before outlining, so ink creeps in from its sides and a slit of 0.04 s
    // remains open. The door reaches slightly below the body, which keeps the cut open at the
    // bottom.
    Shape house = subtract(unite(unite(roof, chimney), body), door);
    outlined(c, house, face, kInk, s * 0.07f);
}

// The arc covers 265 degrees and the head sits at its end angle. Joining them before outlining
// gives one continuous edge with no line across the join.
void iconReplay(Canvas& c, Point p, float s, Rgba face) {
    float r = s * 0.3f, w = s * 0.13f;
    Shape ringPart = arc(p, r + w * 0.5f, r - w * 0.5f, -30.0f, 235.0f);
    Shape head = arcHead(p, r, 235.0f, s * 0.17f);
    outlined(c, unite(ringPart, head), face, kInk, s * 0.07f);
}

// Two arcs of 140 degrees, half a turn apart, each with a head at its end. The heads point into
// the 40-degree gaps, so longer arcs would run them into the next tail.
void iconRefresh(Canvas& c, Point p, float s, Rgba face) {
    float r = s * 0.3f, w = s * 0.12f;
    Shape a =
        unite(arc(p, r + w * 0.5f, r - w * 0.5f, 10.0f, 150.0f), arcHead(p, r, 150.0f, s * 0.15f));
    Shape b =
        unite(arc(p, r + w * 0.5f, r - w * 0.5f, 190.0f, 330.0f), arcHead(p, r, 330.0f, s * 0.15f));
    outlined(c, unite(a, b), face, kInk, s * 0.07f);
}

void iconCross(Canvas& c, Point p, float s, Rgba face) {
    float d = s * 0.28f;
    Shape x = unite(line({p.x - d, p.y - d}, {p.x + d, p.y + d}, s * 0.2f),
                    line({p.x + d, p.y - d}, {p.x - d, p.y + d}, s * 0.2f));
    outlined(c, x, face, kInk, s * 0.07f);
}

void iconSpeaker(Canvas& c, Point p, float s, bool on) {
    Shape body =
        unite(roundedRect(p.x - s * 0.42f, p.y - s * 0.14f, s * 0.2f, s * 0.28f, s * 0.04f),
              polygon({{p.x - s * 0.26f, p.y - s * 0.14f},
                       {p.x - s * 0.02f, p.y - s * 0.36f},
                       {p.x - s * 0.02f, p.y + s * 0.36f},
                       {p.x - s * 0.26f, p.y + s * 0.14f}}));
    // The waves join the body and share its outline. The space between the two waves is 0.09 s,
    // less than two outline widths, so it fills with ink. When off, the body turns grey and a red
    // cross is painted in the waves' place as a separate shape.
    if (on) {
        Point o{p.x - s * 0.04f, p.y};
        body = unite(body, arc(o, s * 0.25f, s * 0.17f, -50.0f, 50.0f));
        body = unite(body, arc(o, s * 0.42f, s * 0.34f, -50.0f, 50.0f));
        outlined(c, body, kWhite, kInk, s * 0.07f);
    } else {
        outlined(c, body, hex(0xDDE6F2), kInk, s * 0.07f);
        float d = s * 0.12f;
        Point m{p.x + s * 0.24f, p.y};
        Shape x = unite(line({m.x - d, m.y - d}, {m.x + d, m.y + d}, s * 0.1f),
                        line({m.x + d, m.y - d}, {m.x - d, m.y + d}, s * 0.1f));
        outlined(c, x, hex(0xFF5A5A), kInk, s * 0.06f);
    }
}

// The bars differ in top and height but share a bottom edge at 0.34 s below the centre: -0.18 +
// 0.52 and -0.36 + 0.7 both give it. Change a top and its height together.
void iconStats(Canvas& c, Point p, float s) {
    Shape bars =
        unite(unite(roundedRect(p.x - s * 0.36f, p.y, s * 0.18f, s * 0.34f, s * 0.04f),
                    roundedRect(p.x - s * 0.09f, p.y - s * 0.18f, s * 0.18f, s * 0.52f, s * 0.04f)),
              roundedRect(p.x + s * 0.18f, p.y - s * 0.36f, s * 0.18f, s * 0.7f, s * 0.04f));
    outlined(c, bars, kWhite, kInk, s * 0.07f);
}

void iconQuestion(Canvas& c, Point p, float s) {
    TextStyle style = panelText(s * 0.95f);
    // Replaces the outline from panelText, whose 2.5-pixel floor would be too heavy on a small
    // icon: at s 24 this gives 1.68 pixels.
    style.outline = kInk;
    style.outlineWidth = s * 0.07f;
    drawText(c, "?", p, s, style);
}

void iconBag(Canvas& c, Point p, float s) {
    // The half ring's ends lie 0.02 s below the body's top edge, so the handle and the body join
    // without a gap.
    Shape handle = arc({p.x, p.y - s * 0.14f}, s * 0.2f, s * 0.12f, 180.0f, 360.0f);
    Shape body = roundedRect(p.x - s * 0.34f, p.y - s * 0.16f, s * 0.68f, s * 0.54f, s * 0.08f);
    outlined(c, unite(handle, body), kWhite, kInk, s * 0.07f);
    c.fill(star({p.x, p.y + s * 0.1f}, s * 0.16f, s * 0.07f, 5), kGold);
}

// The blue ring is painted over the white face and stays within its radius, which leaves the ink
// outline visible. The hub comes last to cover the point where the hands meet.
void iconClock(Canvas& c, Point p, float s) {
    outlined(c, circle(p, s * 0.42f), kWhite, kInk, s * 0.08f);
    c.fill(ring(p, s * 0.42f, s * 0.34f), hex(0x3C7BD6));
    c.fill(line(p, {p.x, p.y - s * 0.24f}, s * 0.08f), kInk);
    c.fill(line(p, {p.x + s * 0.17f, p.y + s * 0.06f}, s * 0.08f), kInk);
    c.fill(circle(p, s * 0.06f), kRed);
}

void iconCrown(Canvas& c, Point p, float s) {
    Shape crown = polygon({{p.x - s * 0.42f, p.y + s * 0.28f},
                           {p.x - s * 0.46f, p.y - s * 0.22f},
                           {p.x - s * 0.18f, p.y + s * 0.02f},
                           {p.x, p.y - s * 0.34f},
                           {p.x + s * 0.18f, p.y + s * 0.02f},
                           {p.x + s * 0.46f, p.y - s * 0.22f},
                           {p.x + s * 0.42f, p.y + s * 0.28f}});
    glossy(c, crown, kGold, s * 0.06f);
    for (Point q : {Point{p.x - s * 0.46f, p.y - s * 0.26f}, Point{p.x, p.y - s * 0.38f},
                    Point{p.x + s * 0.46f, p.y - s * 0.26f}})
        outlined(c, circle(q, s * 0.07f), kGold, darken(kGold, 0.55f), s * 0.04f);
    c.fill(circle({p.x, p.y + s * 0.12f}, s * 0.07f), kRed);
}

void iconBolt(Canvas& c, Point p, float s) {
    Shape bolt = polygon({{p.x + s * 0.1f, p.y - s * 0.46f},
                          {p.x - s * 0.3f, p.y + s * 0.06f},
                          {p.x - s * 0.02f, p.y + s * 0.06f},
                          {p.x - s * 0.12f, p.y + s * 0.46f},
                          {p.x + s * 0.3f, p.y - s * 0.08f},
                          {p.x + s * 0.02f, p.y - s * 0.08f}});
    glossy(c, bolt, hex(0xFFE14D), s * 0.06f);
}

void iconBowArrow(Canvas& c, Point p, float s) {
    Point centre{p.x - s * 0.3f, p.y};
    float r = s * 0.52f;
    // The string ends are taken from the same circle as the limb, at 62 degrees either way, and
    // the limb runs 2 degrees further. At s 100 the ends lie 5.6 pixels left of the icon's centre
    // and the nock 36 left, which gives the string its drawn bend.
    Point topEnd = onCircle(centre, r, -62.0f);
    Point bottomEnd = onCircle(centre, r, 62.0f);
    Point nock{p.x - s * 0.36f, p.y};
    // String, drawn back to the nock.
    c.fill(line(topEnd, nock, s * 0.035f), hex(0xF4ECD8));
    c.fill(line(bottomEnd, nock, s * 0.035f), hex(0xF4ECD8));
    Shape limb = unite(arc(centre, r + s * 0.05f, r - s * 0.05f, -64.0f, 64.0f),
                       unite(circle(topEnd, s * 0.05f), circle(bottomEnd, s * 0.05f)));
    glossy(c, limb, hex(0xB8763A), s * 0.04f);
    c.fill(roundedRect(centre.x + r - s * 0.07f, p.y - s * 0.1f, s * 0.12f, s * 0.2f, s * 0.03f),
           hex(0x5A3416));
    // The arrow.
    Point tip{p.x + s * 0.48f, p.y};
    // The shaft stops 0.1 s before the tip and the head is 0.18 s long, so the head hides the
    // shaft's end.
    outlined(c, line(nock, {tip.x - s * 0.1f, p.y}, s * 0.06f), hex(0xF1E3C6), kInk, s * 0.03f);
    Shape head =
        polygon({tip, {tip.x - s * 0.18f, p.y - s * 0.1f}, {tip.x - s * 0.18f, p.y + s * 0.1f}});
    outlined(c, head, hex(0xDDE5EE), kInk, s * 0.035f);
    // Each feather's base is 0.07 s wide, the same as the step, so the second starts where the
    // first ends. The lower halves are darker, as if in shade.
    for (float k : {0.0f, 0.07f}) {
        Shape feather = polygon({{nock.x + s * k, p.y},
                                 {nock.x + s * (k + 0.06f), p.y - s * 0.1f},
                                 {nock.x + s * (k + 0.13f), p.y - s * 0.1f},
                                 {nock.x + s * (k + 0.07f), p.y}});
        c.fill(feather, kRed);
        Shape lower = polygon({{nock.x + s * k, p.y},
                               {nock.x + s * (k + 0.06f), p.y + s * 0.1f},
                               {nock.x + s * (k + 0.13f), p.y + s * 0.1f},
                               {nock.x + s * (k + 0.07f), p.y}});
        c.fill(lower, darken(kRed, 0.2f));
    }
}

void iconHeartPlus(Canvas& c, Point p, float s) {
    glossy(c, heart(p, s), kHeartRed, s * 0.05f);
    Shape plus =
        unite(roundedRect(p.x - s * 0.07f, p.y - s * 0.2f, s * 0.14f, s * 0.4f, s * 0.03f),
              roundedRect(p.x - s * 0.2f, p.y - s * 0.07f, s * 0.4f, s * 0.14f, s * 0.03f));
    outlined(c, translate(plus, 0, -s * 0.02f), kWhite, darken(kHeartRed, 0.55f), s * 0.035f);
}

// Works in units of the shield: u runs from -1 to 1 across and v from 0 to 1 down, so the outline
// keeps its proportions at any size.
Shape shieldShape(Point p, float s) {
    float hw = s * 0.4f, top = p.y - s * 0.46f, h = s * 0.92f;
    return region(p.x - hw, top, p.x + hw, top + h, [=](float x, float y) {
        float u = (x - p.x) / hw;
        float v = (y - top) / h;
        if (v < 0.0f || v > 1.0f)
            return false;
        // The top edge rises toward the corners, the sides run straight, then curve to a point.
        if (v < 0.08f * (1.0f - u * u))
            return false;
        // Below v 0.42 the half width falls from 1 to 0 at the point. At v 0.71 the ratio is 0.5,
        // its power about 0.31, and the half width about 0.83. The max keeps rounding near the
        // point from sending a negative number to sqrt.
        float half = v < 0.42f
                         ? 1.0f
                         : std::sqrt(std::max(0.0f, 1.0f - std::pow((v - 0.42f) / 0.58f, 1.7f)));
        return std::fabs(u) <= half;
    });
}

void iconShield(Canvas& c, Point p, float s) {
    glossy(c, shieldShape(p, s), kShieldBlue, s * 0.05f);
    // Subtracting a smaller shield with the same centre leaves an inner band that follows the
    // outline.
    Shape inner = subtract(shieldShape({p.x, p.y + s * 0.02f}, s * 0.72f),
                           shieldShape({p.x, p.y + s * 0.02f}, s * 0.6f));
    c.fill(inner, Rgba{1, 1, 1, 0.7f});
    outlined(c, star({p.x, p.y - s * 0.02f}, s * 0.17f, s * 0.075f, 5), kGold, darken(kGold, 0.55f),
             s * 0.025f);
}

void giftBox(Canvas& c, Point p, float s, Rgba box) {
    Shape body = roundedRect(p.x - s * 0.36f, p.y - s * 0.06f, s * 0.72f, s * 0.46f, s * 0.04f);
    Shape lid = roundedRect(p.x - s * 0.42f, p.y - s * 0.22f, s * 0.84f, s * 0.18f, s * 0.04f);
    c.shadow(body, 0, s * 0.04f, 0.3f);
    glossy(c, body, box, s * 0.04f);
    // The strip starts exactly where the lid ends, at 0.04 s above the centre, and reads as the
    // lid's shadow. The ribbon below is painted after the lid and runs from its top to the bottom
    // of the body, so it crosses both without a break.
    c.fill(rect(p.x - s * 0.36f, p.y - s * 0.04f, s * 0.72f, s * 0.05f), Rgba{0, 0, 0, 0.2f});
    glossy(c, lid, lighten(box, 0.08f), s * 0.04f);
    c.fill(rect(p.x - s * 0.08f, p.y - s * 0.22f, s * 0.16f, s * 0.62f), kGold);
    c.fill(rect(p.x - s * 0.08f, p.y - s * 0.22f, s * 0.05f, s * 0.62f), Rgba{1, 1, 1, 0.35f});
    // The bow on top: two loops and a knot.
    for (float side : {-1.0f, 1.0f}) {
        Shape loop =
            rotate(ellipse({p.x + side * s * 0.15f, p.y - s * 0.3f}, s * 0.15f, s * 0.085f),
                   {p.x + side * s * 0.15f, p.y - s * 0.3f}, side * -25.0f);
        Shape hole = rotate(ellipse({p.x + side * s * 0.15f, p.y - s * 0.3f}, s * 0.07f, s * 0.03f),
                            {p.x + side * s * 0.15f, p.y - s * 0.3f}, side * -25.0f);
        glossy(c, subtract(loop, hole), kGold, s * 0.03f);
    }
    glossy(c, circle({p.x, p.y - s * 0.25f}, s * 0.07f), kGold, s * 0.03f);
}

void medal(Canvas& c, Point p, float r, Rgba base) {
    c.shadow(circle(p, r), 0, 2, 0.3f);
    glossy(c, circle(p, r), base, 1.8f);
    c.fill(ring(p, r * 0.78f, r * 0.68f), Rgba{1, 1, 1, 0.45f});
}

}  // namespace gen::ui
