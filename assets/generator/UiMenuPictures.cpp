// The main menu's pictures: the background, the logo, the start, statistics, help and shop
// buttons, the music switch, the gift buttons, the name panel, and the statistics and help
// panels with their captions and the how-to-play drawing.
#include <algorithm>
#include <cmath>
#include <string>

#include "BattlePictures.h"
#include "Shapes.h"
#include "UiKit.h"
#include "UiScreens.h"
#include "tables/PropNameTable.h"

namespace gen::ui {

namespace {

// The capsule fills the gaps between the three balls. Uniting them first matters because the
// shadow is translucent: separate fills would darken where they overlap.
void cloud(Canvas& c, Point p, float s) {
    Shape puff = unite(unite(circle({p.x - s * 0.5f, p.y + s * 0.08f}, s * 0.32f),
                             circle({p.x, p.y - s * 0.12f}, s * 0.42f)),
                       unite(circle({p.x + s * 0.5f, p.y + s * 0.1f}, s * 0.3f),
                             capsule(p.x - s * 0.8f, p.y + s * 0.02f, s * 1.6f, s * 0.36f)));
    c.fill(translate(puff, 0, s * 0.08f), Rgba{0.55f, 0.75f, 0.9f, 0.35f});
    c.fill(puff, linearGradient({0, p.y - s * 0.5f}, kWhite, {0, p.y + s * 0.4f}, hex(0xE3F4FF)));
}

// The base point is the foot of the trunk, and the tree grows upward from it to 1.2 s above. With
// the foot at y 400 and s 150, the crown's top is at 220, before its outline.
void tree(Canvas& c, Point base, float s) {
    c.fill(ellipse({base.x, base.y}, s * 0.45f, s * 0.08f), Rgba{0, 0, 0, 0.2f});
    outlined(c, roundedRect(base.x - s * 0.08f, base.y - s * 0.5f, s * 0.16f, s * 0.5f, s * 0.04f),
             hex(0x7A4A22), hex(0x3D2410), 2);
    Shape crown = unite(unite(circle({base.x - s * 0.22f, base.y - s * 0.62f}, s * 0.27f),
                              circle({base.x + s * 0.22f, base.y - s * 0.62f}, s * 0.27f)),
                        circle({base.x, base.y - s * 0.88f}, s * 0.32f));
    c.fill(grow(crown, 2.5f), hex(0x1E5A25));
    c.fill(crown, radialGradient({base.x - s * 0.1f, base.y - s * 0.95f}, s * 0.7f, hex(0x6FD36A),
                                 hex(0x2E8B3A)));
    c.fill(circle({base.x - s * 0.12f, base.y - s * 0.98f}, s * 0.08f), Rgba{1, 1, 1, 0.35f});
}

void target(Canvas& c, Point p, float r) {
    // Legs of the stand, then the face with an arrow in it.
    c.fill(line({p.x - r * 0.5f, p.y + r * 0.6f}, {p.x - r * 0.8f, p.y + r * 1.6f}, r * 0.14f),
           hex(0x7A4A22));
    c.fill(line({p.x + r * 0.5f, p.y + r * 0.6f}, {p.x + r * 0.8f, p.y + r * 1.6f}, r * 0.14f),
           hex(0x7A4A22));
    c.fill(ellipse({p.x, p.y + r * 1.62f}, r * 1.1f, r * 0.14f), Rgba{0, 0, 0, 0.2f});
    c.fill(circle(p, r + 3), hex(0x3D2410));
    const Rgba rings[] = {hex(0xF4F1E6), hex(0xE84A3F), hex(0xF4F1E6), hex(0x3C7BD6),
                          hex(0xFFC53D)};
    // The discs shrink by 0.19 r per step and must go from large to small, since each later one
    // covers the middle of the last. For r 40 the radii are 40, 32.4, 24.8, 17.2 and 9.6.
    for (int i = 0; i < 5; ++i)
        c.fill(circle(p, r * (1.0f - 0.19f * static_cast<float>(i))), rings[i]);
    // The tip is slightly off centre but within the gold disc: about 0.14 r away, against a disc
    // radius of 0.24 r. The shaft starts there and rises to the right.
    Point tip{p.x + r * 0.12f, p.y - r * 0.08f};
    c.fill(line(tip, {tip.x + r * 0.9f, tip.y - r * 0.55f}, r * 0.07f), hex(0x8B5A2B));
    c.fill(polygon({{tip.x + r * 0.9f, tip.y - r * 0.55f},
                    {tip.x + r * 1.2f, tip.y - r * 0.85f},
                    {tip.x + r * 1.05f, tip.y - r * 0.5f}}),
           hex(0xEE4B4B));
}

// Paints the scene from far to near, so a new element belongs at its depth in the sequence: sky,
// sun, clouds, hills, path, grass, trees, targets, and the edge darkening over the lot.
Canvas background() {
    Canvas c(960, 540);
    c.fill(rect(0, 0, 960, 540), linearGradient({0, 0}, hex(0x45B4F0), {0, 360}, hex(0xD6F3FF)));
    // The glow fades to alpha 0 at the circle's own radius, so it has no visible rim against the
    // sky.
    c.fill(circle({780, 92}, 170),
           radialGradient({780, 92}, 170, hex(0xFFF6C8, 0.75f), hex(0xFFF6C8, 0.0f)));
    c.fill(circle({780, 92}, 46), radialGradient({770, 82}, 50, hex(0xFFFDF0), hex(0xFFE680)));
    cloud(c, {150, 96}, 90);
    cloud(c, {470, 60}, 60);
    cloud(c, {640, 170}, 70);
    cloud(c, {880, 240}, 50);
    // Two ranges of hills, the far one paler.
    Shape far = region(0, 250, 960, 540, [](float x, float y) {
        // Accepts everything below a ridge made of two sine waves with unrelated wavelengths, so
        // the hills do not visibly repeat. The waves add up to 62 at most, which keeps the ridge
        // between y 256 and 380, below the region's top of 250; a higher crest would be cut flat
        // there.
        return y > 318.0f - 42.0f * std::sin(x * 0.0085f + 0.6f) - 20.0f * std::sin(x * 0.021f);
    });
    c.fill(far, linearGradient({0, 260}, hex(0x9BD98F), {0, 420}, hex(0x7CC473)));
    Shape near = region(0, 300, 960, 540, [](float x, float y) {
        // The same construction with a total swing of 42, so this ridge stays between y 340 and
        // 424, within the region that starts at 300.
        return y > 382.0f - 30.0f * std::sin(x * 0.011f + 2.2f) - 12.0f * std::sin(x * 0.031f);
    });
    c.fill(near, linearGradient({0, 340}, hex(0x7BC96F), {0, 540}, hex(0x56A84D)));
    // A worn path into the field.
    c.fill(polygon({{430, 540}, {530, 540}, {500, 400}, {470, 400}}), hex(0xD9C08A, 0.55f));
    // Scatters the grass by fixed formulas instead of random numbers, so the picture comes out the
    // same on each run. The square in x breaks up the rows: i 6 gives 1332 + 318 = 1650, wrapped
    // to 690, and y 420 + 64 = 484. The tufts' y stays from 420 to 529, on the near field.
    for (int i = 0; i < 40; ++i) {
        float x =
            std::fmod(37.0f * static_cast<float>(i * i) + 53.0f * static_cast<float>(i), 960.0f);
        float y = 420.0f + std::fmod(29.0f * static_cast<float>(i), 110.0f);
        c.fill(line({x - 3, y + 3}, {x - 5, y - 3}, 1.6f), hex(0x4E9A45));
        c.fill(line({x, y + 3}, {x, y - 5}, 1.6f), hex(0x4E9A45));
        c.fill(line({x + 3, y + 3}, {x + 5, y - 2}, 1.6f), hex(0x4E9A45));
        // Every fifth tuft gets a flower, alternating between cream for multiples of ten and pink
        // for the rest.
        if (i % 5 == 0)
            c.fill(circle({x + 8, y}, 2.2f), i % 10 == 0 ? hex(0xFFF3A0) : hex(0xF9B8CC));
    }
    tree(c, {52, 400}, 150);
    tree(c, {905, 392}, 170);
    tree(c, {190, 372}, 90);
    tree(c, {760, 366}, 80);
    target(c, {110, 440}, 40);
    target(c, {840, 452}, 44);
    // A soft darkening at the edges draws the eye to the middle.
    c.fill(rect(0, 0, 960, 540), [](float x, float y) {
        // Distance is measured in an ellipse around (480, 280), so the dark rim follows the wide
        // picture. Up to 0.7 the alpha is 0. The top left corner has a distance of about 1.16,
        // giving (1.16 - 0.7) * 0.6, about 0.27, just under the cap of 0.28.
        float dx = (x - 480.0f) / 560.0f, dy = (y - 280.0f) / 360.0f;
        float d = std::sqrt(dx * dx + dy * dy);
        return Rgba{0.02f, 0.06f, 0.16f, std::clamp((d - 0.7f) * 0.6f, 0.0f, 0.28f)};
    });
    return c;
}

// The arrow is painted first and the name on top of it. The two languages differ in text, size and
// height, and the Chinese logo gets a second line.
Canvas logo(Lang lang) {
    Canvas c(600, 190);
    // An arrow flies under the name.
    Point tail{40, 150}, tip{560, 128};
    c.shadow(line(tail, tip, 8), 0, 4, 0.3f);
    // The shaft ends 20 pixels before the tip, while the notch at the back of the head is 28
    // before it, so the head covers the shaft's end.
    outlined(c, line(tail, {tip.x - 20, tip.y + 1}, 8), hex(0xB8763A), kInk, 3);
    outlined(
        c,
        polygon({tip, {tip.x - 36, tip.y - 16}, {tip.x - 28, tip.y + 1}, {tip.x - 34, tip.y + 18}}),
        hex(0xDDE5EE), kInk, 3);
    for (float k : {0.0f, 22.0f}) {
        // The second feather is raised by 0.04 of its offset, close to the shaft's own slope of 22
        // in 520, so both sit on the shaft.
        Point f{tail.x + k, tail.y - k * 0.04f};
        outlined(c, polygon({f, {f.x + 22, f.y - 20}, {f.x + 40, f.y - 20}, {f.x + 22, f.y}}),
                 hex(0xEE4B4B), kInk, 2.5f);
        outlined(c, polygon({f, {f.x + 22, f.y + 20}, {f.x + 40, f.y + 20}, {f.x + 22, f.y}}),
                 hex(0xC23A3A), kInk, 2.5f);
    }
    // The name: a thick dark rim, then a gold face with a warm inner outline.
    std::string name = lang == Lang::En ? "VANTOREL" : "箭影对决";
    TextStyle rim = titleText(lang == Lang::En ? 104 : 100);
    rim.outline = kInk;
    rim.outlineWidth = 11;
    rim.shadowAlpha = 0.45f;
    rim.shadowDy = 6;
    // The size is worked out once, from the style with the widest outline, and stored in rim
    // before face is copied from it. The passes below therefore use the same letter size and line
    // up exactly.
    float size = fittingSize(name, 560, rim);
    rim.size = size;
    Point mid{300, lang == Lang::En ? 84.0f : 80.0f};
    // The width of 2000 is far beyond the 600-pixel canvas, because the fitting has already been
    // done above.
    drawText(c, name, mid, 2000, rim);
    // The same text is drawn three times with narrowing outlines of 11, 4 and 2 pixels. Each pass
    // covers the middle of the one before, which leaves bands of ink, white and brown around the
    // gold letters. Reversing the order would bury the thin outlines. The shadow is turned off
    // here so that the rim alone casts one.
    TextStyle face = rim;
    face.top = hex(0xFFF8C8);
    face.bottom = hex(0xFFA81E);
    face.outline = hex(0xFFFFFF);
    face.outlineWidth = 4;
    face.shadowAlpha = 0;
    drawText(c, name, mid, 2000, face);
    face.outline = hex(0x9A4A00);
    face.outlineWidth = 2;
    drawText(c, name, mid, 2000, face);
    if (lang == Lang::Zh) {
        TextStyle sub = panelText(24);
        sub.outlineWidth = 3.5f;
        drawText(c, "VANTOREL", {300, 170}, 300, sub);
    }
    for (Point p : {Point{28, 40}, Point{576, 34}, Point{548, 170}})
        twinkle(c, p, 14, hex(0xFFF2B0));
    return c;
}

// The layout is the same in both states, so one picture can replace the other without a jump.
// Colour and icon alone differ. The button ends at y 64, and the lip, outline and shadow use the
// pixels down to 72.
Canvas musicButton(bool on) {
    Canvas c(76, 76);
    candy(c, roundedRect(5, 4, 66, 60, 16), on ? kBlue : hex(0x8A97AE), 5);
    iconSpeaker(c, {38, 34}, 44, on);
    return c;
}

// The gift buttons: a present over a glow, with a badge of what is inside.
Canvas giftButton(bool hearts) {
    Canvas c(100, 100);
    Rgba box = hearts ? hex(0xF0506E) : hex(0x3C8CE8);
    c.fill(circle({50, 50}, 48),
           radialGradient({50, 50}, 48, hex(0xFFF2B0, 0.85f), hex(0xFFF2B0, 0)));
    // Eight narrow triangles with their points at the centre, 45 degrees apart and turned by half
    // a step so that none points straight up. Their far ends are about 44 pixels out, within the
    // glow of 48. The box is painted afterwards and hides where they meet.
    for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) * 45.0f;
        Shape ray = rotate(polygon({{50, 50}, {46, 6}, {54, 6}}), {50, 50}, a + 22.5f);
        c.fill(ray, hex(0xFFF6D0, 0.45f));
    }
    giftBox(c, {48, 54}, 66, box);
    // The badge goes over the box's lower right corner. The dark disc is 2 pixels larger than the
    // white one and shows as its rim.
    Point badge{76, 74};
    c.fill(circle(badge, 17), kInk);
    c.fill(circle(badge, 15), kWhite);
    if (hearts)
        iconHeartPlus(c, {badge.x, badge.y + 1}, 24);
    else
        iconShield(c, badge, 24);
    return c;
}

