// The five archer skins seen from above, facing +x. Each skin differs in outline as well as in
// colour (hood, round helmet with shoulder plates, wide-brimmed hat, headband tails, crown), so
// rivals tell apart at a glance when they are small and turning. Colours follow the shop's
// front-view drawings of the same skins.
#include <cmath>
#include <numbers>

#include "Archers.h"
#include "Shapes.h"

namespace gen::archer {

namespace {

using fx::kInk;

struct Look {
    Rgba tunic;   // torso and sleeves
    Rgba dark;    // hood, cape, wrap
    Rgba trim;    // collars, bands, edges
    Rgba accent;  // feathers, plumes, jewels
    Rgba hand;    // hands or gloves
};

const Rgba kSkinTone = rgb(0xFFD9B5);
const Rgba kBoots = rgb(0x5D4037);
const Rgba kWood = rgb(0xB8763A);
const Rgba kSteel = rgb(0xC5D3E0);
const Rgba kGold = rgb(0xFFCC33);

Look lookOf(int skin) {
    switch (skin) {
        case 2:  // frost knight
            return {rgb(0x5EC8F2), rgb(0x2B6FB5), rgb(0xFFFFFF), rgb(0x3E9BE0), kSteel};
        case 3:  // ember mage
            return {rgb(0xE8503A), rgb(0x9E2A1E), rgb(0xFFC53D), rgb(0xFF7A1F), kSkinTone};
        case 4:  // shadow ninja
            return {rgb(0x7B4FD0), rgb(0x3A2466), rgb(0xB9A2F0), rgb(0xE9E1FF), rgb(0x4F3294)};
        case 5:  // golden royal
            return {rgb(0xF2B630), rgb(0xC0392B), rgb(0xFFF8E7), rgb(0x42A5F5), kSkinTone};
        default:  // forest ranger
            return {rgb(0x3FAE49), rgb(0x2E7D32), rgb(0xC9E86B), rgb(0xEE4B4B), kSkinTone};
    }
}

constexpr float kPi = std::numbers::pi_v<float>;

Point polar(Point c, float r, float degrees) {
    float a = degrees * kPi / 180.0f;
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

// Where a pose puts the hands and feet (pixels of the 90 x 90 picture).
struct Limbs {
    Point leftHand, rightHand;  // left is toward -y on screen when facing +x
    Point leftFoot, rightFoot;
    bool feet = true;
    bool rightHandOverHead = false;  // the drawing hand at the chin
    bool hurt = false;
};

Limbs limbsOf(Pose pose) {
    // Feet: standing, or a step with one foot forward and the other behind.
    const Point standL{55, 36}, standR{55, 54};
    const Point fwdL{62, 37}, backR{26, 54}, backL{26, 36}, fwdR{62, 53};
    switch (pose) {
        case Pose::RunLeft:
            return {{38, 16}, {62, 66}, fwdL, backR};
        case Pose::RunRight:
            return {{62, 17}, {34, 68}, backL, fwdR};
        case Pose::Shoot:
            return {{75, 44}, {52, 48}, {56, 36}, {34, 55}, true, true};
        case Pose::Hold:
            return {{60, 32}, {56, 70}, standL, standR};
        case Pose::HoldLeft:
            return {{52, 24}, {56, 71}, fwdL, backR};
        case Pose::HoldRight:
            return {{64, 34}, {54, 69}, backL, fwdR};
        case Pose::Ready:
            return {{64, 56}, {44, 59}, standL, standR};
        case Pose::ReadyLeft:
            return {{65, 56}, {45, 59}, fwdL, backR};
        case Pose::ReadyRight:
            return {{63, 56}, {43, 59}, backL, fwdR};
        case Pose::Thrust:
            return {{82, 56}, {62, 58}, {64, 37}, {30, 55}};
        case Pose::Hit:
            return {{30, 16}, {30, 74}, {52, 36}, {52, 54}, true, false, true};
        default:
            return {{57, 16}, {55, 66}, standL, standR};
    }
}

constexpr Point kLeftShoulder{41, 29};
constexpr Point kRightShoulder{41, 61};
constexpr Point kHead{47, 45};
constexpr float kHeadRadius = 12.5f;

void eyes(Canvas& c, Point a, Point b, bool hurt) {
    for (Point e : {a, b}) {
        if (hurt) {
            c.fill(line({e.x - 2.2f, e.y - 2.2f}, {e.x + 2.2f, e.y + 2.2f}, 1.4f), kInk);
            c.fill(line({e.x - 2.2f, e.y + 2.2f}, {e.x + 2.2f, e.y - 2.2f}, 1.4f), kInk);
        } else {
            c.fill(ellipse(e, 1.7f, 2.1f), kInk);
            c.fill(circle({e.x + 0.5f, e.y - 0.7f}, 0.6f), rgb(0xFFFFFF));
        }
    }
}

// Headgear seen from above, around a head at `h` facing +x.
void headFromAbove(Canvas& c, int skin, const Look& look, Point h, bool hurt) {
    float r = kHeadRadius;
    switch (skin) {
        case 2: {  // a round steel helmet with a plume ridge and a visor slit
            Rgba steel = mix(kSteel, look.accent, 0.3f);
            glossy(c, circle(h, r + 1.5f), steel, 2.0f);
            c.fill(ring(h, r + 1.5f, r - 1.0f), darken(steel, 0.25f).withAlpha(0.6f));
            glossy(c, fx::strokes({{h.x - r - 3, h.y}, {h.x + 6, h.y}}, 5.5f), look.accent, 1.5f);
            c.fill(fx::arc(h, r, r - 3.0f, -50, 50), kInk);
            for (float a : {-130.0f, 130.0f, 180.0f})
                c.fill(circle(polar(h, r - 1.5f, a), 1.2f), rgb(0x607D8B));
            break;
        }
        case 3: {  // a wide-brimmed pointed hat; the tip flops backward
            glossy(c, circle(h, r + 6.0f), look.dark, 2.0f);
            c.fill(ring(h, r + 1.0f, r - 1.5f), look.trim);
            glossy(c, circle({h.x - 2, h.y}, r - 2.0f), rgb(0xC63A28), 1.2f);
            glossy(c, circle({h.x - 5, h.y + 0.5f}, r - 6.0f), lighten(rgb(0xC63A28), 0.15f), 1.0f);
            glossy(c,
                   fx::strokes({{h.x - 6, h.y + 1}, {h.x - 14, h.y + 4}, {h.x - 19, h.y + 1}}, 4),
                   rgb(0xC63A28), 1.0f);
            c.fill(star({h.x - 19, h.y + 1}, 4, 1.8f, 5), look.trim);
            c.fill(star(polar(h, r + 3.5f, -40), 3.0f, 1.3f, 5), look.trim);
            c.fill(star(polar(h, r + 3.5f, 55), 2.4f, 1.0f, 5), look.trim);
            break;
        }
        case 4: {  // a dark wrap, a pale headband knotted at the back, eyes through a slit
            glossy(c, circle(h, r + 0.5f), look.dark, 2.0f);
            c.fill(ring(h, r + 0.5f, r - 2.5f), look.trim);
            glossy(c, circle({h.x - r - 1, h.y}, 3.8f), look.trim, 1.2f);
            c.fill(roundedRect(h.x + 5, h.y - 7, 6, 14, 3), kSkinTone);
            for (float dy : {-3.5f, 3.5f}) {
                if (hurt) {
                    eyes(c, {h.x + 8, h.y + dy}, {h.x + 8, h.y + dy}, true);
                } else {
                    c.fill(ellipse({h.x + 8, h.y + dy}, 1.6f, 2.4f), rgb(0xFFFFFF));
                    c.fill(circle({h.x + 8.6f, h.y + dy}, 1.0f), kInk);
                }
            }
            break;
        }
        case 5: {  // golden hair under a jewelled crown
            glossy(c, circle(h, r + 0.5f), rgb(0xA0522D), 2.0f);
            c.fill(intersect(circle(h, r - 0.5f), rect(h.x + 7, h.y - r, r, 2 * r)), kSkinTone);
            eyes(c, {h.x + 9.5f, h.y - 3.5f}, {h.x + 9.5f, h.y + 3.5f}, hurt);
            for (int i = 0; i < 8; ++i) {
                float a = 22.5f + 45.0f * static_cast<float>(i);
                Point tip = polar(h, r + 5.0f, a);
                Point l = polar(h, r - 2.0f, a - 16), rr = polar(h, r - 2.0f, a + 16);
                c.fill(fx::grow(polygon({tip, l, rr}), 1.0f), darken(kGold, 0.55f));
                c.fill(polygon({tip, l, rr}), kGold);
            }
            glossy(c, ring(h, r - 1.0f, r - 5.0f), kGold, 1.2f);
            for (int i = 0; i < 4; ++i)
                glossy(c, diamond(polar(h, r - 3.0f, 45.0f + 90.0f * static_cast<float>(i)), 2, 2),
                       i % 2 ? rgb(0xE53935) : look.accent, 0.6f);
            break;
        }
        default: {  // a hood with its point hanging behind and the face peeking out in front
            Shape hood =
                unite(circle(h, r + 1.5f),
                      polygon({{h.x - 6, h.y - r}, {h.x - r - 12, h.y + 1}, {h.x - 6, h.y + r}}));
            glossy(c, hood, look.dark, 2.0f);
            c.fill(ellipse({h.x + 8, h.y}, 5.0f, 8.5f), kSkinTone);
            c.fill(fx::arc({h.x + 7, h.y}, 9.5f, 7.5f, -80, 80), look.trim.withAlpha(0.8f));
            eyes(c, {h.x + 9.5f, h.y - 3.5f}, {h.x + 9.5f, h.y + 3.5f}, hurt);
            break;
        }
    }
}

// What a skin carries on its back or shoulders, drawn over the torso.
void backGear(Canvas& c, int skin, const Look& look) {
    switch (skin) {
        case 1: {  // a quiver across the back, feathers out by the left shoulder
            Shape quiver = rotate(roundedRect(22, 33, 24, 9, 4), {34, 37.5f}, 62);
            glossy(c, quiver, rgb(0x7A4A22), 1.5f);
            for (int i = 0; i < 3; ++i) {
                Point p{26.5f + 3.0f * static_cast<float>(i), 23.5f + 1.2f * static_cast<float>(i)};
                c.fill(fx::grow(diamond(p, 2.2f, 3.6f), 0.8f), kInk);
                c.fill(diamond(p, 2.2f, 3.6f), i == 1 ? rgb(0xFFFFFF) : look.accent);
            }
            break;
        }
        case 4: {  // a sword hilt over the shoulder
            glossy(c, fx::strokes({{22, 62}, {36, 30}}, 5.0f), rgb(0x37474F), 1.2f);
            glossy(c, fx::strokes({{34, 34}, {39, 23}}, 4.0f), look.trim, 1.0f);
            c.fill(fx::grow(line({29, 36}, {39, 40}, 3.0f), 1.0f), kInk);
            c.fill(line({29, 36}, {39, 40}, 3.0f), kGold);
            break;
        }
        case 3:  // a gold clasp holding the cape
            c.fill(fx::grow(circle({34, 45}, 4.0f), 1.0f), darken(kGold, 0.5f));
            glossy(c, circle({34, 45}, 4.0f), kGold, 0.0f);
            break;
        default:
            break;
    }
}

void shoulders(Canvas& c, int skin, const Look& look) {
    if (skin == 2) {  // round plates with a fur rim
        for (Point s : {kLeftShoulder, kRightShoulder}) {
            Point p{s.x - 1, s.y + (s.y < 45 ? -3.0f : 3.0f)};
            float inner = s.y < 45 ? 90.0f : -90.0f;
            for (int i = -2; i <= 2; ++i)
                c.fill(circle(polar(p, 7.0f, inner + 30.0f * static_cast<float>(i)), 2.8f),
                       look.trim);
            glossy(c, circle(p, 7.5f), mix(kSteel, look.dark, 0.35f), 1.8f);
            c.fill(circle({p.x - 1, p.y}, 2.0f), lighten(kSteel, 0.5f));
        }
    } else if (skin == 5) {  // gold epaulettes with a fringe
        for (Point s : {kLeftShoulder, kRightShoulder}) {
            float out = s.y < 45 ? -90.0f : 90.0f;
            for (int i = -3; i <= 3; ++i)
                c.fill(line(polar(s, 5, out + 18.0f * static_cast<float>(i)),
                            polar(s, 10, out + 18.0f * static_cast<float>(i)), 1.6f),
                       darken(kGold, 0.2f));
            glossy(c, circle(s, 6.5f), kGold, 1.5f);
        }
    }
}

void drawFeet(Canvas& c, const Limbs& l) {
    for (Point f : {l.leftFoot, l.rightFoot})
        glossy(c, ellipse(f, 7.0f, 4.2f), kBoots, 1.5f);
}

void arm(Canvas& c, const Look& look, Point shoulder, Point hand) {
    Rgba sleeve = look.tunic;
    fx::outlined(c, line(shoulder, hand, 9.0f), solid(sleeve), darken(sleeve, 0.55f), 1.6f);
}

void hand(Canvas& c, const Look& look, Point p) {
    glossy(c, circle(p, 4.8f), look.hand, 1.5f);
}

// The body lying on its back, feet toward +x, seen from above: the skin's cape spread under
// it, face up with crossed-out eyes, the headgear knocked askew.
Canvas lyingDown(int skin, const Look& look) {
    Canvas c(kBodySize, kBodySize);
    Point head{22, 45};
    // Cape or scarf spread beneath.
    if (skin == 4) {
        glossy(c, fx::strokes({{14, 46}, {6, 60}, {12, 76}}, 5.0f), look.trim, 1.2f);
        glossy(c, fx::strokes({{14, 44}, {4, 32}, {8, 18}}, 5.0f), look.trim, 1.2f);
    } else if (skin != 2) {
        float len = skin == 1 ? 38.0f : 52.0f;
        Shape spread = polygon({{28, 26}, {28 + len, 18}, {30 + len, 72}, {28, 64}});
        glossy(c, spread, look.dark, 2.0f);
        if (skin == 5)
            for (float y = 22; y <= 70; y += 8)
                c.fill(circle({28 + len, y}, 3.0f), look.trim);
    }
    for (float y : {39.0f, 51.0f}) {
        glossy(c, line({50, y}, {68, y + (y < 45 ? -4.0f : 4.0f)}, 9.0f), darken(look.tunic, 0.4f),
               1.6f);
        glossy(c, ellipse({71, y + (y < 45 ? -5.0f : 5.0f)}, 4.5f, 6.0f), kBoots, 1.5f);
    }
    arm(c, look, {34, 33}, {26, 15});
    arm(c, look, {34, 57}, {26, 75});
    hand(c, look, {26, 15});
    hand(c, look, {26, 75});
    glossy(c, ellipse({42, 45}, 13.0f, 15.0f), look.tunic, 2.0f);
    c.fill(rect(36, 43, 18, 4), darken(look.tunic, 0.35f));
    shoulders(c, skin, look);
    // Face up.
    Rgba hair = skin == 5 ? rgb(0xA0522D) : skin == 4 ? look.dark : rgb(0x6D4C41);
    glossy(c, circle(head, 11.5f), hair, 2.0f);
    c.fill(circle({head.x + 1.5f, head.y}, 9.0f), kSkinTone);
    eyes(c, {head.x + 1, head.y - 4}, {head.x + 1, head.y + 4}, true);
    c.fill(ellipse({head.x + 6.5f, head.y}, 1.6f, 2.4f), rgb(0x8A3B2A));
    switch (skin) {
        case 1:  // the hood around the face
            c.fill(ring(head, 13.0f, 10.0f), look.dark);
            break;
        case 2:  // the helmet rolled off beside the head
            glossy(c, circle({10, 70}, 8.0f), kSteel, 1.5f);
            c.fill(fx::arc({10, 70}, 7.0f, 5.0f, -40, 40), kInk);
            break;
        case 3: {  // the hat fallen off
            glossy(c, circle({12, 18}, 10.0f), look.dark, 1.5f);
            glossy(c, circle({11, 18}, 5.5f), rgb(0xC63A28), 1.0f);
            c.fill(star({18, 12}, 2.8f, 1.2f, 5), look.trim);
            break;
        }
        case 4:
            c.fill(ring(head, 12.0f, 9.5f), look.trim);
            break;
        case 5: {  // the crown tipped off
            Shape crown =
                polygon({{4, 66}, {7, 58}, {10, 63}, {13, 56}, {16, 63}, {19, 58}, {22, 66}});
            glossy(c, crown, kGold, 1.2f);
            c.fill(circle({13, 63}, 1.5f), rgb(0xE53935));
            break;
        }
        default:
            break;
    }
    return c;
}

}  // namespace

Point handOf(Pose pose, bool left) {
    Limbs l = limbsOf(pose);
    return left ? l.leftHand : l.rightHand;
}

Canvas body(int skin, Pose pose) {
    Look look = lookOf(skin);
    if (pose == Pose::Dead)
        return lyingDown(skin, look);
    Canvas c(kBodySize, kBodySize);
    Limbs l = limbsOf(pose);
    Point head = kHead;
    if (pose == Pose::Hit)
        head.x -= 3;  // knocked back
    if (l.feet)
        drawFeet(c, l);
    // Torso: the shoulders and back, mostly under the head.
    Shape torso = ellipse({41, 45}, 14.0f, 20.0f);
    glossy(c, torso, look.tunic, 2.0f);
    c.fill(intersect(ellipse({41, 45}, 11.0f, 17.0f), rect(27, 25, 9, 40)),
           darken(look.tunic, 0.12f));
    backGear(c, skin, look);
    arm(c, look, kLeftShoulder, l.leftHand);
    if (!l.rightHandOverHead)
        arm(c, look, kRightShoulder, l.rightHand);
    shoulders(c, skin, look);
    hand(c, look, l.leftHand);
    if (!l.rightHandOverHead)
        hand(c, look, l.rightHand);
    headFromAbove(c, skin, look, head, l.hurt);
    if (l.rightHandOverHead) {
        // Drawing the string to the chin: the arm crosses in front of the face.
        arm(c, look, kRightShoulder, l.rightHand);
        hand(c, look, l.rightHand);
    }
    if (pose == Pose::Hit)
        for (float a : {-150.0f, 180.0f, 150.0f})
            c.fill(line(polar(head, 16, a), polar(head, 22, a), 2.0f), rgb(0xFFFFFF, 0.9f));
    return c;
}

Canvas cape(int skin) {
    Look look = lookOf(skin);
    switch (skin) {
        case 2: {  // a short cape under a fur collar
            Canvas c(34, 50);
            Shape s = polygon({{33, 8}, {33, 42}, {8, 48}, {1, 25}, {8, 2}});
            glossy(c, s, look.dark, 2.0f);
            c.fill(line({6, 8}, {4, 42}, 1.4f), darken(look.dark, 0.3f));
            for (float y = 6; y <= 44; y += 6)
                c.fill(circle({31, y}, 3.5f), look.trim);
            return c;
        }
        case 3: {  // a long cape with a gold hem that ripples at the end
            Canvas c(42, 56);
            std::vector<Point> edge{{41, 12}, {41, 44}};
            for (int i = 0; i <= 8; ++i) {
                float y = 54.0f - 6.5f * static_cast<float>(i);
                edge.push_back({(i % 2 ? 5.0f : 2.0f), y});
            }
            Shape s = polygon(edge);
            glossy(c, s, look.dark, 2.0f);
            c.fill(intersect(s, rect(0, 0, 7, 56)), look.trim);
            for (float y : {16.0f, 28.0f, 40.0f})
                c.fill(line({12, y}, {34, y + (y - 28) * 0.2f}, 1.2f), darken(look.dark, 0.25f));
            return c;
        }
        case 4: {  // the headband's two tails, flying behind
            Canvas c(46, 30);
            glossy(c, fx::strokes({{44, 14}, {30, 10}, {16, 14}, {3, 6}}, 5.0f), look.trim, 1.3f);
            glossy(c, fx::strokes({{44, 16}, {32, 21}, {18, 19}, {4, 26}}, 5.0f), look.trim, 1.3f);
            return c;
        }
        case 5: {  // a long royal cape, flaring out behind, edged with spotted white fur
            Canvas c(48, 62);
            Shape s = polygon({{47, 14}, {47, 48}, {22, 57}, {5, 61}, {1, 31}, {5, 1}, {22, 5}});
            glossy(c, s, look.dark, 2.0f);
            c.fill(line({30, 14}, {12, 10}, 1.2f), darken(look.dark, 0.25f));
            c.fill(line({30, 48}, {12, 52}, 1.2f), darken(look.dark, 0.25f));
            Shape fur = intersect(s, unite(rect(0, 0, 8, 62), rect(41, 0, 7, 62)));
            c.fill(fur, look.trim);
            for (float y = 6; y <= 56; y += 8.5f)
                c.fill(ellipse({4.5f, y}, 1.0f, 1.8f), kInk);
            for (float y = 18; y <= 44; y += 8.5f)
                c.fill(ellipse({44.5f, y}, 1.0f, 1.8f), kInk);
            return c;
        }
        default: {  // a short hooded cloak
            Canvas c(36, 52);
            Shape s = polygon({{35, 6}, {35, 46}, {12, 50}, {2, 26}, {12, 2}});
            glossy(c, s, look.dark, 2.0f);
            c.fill(line({14, 10}, {8, 26}, 1.3f), darken(look.dark, 0.3f));
            c.fill(line({14, 42}, {8, 26}, 1.3f), darken(look.dark, 0.3f));
            return c;
        }
    }
}

Canvas shadow() {
    Canvas c(72, 64);
    c.fill(ellipse({36, 32}, 35, 31),
           radialGradient({36, 32}, 35, Rgba{0, 0, 0, 0.32f}, Rgba{0, 0, 0, 0.0f}));
    return c;
}

Canvas bow(int skin, bool drawn) {
    Look look = lookOf(skin);
    // Both states share one frame so switching between them keeps the bow in place.
    Canvas c(42, 46);
    Point centre{10, 23};
    Point top = polar(centre, 20, -65), bottom = polar(centre, 20, 65);
    Point nock = drawn ? Point{6, 23} : Point{top.x, 23};
    c.fill(line(top, nock, 1.2f), rgb(0xF4ECD8));
    c.fill(line(bottom, nock, 1.2f), rgb(0xF4ECD8));
    Shape limb = unite(fx::arc(centre, 22.0f, 18.0f, -65, 65),
                       unite(circle(top, 2.0f), circle(bottom, 2.0f)));
    glossy(c, limb, skin == 5 ? kGold : kWood, 1.5f);
    fx::outlined(c, roundedRect(28.5f, 18, 5, 10, 2), solid(look.accent), kInk, 1.0f);
    if (drawn) {
        c.fill(line({6, 23}, {36, 23}, 1.8f), rgb(0x8D6E63));
        c.fill(fx::grow(polygon({{41, 23}, {34, 19.5f}, {34, 26.5f}}), 0.7f), kInk);
        c.fill(polygon({{41, 23}, {34, 19.5f}, {34, 26.5f}}), kSteel);
        c.fill(polygon({{5, 23}, {11, 19}, {13, 23}}), look.accent);
        c.fill(polygon({{5, 23}, {11, 27}, {13, 23}}), look.accent);
    }
    return c;
}

Canvas crossbow(int skin) {
    Look look = lookOf(skin);
    Canvas c(44, 38);
    // Stock along the aim, limbs across it at the front, a bolt ready in the groove.
    glossy(c, roundedRect(2, 16, 34, 6, 2.5f), rgb(0x8D5A2B), 1.5f);
    Point centre{20, 19};
    Point top = polar(centre, 18, -62), bottom = polar(centre, 18, 62);
    c.fill(line(top, {14, 19}, 1.2f), rgb(0xF4ECD8));
    c.fill(line(bottom, {14, 19}, 1.2f), rgb(0xF4ECD8));
    glossy(c, unite(fx::arc(centre, 20, 16, -62, 62), unite(circle(top, 2), circle(bottom, 2))),
           rgb(0x6D7B8A), 1.5f);
    c.fill(line({14, 19}, {38, 19}, 2.0f), rgb(0x5D4037));
    c.fill(fx::grow(polygon({{43, 19}, {37, 15.5f}, {37, 22.5f}}), 0.7f), kInk);
    c.fill(polygon({{43, 19}, {37, 15.5f}, {37, 22.5f}}), look.accent);
    c.fill(circle({8, 19}, 2.0f), look.trim);
    return c;
}

Point turned(Point p, Point pivot, float degrees) {
    float a = degrees * kPi / 180.0f;
    float c = std::cos(a), sn = std::sin(a);
    return {pivot.x + (p.x - pivot.x) * c - (p.y - pivot.y) * sn,
            pivot.y + (p.x - pivot.x) * sn + (p.y - pivot.y) * c};
}

// The big bows are carried at the right side, aimed outward so that their long, flat limbs
// run alongside the archer instead of over the head. Drawn around the grip at the picture's
// centre.
constexpr float kBigBowTilt = 60.0f;

Canvas longbow(int skin) {
    Look look = lookOf(skin);
    Canvas c(60, 60);
    Point g{30, 30};
    auto T = [&](Shape s) { return rotate(std::move(s), g, kBigBowTilt); };
    auto P = [&](float x, float y) { return turned({g.x + x, g.y + y}, g, kBigBowTilt); };
    // A tall recurve: the limbs curl forward at the tips.
    Point centre{g.x - 58, g.y};
    Point top = polar(centre, 56, -31), bottom = polar(centre, 56, 31);
    c.fill(T(line(top, bottom, 1.3f)), rgb(0xF4ECD8));
    Shape limb = fx::arc(centre, 58.5f, 53.5f, -31, 31);
    Shape tips = unite(fx::strokes({top, {top.x + 5, top.y - 2}}, 4.0f),
                       fx::strokes({bottom, {bottom.x + 5, bottom.y + 2}}, 4.0f));
    glossy(c, T(unite(limb, tips)), darken(kWood, 0.15f), 1.5f);
    fx::outlined(c, T(roundedRect(g.x - 2.5f, g.y - 7, 5, 14, 2)), solid(look.trim), kInk, 1.0f);
    c.fill(circle(P(0, 0), 1.6f), look.accent);
    return c;
}

Canvas magicBow(int skin) {
    Look look = lookOf(skin);
    Canvas c(64, 64);
    Point g{32, 32};
    auto T = [&](Shape s) { return rotate(std::move(s), g, kBigBowTilt); };
    auto P = [&](float x, float y) { return turned({g.x + x, g.y + y}, g, kBigBowTilt); };
    Rgba shine = mix(rgb(0xB388FF), look.accent, 0.25f);
    fx::glow(c, P(-3, 0), 27, shine.withAlpha(0.7f));
    Point centre{g.x - 50, g.y};
    Point top = polar(centre, 48, -36), bottom = polar(centre, 48, 36);
    c.fill(T(line(top, bottom, 3.0f)), rgb(0xE1F5FE, 0.5f));
    c.fill(T(line(top, bottom, 1.2f)), rgb(0xFFFFFF));
    glossy(c, T(fx::arc(centre, 50.5f, 45.5f, -36, 36)), rgb(0x7E57C2), 1.5f);
    for (float a : {-36.0f, 36.0f})
        c.fill(star(turned(polar(centre, 48, a), g, kBigBowTilt), 4.5f, 1.8f, 4, 0), rgb(0xFFFFFF));
    glossy(c, T(diamond(g, 4.5f, 6.0f)), rgb(0x4DD0E1), 1.2f);
    c.fill(circle(P(-1, -2), 1.3f), rgb(0xFFFFFF));
    fx::Rng rng(static_cast<std::uint32_t>(skin) * 7919u);
    for (int i = 0; i < 5; ++i)
        c.fill(star(P(rng.range(-8, 4), rng.range(-24, 24)), 2.6f, 0.9f, 4, 0),
               rgb(0xFFFFFF, 0.9f));
    return c;
}

Canvas spear(int skin) {
    Look look = lookOf(skin);
    Canvas c(88, 16);
    glossy(c, roundedRect(2, 6, 66, 4, 2), darken(kWood, 0.1f), 1.2f);
    Shape head = polygon({{87, 8}, {74, 2.5f}, {66, 8}, {74, 13.5f}});
    glossy(c, head, kSteel, 1.3f);
    c.fill(line({68, 8}, {84, 8}, 0.9f), rgb(0xFFFFFF, 0.8f));
    c.fill(fx::grow(rect(63, 4.5f, 4, 7), 0.8f), kInk);
    c.fill(rect(63, 4.5f, 4, 7), look.accent);
    c.fill(polygon({{63, 8}, {56, 3}, {54, 6}}), look.trim);
    c.fill(polygon({{63, 8}, {56, 13}, {54, 10}}), look.trim);
    return c;
}

Canvas flash(int skin) {
    Look look = lookOf(skin);
    Canvas c(32, 32);
    Rgba warm = lighten(skin == 4 ? look.trim : look.accent, 0.3f);
    fx::glow(c, {16, 16}, 15, warm.withAlpha(0.8f));
    c.fill(star({16, 16}, 14, 4, 4, 0), lighten(warm, 0.4f));
    c.fill(star({16, 16}, 9, 3, 4, 45), rgb(0xFFFFFF, 0.85f));
    c.fill(circle({16, 16}, 3.5f), rgb(0xFFFFFF));
    return c;
}

}  // namespace gen::archer
