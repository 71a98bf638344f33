#include "BattlePictures.h"

#include <cmath>
#include <iterator>
#include <numbers>
#include <string>

#include "Shapes.h"
#include "tables/PropTable.h"

namespace gen {

namespace {

// Ground: a 72 x 72 grass tile that tiles seamlessly (every motif stays inside the tile).
Canvas groundTile() {
    Canvas c(72, 72);
    c.fill(rect(0, 0, 72, 72), linearGradient({0, 0}, rgb(0x7BC96F), {72, 72}, rgb(0x6DBA62)));
    // A faint grid line on two edges marks the cells without doubling up between tiles.
    c.fill(rect(0, 0, 72, 1.5f), rgb(0x5FA856, 0.55f));
    c.fill(rect(0, 0, 1.5f, 72), rgb(0x5FA856, 0.55f));
    const Point tufts[] = {{18, 22}, {50, 14}, {40, 50}, {12, 58}, {60, 44}};
    for (const Point& p : tufts) {
        c.fill(line({p.x - 3, p.y + 3}, {p.x - 5, p.y - 3}, 1.6f), rgb(0x5AA74F));
        c.fill(line({p.x, p.y + 3}, {p.x, p.y - 5}, 1.6f), rgb(0x5AA74F));
        c.fill(line({p.x + 3, p.y + 3}, {p.x + 5, p.y - 2}, 1.6f), rgb(0x5AA74F));
    }
    c.fill(circle({30, 34}, 1.6f), rgb(0xF3E99F));
    c.fill(circle({58, 62}, 1.4f), rgb(0xF6B6C8));
    return c;
}

// Obstacle tiles, one row of 72 x 72 tiles used by the map's tile layers: stone block,
// wooden crate, bush, water, wall.
Canvas obstacleTiles() {
    Canvas c(72 * 5, 72);
    // 0: stone block
    c.fill(roundedRect(2, 2, 68, 68, 8), rgb(0x5E6472));
    c.fill(roundedRect(5, 5, 62, 58, 6),
           linearGradient({0, 5}, rgb(0x9AA3B5), {0, 63}, rgb(0x6F7788)));
    c.fill(line({14, 28}, {30, 34}, 2), rgb(0x5E6472, 0.6f));
    c.fill(line({44, 44}, {58, 40}, 2), rgb(0x5E6472, 0.6f));
    // 1: wooden crate
    float o = 72;
    c.fill(rect(o + 3, 3, 66, 66), rgb(0x6B4423));
    c.fill(rect(o + 7, 7, 58, 58), linearGradient({o, 7}, rgb(0xC98A4B), {o, 65}, rgb(0xA86E36)));
    c.fill(line({o + 9, 9}, {o + 63, 63}, 7), rgb(0x8A5A2B));
    c.fill(line({o + 63, 9}, {o + 9, 63}, 7), rgb(0x8A5A2B));
    c.fill(rect(o + 7, 7, 58, 5), rgb(0x8A5A2B));
    c.fill(rect(o + 7, 60, 58, 5), rgb(0x8A5A2B));
    // 2: bush
    o = 144;
    for (Point p : {Point{22, 42}, Point{50, 42}, Point{36, 26}, Point{36, 50}})
        c.fill(circle({o + p.x, p.y}, 20), rgb(0x2F7D32));
    for (Point p : {Point{24, 38}, Point{48, 38}, Point{36, 24}})
        c.fill(circle({o + p.x, p.y}, 13), rgb(0x43A047));
    c.fill(circle({o + 30, 30}, 3), rgb(0xE53935));
    c.fill(circle({o + 46, 46}, 3), rgb(0xE53935));
    // 3: water
    o = 216;
    c.fill(rect(o, 0, 72, 72), linearGradient({o, 0}, rgb(0x4FC3F7), {o, 72}, rgb(0x0288D1)));
    for (int i = 0; i < 3; ++i) {
        float y = 16.0f + 20.0f * static_cast<float>(i);
        c.fill(line({o + 10, y}, {o + 30, y + 3}, 2.5f), rgb(0xE1F5FE, 0.7f));
        c.fill(line({o + 40, y + 6}, {o + 62, y + 9}, 2.5f), rgb(0xE1F5FE, 0.7f));
    }
    // 4: brick wall
    o = 288;
    c.fill(rect(o, 0, 72, 72), rgb(0x8D3B2B));
    for (int row = 0; row < 4; ++row)
        for (int col = -1; col < 3; ++col) {
            float x = o + static_cast<float>(col) * 36.0f + (row % 2 ? 18.0f : 0.0f);
            float y = static_cast<float>(row) * 18.0f;
            Shape brick = roundedRect(std::max(x + 1.5f, o), y + 1.5f, 33, 15, 2);
            brick.maxX = std::min(brick.maxX, o + 72);
            c.fill(brick, linearGradient({0, y}, rgb(0xD0644A), {0, y + 18}, rgb(0xA84A36)));
        }
    return c;
}

Canvas expPellet() {
    Canvas c(24, 24);
    c.fill(circle({12, 12}, 11),
           radialGradient({12, 12}, 11, rgb(0x80DEEA, 0.55f), rgb(0x80DEEA, 0.0f)));
    glossy(c, diamond({12, 12}, 7, 9), rgb(0x29B6F6), 1.5f);
    return c;
}

Canvas heartPellet() {
    Canvas c(24, 24);
    c.fill(circle({12, 12}, 11),
           radialGradient({12, 12}, 11, rgb(0xFF8A80, 0.5f), rgb(0xFF8A80, 0.0f)));
    glossy(c, heart({12, 12.5f}, 17), rgb(0xE53935), 1.5f);
    return c;
}

// A row of n hearts; the hearts bar crops it from the left as hearts are lost.
Canvas heartsRow(int n) {
    constexpr int kHeart = 14;
    Canvas c(n * kHeart, kHeart);
    for (int i = 0; i < n; ++i)
        glossy(c, heart({static_cast<float>(i * kHeart) + 7.0f, 7.5f}, 11.5f), rgb(0xF44336), 1.0f);
    return c;
}

Canvas joystickPanel() {
    Canvas c(160, 160);
    c.fill(circle({80, 80}, 78), rgb(0x000000, 0.18f));
    c.fill(ring({80, 80}, 78, 72), rgb(0xFFFFFF, 0.55f));
    for (int i = 0; i < 4; ++i) {
        float a = static_cast<float>(i) * std::numbers::pi_v<float> / 2.0f;
        Point tip{80 + 64 * std::cos(a), 80 + 64 * std::sin(a)};
        Point l{80 + 54 * std::cos(a + 0.16f), 80 + 54 * std::sin(a + 0.16f)};
        Point r{80 + 54 * std::cos(a - 0.16f), 80 + 54 * std::sin(a - 0.16f)};
        c.fill(polygon({tip, l, r}), rgb(0xFFFFFF, 0.6f));
    }
    return c;
}

Canvas joystickKnob() {
    Canvas c(72, 72);
    c.shadow(circle({36, 36}, 30), 0, 3, 0.35f);
    glossy(c, circle({36, 36}, 30), rgb(0xFFB300), 2.0f);
    c.fill(ring({36, 36}, 18, 14), rgb(0xFFFFFF, 0.5f));
    return c;
}

// The weapon shown on the bone "throw" for the seventh arrow type: a flaming javelin.
Canvas flameJavelin() {
    Canvas c(56, 16);
    c.fill(line({4, 8}, {42, 8}, 4), rgb(0x6D4C41));
    c.fill(polygon({{40, 2}, {54, 8}, {40, 14}}), rgb(0xFF7043));
    c.fill(polygon({{42, 5}, {51, 8}, {42, 11}}), rgb(0xFFEB3B));
    c.fill(polygon({{2, 3}, {10, 8}, {2, 13}}), rgb(0xFFCA28));
    return c;
}

}  // namespace

// A prop's icon: a coloured badge with a symbol of what the prop's row says it does.
Canvas propIcon(const vantorel::PropRow& prop) {
    constexpr int kSize = 96;
    Canvas c(kSize, kSize);
    const Rgba colours[] = {rgb(0xEF5350), rgb(0xAB47BC), rgb(0x5C6BC0), rgb(0x29B6F6),
                            rgb(0x26A69A), rgb(0x9CCC65), rgb(0xFFCA28), rgb(0xFF7043),
                            rgb(0x8D6E63), rgb(0x78909C), rgb(0xEC407A), rgb(0x7E57C2),
                            rgb(0x42A5F5), rgb(0x66BB6A)};
    static_assert(std::size(colours) == vantorel::kPropCount, "one badge colour per prop");
    Rgba base = colours[prop.id];
    c.shadow(roundedRect(6, 6, 84, 84, 18), 0, 4, 0.35f);
    glossy(c, roundedRect(6, 6, 84, 84, 18), base, 3.0f);
    Rgba ink = rgb(0xFFFFFF);
    Point m{48, 48};
    auto arrow = [&](Point from, Point to, float width) {
        c.fill(line(from, to, width), ink);
        float dx = to.x - from.x, dy = to.y - from.y;
        float len = std::sqrt(dx * dx + dy * dy);
        float ux = dx / len, uy = dy / len;
        c.fill(polygon({{to.x + ux * 8, to.y + uy * 8},
                        {to.x - uy * 8, to.y + ux * 8},
                        {to.x + uy * 8, to.y - ux * 8}}),
               ink);
    };
    using vantorel::PropEffect;
    switch (prop.effect) {
        case PropEffect::ArrowType: {
            // A new arrow type: an arrow with one to three feathers, the later types starred.
            arrow({22, 74}, {66, 30}, 6);
            for (int i = 0; i <= prop.id % 3; ++i)
                c.fill(line({static_cast<float>(22 + i * 6), static_cast<float>(74 - i * 6)},
                            {static_cast<float>(14 + i * 6), static_cast<float>(70 - i * 6)}, 4),
                       ink);
            if (prop.arrowType >= 3)
                c.fill(star({70, 26}, 11, 5, 5), rgb(0xFFF59D));
            break;
        }
        case PropEffect::Shrink:  // arrows pointing in at a small body
            c.fill(circle(m, 12), ink);
            for (Point d : {Point{-1, -1}, Point{1, -1}, Point{-1, 1}, Point{1, 1}})
                arrow({m.x + d.x * 34, m.y + d.y * 34}, {m.x + d.x * 22, m.y + d.y * 22}, 4);
            break;
        case PropEffect::FrontArrow:  // a fan of three forward
            arrow({48, 80}, {48, 24}, 5);
            arrow({44, 80}, {22, 30}, 5);
            arrow({52, 80}, {74, 30}, 5);
            break;
        case PropEffect::BackArrow:  // one arrow each way from the body
            arrow({32, 48}, {12, 48}, 5);
            arrow({64, 48}, {84, 48}, 5);
            c.fill(circle(m, 9), ink);
            break;
        case PropEffect::MoreVolleys:  // three arrows one after another
            for (int i = 0; i < 3; ++i)
                arrow({20, static_cast<float>(28 + i * 20)}, {72, static_cast<float>(28 + i * 20)},
                      4);
            break;
        case PropEffect::MoreHearts:  // a heart with a plus
            glossy(c, heart(m, 44), rgb(0xFFFFFF), 0.0f);
            c.fill(rect(42, 40, 12, 16), base);
            c.fill(rect(36, 45, 24, 6), base);
            break;
        case PropEffect::FasterExp:  // an experience gem and a rising arrow
            glossy(c, diamond({40, 50}, 16, 22), rgb(0x80DEEA), 0.0f);
            arrow({66, 70}, {66, 30}, 5);
            break;
        case PropEffect::WalkThrough:  // a thick arrow straight through a wall
            c.fill(rect(40, 18, 16, 60), rgb(0xFFFFFF, 0.45f));
            arrow({14, 48}, {74, 48}, 6);
            break;
        case PropEffect::ArrowsThrough:  // a thin shot through a wall, with a spark
            c.fill(rect(40, 18, 16, 60), rgb(0xFFFFFF, 0.45f));
            arrow({14, 62}, {72, 34}, 4);
            c.fill(star({24, 26}, 9, 4, 4), ink);
            break;
    }
    return c;
}

void writeBattlePictures(Output& out) {
    out.png("map/fangkuai.png", groundTile());
    out.png("map/zhangai.png", obstacleTiles());
    out.png("img/jingyan.png", expPellet());
    out.png("img/xue.png", heartPellet());
    for (int n = 1; n <= 12; ++n) {
        Canvas row = heartsRow(n);
        out.png("img/" + std::to_string(n) + "xue.png", row);
        // The shop card shows the same row, found by its bare name.
        out.png("ui/" + std::to_string(n) + "xue.png", row);
    }
    out.png("img/run_move_panel.png", joystickPanel());
    out.png("img/run_move_point.png", joystickKnob());
    out.png("img/archer01_022.png", flameJavelin());
    for (const vantorel::PropRow& prop : vantorel::kProps)
        out.png("prop/propicon_" + std::to_string(prop.id) + ".png", propIcon(prop));
}

}  // namespace gen