// The panel the player's name sits on, in magenta: cream so the name reads.
Canvas namePanel() {
    Canvas c(300, 64);
    Shape plate = capsule(4, 4, 292, 50);
    c.shadow(plate, 0, 3, 0.3f);
    c.fill(grow(plate, 3), kInk);
    c.fill(plate, linearGradient({0, 4}, kGold, {0, 54}, darken(kGold, 0.3f)));
    // The cream capsule lies 6 pixels inside the plate at the ends and 5 above and below. What
    // remains of the gold plate forms the frame.
    Shape inner = capsule(10, 9, 280, 40);
    c.fill(inner, linearGradient({0, 9}, hex(0xFFFBEE), {0, 49}, hex(0xF3E6C4)));
    // A little portrait at the left end.
    Point p{34, 29};
    c.fill(circle(p, 17), hex(0x2F5DA6));
    c.fill(circle({p.x, p.y - 4}, 6.5f), kWhite);
    // The ellipse for the shoulders reaches y 50, while the portrait's disc ends at 46. Clipping
    // it to the disc keeps the white from spilling onto the cream.
    c.fill(intersect(ellipse({p.x, p.y + 12}, 11, 9), circle(p, 17)), kWhite);
    return c;
}

Canvas diceButton() {
    Canvas c(60, 60);
    candy(c, circle({30, 28}, 24), kOrange, 4);
    // A die turned a little, with five pips: a random new name.
    Point m{30, 28};
    float turn = 12.0f;
    // The square is centred on m, and the pips below turn about the same point by the same angle.
    // Their positions can therefore be given for an upright die; turning one without the other
    // would shift the pips across the face.
    outlined(c, rotate(roundedRect(17, 15, 26, 26, 6), m, turn), kWhite, kInk, 2);
    const Point pips[] = {{24, 21}, {36, 35}, {30, 28}, {36, 21}, {24, 35}};
    for (const Point& q : pips)
        c.fill(rotate(circle(q, 2.6f), m, turn), kInk);
    return c;
}

