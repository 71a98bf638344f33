// The archer as the menus show it: a front view in the skin's colours, used by the shop cards,
// the skin packs and the help drawing.
#include <algorithm>

#include "Shapes.h"
#include "UiKit.h"
#include "UiScreens.h"

namespace gen::ui {

namespace {

// The colours that differ between skins; skin tone, wood and leather are the same for each and
// live in drawArcher.
struct SkinLook {
    Rgba tunic, cape, trim, hat;
};

// An id without a case of its own, 1 included, gets the default look, so the lookup cannot fail.
// drawArcher tests the same ids again for headgear, eyes and bow, so a new skin may need changes
// in both places.
SkinLook lookOf(int skin) {
    switch (skin) {
        case 2:  // frost hunter
            return {hex(0x5EC8F2), hex(0x2B6FB5), hex(0xFFFFFF), hex(0x3E9BE0)};
        case 3:  // ember archer
            return {hex(0xE8503A), hex(0x9E2A1E), hex(0xFFC53D), hex(0xC63A28)};
        case 4:  // shadow stalker
            return {hex(0x7B4FD0), hex(0x3A2466), hex(0xB9A2F0), hex(0x4F3294)};
        case 5:  // golden warden
            return {hex(0xF2B630), hex(0xC0392B), hex(0xFFF2C0), hex(0xFFFFFF)};
        default:  // forest ranger
            return {hex(0x3FAE49), hex(0x2E7D32), hex(0xC9E86B), hex(0x2F8F3A)};
    }
}

}  // namespace

// Painted back to front: each fill covers what came before, so the order of the steps decides what
// overlaps what.
void drawArcher(Canvas& c, float x, float y, float w, float h, int skin) {
    // Drawn on a 160 x 180 design grid, scaled to fit and centred.
    float k = std::min(w / 160.0f, h / 180.0f);
    // Half of the spare room goes on each side. A 200 x 180 box gives k = 1 and moves the figure
    // 20 to the right.
    float ox = x + (w - 160.0f * k) * 0.5f, oy = y + (h - 180.0f * k) * 0.5f;
    // P scales positions only; radii, widths and outlines passed beside it need their own factor
    // of k.
    auto P = [&](float px, float py) { return Point{ox + px * k, oy + py * k}; };
    auto R = [&](float px, float py, float pw, float ph, float r) {
        return roundedRect(ox + px * k, oy + py * k, pw * k, ph * k, r * k);
    };
    SkinLook look = lookOf(skin);
    Rgba skinTone = hex(0xFFD9B5);
    Rgba wood = hex(0xB8763A);
    Rgba leather = hex(0x7A4A22);
    float edge = 2.2f * k;

    c.fill(ellipse(P(80, 170), 48 * k, 9 * k), Rgba{0, 0, 0, 0.22f});
    // Cape and quiver behind the body.
    Shape cape = polygon({P(52, 84), P(108, 84), P(124, 160), P(36, 160)});
    outlined(c, cape, linearGradient(P(0, 84), look.cape, P(0, 160), darken(look.cape, 0.25f)),
             kInk, edge);
    // (45, 93) is the middle of this rectangle, so the quiver tilts in place.
    Shape quiver = rotate(R(36, 66, 18, 54, 6), P(45, 93), -18.0f);
    outlined(c, quiver, leather, kInk, edge);
    for (int i = 0; i < 3; ++i) {
        Point tip = P(33.0f + 7.0f * static_cast<float>(i), 52.0f + 2.0f * static_cast<float>(i));
        Shape feather =
            polygon({tip, {tip.x - 4 * k, tip.y + 12 * k}, {tip.x + 4 * k, tip.y + 12 * k}});
        outlined(c, feather, i == 1 ? kWhite : hex(0xEE4B4B), kInk, 1.2f * k);
    }
    // Legs and boots.
    for (float lx : {62.0f, 83.0f}) {
        // The tunic, painted later, reaches down to y 146 and hides the tops of the legs.
        outlined(c, R(lx, 138, 15, 26, 6), hex(0x3B2A20), kInk, edge);
        outlined(c, R(lx - 2, 156, 19, 12, 5), hex(0x6B3E1E), kInk, edge);
    }
    // Far arm, then the tunic over it.
    outlined(c, line(P(58, 98), P(44, 124), 13 * k), look.tunic, kInk, edge);
    outlined(c, circle(P(43, 126), 7 * k), skinTone, kInk, edge);
    Shape tunic = R(54, 86, 52, 60, 16);
    // This grown ink shape is the tunic's outline, which is why glossy gets a width of 0.
    c.fill(grow(tunic, edge), kInk);
    glossy(c, tunic, look.tunic, 0.0f);
    c.fill(polygon({P(66, 86), P(94, 86), P(80, 106)}), look.trim);
    c.fill(R(54, 124, 52, 8, 2), leather);
    outlined(c, R(75, 122.5f, 10, 11, 2), kGold, darken(kGold, 0.6f), 1.2f * k);
    // The bow, held out on the viewer's right.
    Point bowCentre = P(96, 112);
    float r = 40 * k;
    // 0.469 and 0.883 are the cosine and sine of 62 degrees, the angle at which the limb's arc
    // ends. Change them together, or the string comes away from the bow.
    Point topEnd{bowCentre.x + r * 0.469f, bowCentre.y - r * 0.883f};
    Point bottomEnd{bowCentre.x + r * 0.469f, bowCentre.y + r * 0.883f};
    c.fill(line(topEnd, bottomEnd, 1.6f * k), hex(0xF4ECD8));
    // The arc's band is 7 units wide, so circles of radius 3.5 round off its ends; painted after
    // the string, they also cover where it is tied.
    Shape limb = unite(arc(bowCentre, r + 3.5f * k, r - 3.5f * k, -62.0f, 62.0f),
                       unite(circle(topEnd, 3.5f * k), circle(bottomEnd, 3.5f * k)));
    glossy(c, limb, skin == 5 ? kGold : wood, 1.8f * k);
    // The near arm comes after the bow so that the hand closes over the limb, which crosses y 112
    // at x 136.
    outlined(c, line(P(102, 100), P(132, 112), 13 * k), look.tunic, kInk, edge);
    outlined(c, circle(P(135, 112), 7.5f * k), skinTone, kInk, edge);
    // Head and face.
    Point head = P(80, 60);
    outlined(c, circle(head, 34 * k),
             radialGradient(P(72, 50), 40 * k, lighten(skinTone, 0.3f), skinTone), kInk, 2.5f * k);
    // The circle is cut flat at y 49, and the brim, spanning y 42 to 54, hides the cut.
    Shape dome = intersect(circle(P(80, 57), 37 * k), rect(ox, oy, 160 * k, 49 * k));
    Shape brim = capsule(ox + 42 * k, oy + 42 * k, 76 * k, 12 * k);
    // Growing the union puts one outline round the whole hat, with no ink line between dome and
    // brim.
    c.fill(grow(unite(dome, brim), edge), kInk);
    glossy(c, dome, look.hat, 0.0f);
    c.fill(brim, look.trim);
    if (skin == 2)  // a fur trim
        for (float bx = 46; bx <= 114; bx += 9)
            c.fill(circle(P(bx, 48), 5.5f * k), kWhite);
    // The mask takes the place of the ordinary eyes, so just one of the two branches draws them.
    if (skin == 4) {  // a mask over the eyes
        outlined(c, capsule(ox + 50 * k, oy + 56 * k, 60 * k, 16 * k), hex(0x2A1A4A), kInk, edge);
        for (float ex : {68.0f, 92.0f})
            c.fill(ellipse(P(ex, 64), 5 * k, 3.5f * k), hex(0xE9E1FF));
    } else {
        for (float ex : {68.0f, 92.0f}) {
            c.fill(ellipse(P(ex, 65), 4.5f * k, 6 * k), hex(0x2A1A12));
            c.fill(circle(P(ex + 1.5f, 62.5f), 1.7f * k), kWhite);
        }
    }
    for (float cx : {59.0f, 101.0f})
        c.fill(ellipse(P(cx, 76), 6 * k, 3.5f * k), hex(0xFF7F8F, 0.45f));
    c.fill(arc(P(80, 73), 6.5f * k, 4.5f * k, 25.0f, 155.0f), hex(0x8A3B2A));
    // What sets each skin apart on top.
    switch (skin) {
        case 3: {  // a flame tuft
            // The base lies below the dome's top at y 20, so the tuft grows out of the hat without
            // a gap.
            Shape flame = polygon({P(70, 26), P(76, 4), P(82, 18), P(90, 0), P(94, 24)});
            outlined(c, flame, linearGradient(P(0, 0), hex(0xFFE14D), P(0, 26), hex(0xFF7A1F)),
                     kInk, 1.6f * k);
            break;
        }
        case 5:
            iconCrown(c, P(80, 20), 34 * k);
            break;
        default: {  // a feather in the hat
            Shape feather = rotate(ellipse(P(110, 24), 7 * k, 18 * k), P(110, 24), 35.0f);
            outlined(c, feather,
                     skin == 4   ? hex(0xB9A2F0)
                     : skin == 2 ? kWhite
                                 : hex(0xEE4B4B),
                     kInk, 1.6f * k);
            // The quill runs close to the feather's 35 degree lean, through its middle.
            c.fill(line(P(104, 34), P(117, 14), 1.4f * k), Rgba{0, 0, 0, 0.3f});
            break;
        }
    }
}

}  // namespace gen::ui