Canvas largePanel() {
    Canvas c(640, 470);
    // The panel starts at y 30 and ends at 456. That leaves 10 pixels at the sides and 14 below
    // for its 3-pixel outline and its shadow, which is shifted down by 6.
    panel(c, 10, 30, 620, 426);
    return c;
}

// One statistic's well: the caption goes in its upper half, the number (gold digits) below.
Canvas statWell() {
    Canvas c(280, 100);
    well(c, 2, 2, 276, 96, 14);
    c.fill(rect(20, 50, 240, 1.5f), Rgba{1, 1, 1, 0.15f});
    return c;
}

// The sign mirrors the whole arrow. The one pointing up and left is painted first, so the one
// pointing up and right crosses over it. The head reaches 0.1 s past the shaft's end and overlaps
// it at the back.
void iconGames(Canvas& c, Point p, float s) {
    // Two crossed arrows: matches played.
    for (float side : {-1.0f, 1.0f}) {
        Point a{p.x - side * s * 0.36f, p.y + s * 0.36f},
            b{p.x + side * s * 0.32f, p.y - s * 0.32f};
        outlined(c, line(a, b, s * 0.09f), hex(0xF1E3C6), kInk, s * 0.05f);
        outlined(c,
                 polygon({{b.x + side * s * 0.1f, b.y - s * 0.1f},
                          {b.x - side * s * 0.12f, b.y - s * 0.02f},
                          {b.x + side * s * 0.02f, b.y + s * 0.12f}}),
                 hex(0xDDE5EE), kInk, s * 0.05f);
    }
}

// The jaw starts inside the round skull, so the two join into one outlined shape. The three dark
// lines end at the jaw's bottom edge and divide it into four teeth.
void iconSkull(Canvas& c, Point p, float s) {
    Shape skull =
        unite(circle({p.x, p.y - s * 0.08f}, s * 0.34f),
              roundedRect(p.x - s * 0.2f, p.y + s * 0.1f, s * 0.4f, s * 0.26f, s * 0.06f));
    outlined(c, skull, kWhite, kInk, s * 0.07f);
    for (float side : {-1.0f, 1.0f})
        c.fill(circle({p.x + side * s * 0.13f, p.y - s * 0.06f}, s * 0.09f), kInk);
    for (float tx : {-0.1f, 0.0f, 0.1f})
        c.fill(rect(p.x + tx * s - s * 0.015f, p.y + s * 0.2f, s * 0.03f, s * 0.16f), kInk);
}

void iconTarget(Canvas& c, Point p, float s) {
    outlined(c, circle(p, s * 0.4f), kWhite, kInk, s * 0.07f);
    c.fill(circle(p, s * 0.3f), kRed);
    c.fill(circle(p, s * 0.2f), kWhite);
    c.fill(circle(p, s * 0.1f), kRed);
}

void iconStar(Canvas& c, Point p, float s) {
    outlined(c, star(p, s * 0.46f, s * 0.2f, 5), kGold, darken(kGold, 0.6f), s * 0.06f);
}

// The knob is off centre, up and to the right, so the stick looks pushed and not at rest.
void iconJoystick(Canvas& c, Point p, float s) {
    outlined(c, circle(p, s * 0.44f), hex(0x24407A), kInk, s * 0.06f);
    c.fill(ring(p, s * 0.44f, s * 0.38f), Rgba{1, 1, 1, 0.6f});
    glossy(c, circle({p.x + s * 0.1f, p.y - s * 0.08f}, s * 0.2f), hex(0xFFB300), s * 0.04f);
}

// How to play, in one picture: gems level you up, and every level offers three of the 14
// props, each listed with its icon, its name and what it does.
Canvas howToPlay(Lang lang) {
    constexpr int kRows = 7;
    constexpr float kColumnWidth = 272, kRowHeight = 28, kFirstRow = 44, kIcon = 26;
    Canvas c(560, 250);
    Shape card = roundedRect(5, 5, 550, 240, 16);
    c.fill(grow(card, 3), kInk);
    c.fill(card, linearGradient({0, 5}, hex(0x2C5499), {0, 245}, hex(0x16305F)));
    const Words header{"Eat gems to level up: each level offers three of these props",
                       "吃宝石升级：每升一级，从这些道具中选一个"};
    TextStyle headerStyle = panelText(17);
    headerStyle.top = hex(0xFFF3B0);
    headerStyle.bottom = kGold;
    drawText(c, header.in(lang), {280, 20}, 530, headerStyle);

    TextStyle nameStyle = panelText(14);
    nameStyle.align = Align::Left;
    nameStyle.top = hex(0xFFF3B0);
    nameStyle.bottom = kGold;
    nameStyle.outlineWidth = 2.0f;
    TextStyle lineStyle = panelText(12);
    lineStyle.align = Align::Left;
    lineStyle.outlineWidth = 1.5f;
    lineStyle.shadowAlpha = 0.0f;
    for (const vantorel::PropNameRow& row : vantorel::kPropNames) {
        const float x = 16 + kColumnWidth * static_cast<float>(row.id / kRows);
        const float y = kFirstRow + kRowHeight * static_cast<float>(row.id % kRows);
        c.drawScaled(propIcon(vantorel::kProps[static_cast<std::size_t>(row.id)]), x, y - kIcon / 2,
                     kIcon, kIcon);
        const bool en = lang == Lang::En;
        drawText(c, en ? row.nameEn : row.nameZh, {x + kIcon + 6, y - 6}, 226, nameStyle);
        drawText(c, en ? row.lineEn : row.lineZh, {x + kIcon + 6, y + 7}, 226, lineStyle);
    }
    // Without a touch screen: the menus from the keyboard or a controller.
    Words menus{"Menus: arrows + Enter, Esc closes, Ctrl+Q quits",
                "菜单：方向键 + 回车，Esc 关闭，Ctrl+Q 退出"};
    drawText(c, menus.in(lang), {280, 236}, 300, panelText(12));
    return c;
}

}  // namespace

// Pictures without words are passed to writePlain as finished canvases. Those with words are
// passed to writeWorded as functions of the language, so that text, fitting and layout are worked
// out for the language in question. The file name strings are the link between a picture and its
// users and have to stay as they are.
void writeMenuPictures(Output& out) {
    writePlain(out, "main_bg.png", background());
    writePlain(out, "shezhi.png", musicButton(true));
    writePlain(out, "music_2.png", musicButton(false));
    writePlain(out, "btn_close.png", closeButton(64));
    writePlain(out, "btn_gift_1.png", giftButton(true));
    writePlain(out, "btn_gift_2.png", giftButton(false));
    writePlain(out, "name_panel.png", namePanel());
    writePlain(out, "btn_refush.png", diceButton());
    writePlain(out, "panel_info.png", largePanel());
    writePlain(out, "panel_help.png", largePanel());
    writePlain(out, "stat_well.png", statWell());

    writeWorded(out, "mngzi.png", [](Lang l) { return logo(l); });
    // iconPlay has a fourth parameter, and a default argument does not apply when a function is
    // passed as a value. The small lambda supplies a three-argument call. The temporary Words
    // lives until the whole return expression is done, so its text is still valid while
    // labelButton runs.
    writeWorded(out, "kaishi.png", [](Lang l) {
        return labelButton(290, 100, kGreen, Words{"Play", "开始游戏"}.in(l),
                           [](Canvas& c, Point p, float s) { iconPlay(c, p, s); });
    });
    writeWorded(out, "wuxianhuoli.png", [](Lang l) {
        return labelButton(290, 100, kPurple, Words{"Rapid Fire", "火力全开"}.in(l),
                           [](Canvas& c, Point p, float s) { iconBolt(c, p, s * 1.1f); });
    });
    writeWorded(out, "ziliao.png", [](Lang l) {
        return iconButton(124, 124, kBlue, Words{"Stats", "资料"}.in(l),
                          [](Canvas& c, Point p, float s) { iconStats(c, p, s); });
    });
    writeWorded(out, "HELP.png", [](Lang l) {
        return iconButton(124, 124, hex(0x22B8A8), Words{"Help", "帮助"}.in(l),
                          [](Canvas& c, Point p, float s) { iconQuestion(c, p, s); });
    });
    writeWorded(out, "shop.png", [](Lang l) {
        return iconButton(124, 124, kOrange, Words{"Shop", "商店"}.in(l),
                          [](Canvas& c, Point p, float s) { iconBag(c, p, s); });
    });

    // The statistics panel.
    writeWorded(out, "shengli_34.png", [](Lang l) {
        return titleRibbon(360, 88, Words{"My Record", "个人战绩"}.in(l), kGold);
    });
    // One row per statistic, holding the file name, the caption in both languages and the icon's
    // painter. A new statistic needs just another row, as the loop below gives them a common size
    // and text size.
    struct Stat {
        const char* name;
        Words words;
        IconPainter icon;
    };
    const Stat stats[] = {
        {"shengli_33.png", {"Matches Played", "游戏场次"}, iconGames},
        {"shengli_15.png", {"Total Kills", "总击杀"}, iconSkull},
        {"shengli_14.png", {"Best Kills", "最高击杀"}, iconTarget},
        {"shengli_7.png", {"Best Score", "最高得分"}, iconStar},
        {"shengli_19.png",
         {"Best Rank", "最佳排名"},
         [](Canvas& c, Point p, float s) { iconCrown(c, p, s); }},
        {"shengli_20.png",
         {"Longest Survival", "最长存活"},
         [](Canvas& c, Point p, float s) { iconClock(c, p, s); }},
    };
    // The lambda refers to the row and does not copy it. That holds as long as the painter is
    // called before this function returns, because stats is a local array.
    for (const Stat& s : stats)
        writeWorded(out, s.name,
                    [&s](Lang l) { return iconCaption(260, 44, s.words.in(l), 26, s.icon); });

    // The help panel.
    writeWorded(out, "shengli_32.png", [](Lang l) {
        return titleRibbon(360, 88, Words{"How to Play", "游戏帮助"}.in(l), kGold);
    });
    writeWorded(out, "shengli_23.png", [](Lang l) {
        return iconCaption(540, 50,
                           Words{"Move and aim: joystick, WASD, arrow keys or left stick",
                                 "移动瞄准：摇杆、WASD、方向键或手柄左摇杆"}
                               .in(l),
                           24, iconJoystick);
    });
    // The text size of 24 matches the caption above, so the two lines of help look alike;
    // iconCaption gets the same 540 by 50 frame for both.
    writeWorded(out, "shengli_10.png", [](Lang l) {
        return iconCaption(
            540, 50,
            Words{"Shoot: bow button, Space, J or A. Items: 1 2. Props: 1 2 3. Pause: Esc",
                  "射击：弓箭按钮、空格、J 或 A。爱心、护盾：1 2。选道具：1 2 3。暂停：Esc"}
                .in(l),
            24, [](Canvas& c, Point p, float s) { iconBowArrow(c, p, s); });
    });
    writeWorded(out, "shengli_2.png", [](Lang l) { return howToPlay(l); });
}

}  // namespace gen::ui
