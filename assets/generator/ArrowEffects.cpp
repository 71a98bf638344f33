// The arrows as the battlefield shows them: one animation of "effect" per arrow type, played by
// the arrow's "actiontype". Every picture points along +x with its head toward larger x, and is
// cropped tight: the arrow's hit box is the bounding box of what it shows.
#include <array>
#include <cmath>
#include <numbers>

#include "Archers.h"
#include "Shapes.h"
#include "tables/ArrowTypeTable.h"

namespace gen {

namespace {

using fx::kInk;

constexpr float kPi = std::numbers::pi_v<float>;

Point polar(Point c, float r, float degrees) {
    float a = degrees * kPi / 180.0f;
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

// Type 0: a plain wooden arrow. The two frames flutter the fletching and glint the head.
Canvas woodenArrow(int frame) {
    Canvas c(48, 10);
    c.fill(line({5, 5}, {40, 5}, 2.2f), rgb(0x5D4037));
    c.fill(line({5, 4.6f}, {40, 4.6f}, 0.8f), rgb(0xC58B55));
    Shape head = polygon({{47.5f, 5}, {38, 0.8f}, {40.5f, 5}, {38, 9.2f}});
    c.fill(fx::grow(head, 0.6f), kInk);
    c.fill(head, linearGradient({38, 0}, rgb(0xECEFF1), {38, 10}, rgb(0x90A4AE)));
    float spread = frame == 0 ? 4.2f : 3.4f;
    Rgba feather = frame == 0 ? rgb(0xE53935) : rgb(0xEF5350);
    c.fill(polygon({{1, 5 - spread}, {11, 5}, {4, 5}}), feather);
    c.fill(polygon({{1, 5 + spread}, {11, 5}, {4, 5}}), feather);
    c.fill(polygon({{4, 5 - spread * 0.8f}, {12, 5}, {7, 5}}), rgb(0xFFFFFF, 0.9f));
    if (frame == 1)
        c.fill(circle({42, 3.5f}, 1.1f), rgb(0xFFFFFF));
    return c;
}

// Type 1: a frost orb, sparkles turning around an icy core.
Canvas frostOrb(int frame) {
    Canvas c(40, 40);
    Point m{22, 20};
    // A short trail toward -x, inside the frame.
    c.fill(polygon({{2, 20}, {16, 12}, {16, 28}}),
           linearGradient({2, 0}, rgb(0x80DEEA, 0.0f), {16, 0}, rgb(0x80DEEA, 0.55f)));
    fx::glow(c, m, 17, rgb(0x4FC3F7, 0.8f));
    glossy(c, circle(m, 10.5f), rgb(0x29B6F6), 1.5f);
    for (int i = 0; i < 3; ++i) {
        float a = 15.0f * static_cast<float>(frame) + 60.0f * static_cast<float>(i);
        c.fill(line(polar(m, 7, a), polar(m, 7, a + 180), 1.6f), rgb(0xE1F5FE, 0.95f));
    }
    c.fill(circle({m.x - 3, m.y - 4}, 2.4f), rgb(0xFFFFFF, 0.9f));
    for (int i = 0; i < 3; ++i) {
        Point p =
            polar(m, 14.5f, 40.0f * static_cast<float>(frame) + 120.0f * static_cast<float>(i));
        c.fill(star(p, 3.5f, 1.0f, 4, 0), rgb(0xFFFFFF));
    }
    return c;
}

// Type 2: a fire ball, its flames licking back along the flight.
Canvas fireBall(int frame) {
    Canvas c(60, 40);
    Point m{42, 20};
    fx::Rng rng(101u + static_cast<std::uint32_t>(frame) * 31u);
    auto tongue = [&](float length, float width, Rgba colour) {
        std::vector<Point> pts{{m.x + 6, m.y - width}};
        for (int i = 1; i <= 5; ++i) {
            float t = static_cast<float>(i) / 5.0f;
            float x = m.x + 6 - length * t;
            float w = width * (1.0f - t * 0.85f);
            pts.push_back({x, m.y - w + rng.range(-2.0f, 2.0f)});
        }
        pts.push_back({m.x + 6 - length - rng.range(0.0f, 4.0f), m.y + rng.range(-3.0f, 3.0f)});
        for (int i = 5; i >= 1; --i) {
            float t = static_cast<float>(i) / 5.0f;
            float x = m.x + 6 - length * t;
            float w = width * (1.0f - t * 0.85f);
            pts.push_back({x, m.y + w + rng.range(-2.0f, 2.0f)});
        }
        pts.push_back({m.x + 6, m.y + width});
        c.fill(polygon(pts), colour);
    };
    fx::glow(c, m, 19, rgb(0xFF7043, 0.55f));
    tongue(40, 15, rgb(0xE64A19));
    tongue(32, 11, rgb(0xFF9800));
    tongue(22, 7, rgb(0xFFEB3B));
    c.fill(circle(m, 12.5f), radialGradient({m.x + 3, m.y - 2}, 13, rgb(0xFFFDE7), rgb(0xFF9800)));
    c.fill(ring(m, 13.5f, 12.0f), rgb(0xBF360C, 0.8f));
    c.fill(circle({m.x + 3, m.y - 4}, 3.0f), rgb(0xFFFFFF, 0.85f));
    return c;
}

// Type 3: a blade strike in front of the archer: a crescent slash, then steel spikes bursting
// out of the ground. Four stages in one frame size so the hit box stays put.
Canvas bladeStrike(int stage) {
    Canvas c(100, 72);
    Point pivot{26, 36};
    // Ground cracks and spikes from the third stage on.
    if (stage >= 2) {
        for (float a : {-40.0f, -15.0f, 10.0f, 35.0f})
            c.fill(line(polar(pivot, 30, a), polar(pivot, stage == 2 ? 56.0f : 66.0f, a + 4), 2.0f),
                   rgb(0x4E342E, 0.6f));
        struct Spike {
            float angle, dist, size;
        };
        const Spike spikes[] = {{-38, 40, 9}, {-18, 50, 12}, {0, 38, 11},
                                {16, 52, 12}, {36, 42, 9},   {-2, 58, 8}};
        for (const Spike& s : spikes) {
            float size = (stage == 2 ? s.size * 0.75f : s.size) * 1.25f;
            Point base = polar(pivot, s.dist, s.angle);
            Shape spike = polygon(
                {polar(base, size * 1.3f, s.angle), polar(base, size * 0.6f, s.angle + 100),
                 polar(base, size * 0.3f, s.angle + 180), polar(base, size * 0.6f, s.angle - 100)});
            c.shadow(spike, 1.5f, 2.0f, 0.35f);
            glossy(c, spike, rgb(0xB0BEC5), 1.2f);
            c.fill(line(base, polar(base, size, s.angle), 1.0f), rgb(0xFFFFFF, 0.8f));
        }
    }
    // The slash: a crescent, bright at first, fading as the spikes take over.
    if (stage <= 2) {
        float reach = stage == 0 ? 0.75f : 1.0f;
        float alpha = stage == 2 ? 0.5f : 1.0f;
        Shape crescent =
            subtract(circle(pivot, 34.0f * reach), circle({pivot.x - 12, pivot.y}, 34.0f * reach));
        crescent = intersect(crescent, rect(0, 0, 100, 72));
        c.fill(fx::grow(crescent, 2.5f), rgb(0x80DEEA, 0.45f * alpha));
        c.fill(crescent, linearGradient({pivot.x, 0}, rgb(0xFFFFFF, alpha), {pivot.x + 44, 0},
                                        rgb(0xB3E5FC, alpha)));
    } else {
        for (float a : {-25.0f, 5.0f, 30.0f})
            c.fill(star(polar(pivot, 52, a), 3.5f, 1.0f, 4, 0), rgb(0xFFFFFF, 0.8f));
    }
    return c;
}

// Type 4: a lightning strike from above: a white-hot hit, forking bolts, then a scorch mark.
Canvas thunderStrike(int stage) {
    Canvas c(80, 80);
    Point m{40, 40};
    fx::Rng rng(7u + static_cast<std::uint32_t>(stage) * 13u);
    if (stage == 3) {
        c.fill(circle(m, 22), radialGradient(m, 22, rgb(0x3E2723, 0.6f), rgb(0x3E2723, 0.0f)));
        for (int i = 0; i < 5; ++i)
            c.fill(star(polar(m, rng.range(8, 24), rng.range(0, 360)), 3.0f, 0.9f, 4, 0),
                   rgb(0xFFF59D));
        return c;
    }
    float size = stage == 1 ? 1.0f : stage == 0 ? 0.8f : 0.6f;
    fx::glow(c, m, 38 * size, rgb(0x90CAF9, 0.7f));
    int forks = stage == 2 ? 4 : 6;
    for (int i = 0; i < forks; ++i) {
        float a = 360.0f * static_cast<float>(i) / static_cast<float>(forks) + rng.range(-20, 20);
        std::vector<Point> bolt{m};
        float r = 0;
        while (r < 36 * size) {
            r += rng.range(6, 10);
            a += rng.range(-20, 20);
            bolt.push_back(polar(m, std::min(r, 38.0f), a));
        }
        c.fill(fx::strokes(bolt, 6.0f), rgb(0x42A5F5, 0.45f));
        c.fill(fx::strokes(bolt, 3.2f), rgb(0x90CAF9));
        c.fill(fx::strokes(bolt, 1.4f), rgb(0xFFFFFF));
    }
    c.fill(circle(m, 12 * size), radialGradient(m, 12 * size, rgb(0xFFFFFF), rgb(0xBBDEFB, 0.0f)));
    c.fill(star(m, 9 * size, 3 * size, 4, 45), rgb(0xFFFFFF));
    return c;
}

// Type 5: a storm orb: purple arms spiralling into a dark eye. The bone also spins it.
Canvas stormOrb(int frame) {
    Canvas c(80, 80);
    Point m{40, 40};
    fx::glow(c, m, 39, rgb(0xAB47BC, 0.6f));
    float phase = 40.0f * static_cast<float>(frame);
    for (int arm = 0; arm < 4; ++arm) {
        float start = phase + 90.0f * static_cast<float>(arm);
        // An arm: overlapping arcs that tighten toward the eye.
        for (int k = 0; k < 6; ++k) {
            float r = 34.0f - 4.5f * static_cast<float>(k);
            float from = start + 28.0f * static_cast<float>(k);
            Rgba colour = mix(rgb(0xCE93D8), rgb(0x6A1B9A), static_cast<float>(k) / 6.0f);
            c.fill(fx::arc(m, r, r - 4.0f, from, from + 40.0f), colour);
        }
    }
    c.fill(circle(m, 11), radialGradient(m, 11, rgb(0x1A0033), rgb(0x4A148C)));
    c.fill(ring(m, 12.5f, 10.5f), rgb(0xE1BEE7));
    c.fill(circle({m.x - 3, m.y - 3}, 2.0f), rgb(0xFFFFFF, 0.8f));
    for (int i = 0; i < 3; ++i)
        c.fill(star(polar(m, 30, phase * 1.5f + 120.0f * static_cast<float>(i)), 3.0f, 1.0f, 4, 0),
               rgb(0xFFFFFF));
    return c;
}

// Type 6: a flaming javelin, matching the weapon the archer holds, its tail on fire.
Canvas flamingJavelin(int frame) {
    Canvas c(56, 16);
    fx::Rng rng(55u + static_cast<std::uint32_t>(frame) * 17u);
    c.fill(fx::grow(line({4, 8}, {42, 8}, 3.6f), 0.8f), kInk);
    c.fill(line({4, 8}, {42, 8}, 3.6f), rgb(0x6D4C41));
    Shape head = polygon({{55.5f, 8}, {40, 2}, {43, 8}, {40, 14}});
    c.fill(fx::grow(head, 0.8f), kInk);
    c.fill(head, linearGradient({40, 0}, rgb(0xFFAB91), {55, 0}, rgb(0xFF7043)));
    c.fill(polygon({{52, 8}, {44, 5}, {44, 11}}), frame == 1 ? rgb(0xFFFFFF) : rgb(0xFFEB3B));
    // Fire wraps the rear half of the shaft and streams off the tail.
    for (int i = 0; i < 3; ++i) {
        float front = 30.0f - 4.0f * static_cast<float>(i);
        float len = front - 1.0f - rng.range(0, 3);
        float w = 7.0f - 2.0f * static_cast<float>(i);
        Rgba colour = i == 0 ? rgb(0xFF5722, 0.9f) : i == 1 ? rgb(0xFF9800, 0.95f) : rgb(0xFFEB3B);
        std::vector<Point> pts{{front, 8}};
        for (int k = 1; k <= 4; ++k) {
            float t = static_cast<float>(k) / 4.0f;
            pts.push_back({front - len * t, 8 - w * std::sin(t * 2.6f) + rng.range(-1.2f, 1.2f)});
        }
        for (int k = 4; k >= 1; --k) {
            float t = static_cast<float>(k) / 4.0f;
            pts.push_back({front - len * t + rng.range(0, 2),
                           8 + w * std::sin(t * 2.6f) + rng.range(-1.2f, 1.2f)});
        }
        c.fill(polygon(pts), colour);
    }
    return c;
}

}  // namespace

ArmatureContent arrowEffectContent() {
    ArmatureContent content;
    content.folder = "effect";
    content.stem = "effect";
    content.atlas = "effect0";
    ArmatureDesc& d = content.desc;
    d.atlases = {"effect0.plist"};

    BoneDesc shot{"shot", 0, 0, 0, {}, 0};
    // Display slots of each arrow type, in order.
    auto frames = [&](const std::string& name, int count, Canvas (*draw)(int)) {
        std::vector<int> slots;
        for (int i = 0; i < count; ++i) {
            std::string frame = "effect_" + name + "_" + std::to_string(i) + ".png";
            content.addFrame(frame, draw(i));
            slots.push_back(static_cast<int>(shot.displays.size()));
            shot.displays.push_back(frame);
        }
        return slots;
    };
    std::vector<int> arrow = frames("arrow", 2, woodenArrow);
    std::vector<int> frost = frames("frost", 3, frostOrb);
    std::vector<int> fire = frames("fire", 3, fireBall);
    std::vector<int> blade = frames("blade", 4, bladeStrike);
    std::vector<int> thunder = frames("thunder", 4, thunderStrike);
    std::vector<int> storm = frames("storm", 3, stormOrb);
    std::vector<int> javelin = frames("javelin", 3, flamingJavelin);
    d.bones = {shot};

    // Flying arrows loop a flicker through their frames, two animation frames each.
    auto flicker = [](const std::string& name, const std::vector<int>& slots, bool pulse) {
        Animation a{name, 24, static_cast<int>(slots.size()) * 2, {}};
        for (std::size_t i = 0; i < slots.size(); ++i) {
            AnimKey k = key(static_cast<int>(i) * 2).show(slots[i]);
            if (pulse && i % 2 == 1)
                k.scale(1.06f);
            a.add("shot", k);
        }
        return a;
    };

    Animation bladeAnim{"blade_strike", 24, 24, {}};
    bladeAnim.add("shot", key(0).show(blade[0]).scale(0.7f).alpha(230))
        .add("shot", key(2).show(blade[1]))
        .add("shot", key(4).show(blade[2]))
        .add("shot", key(7).show(blade[3]))
        .add("shot", key(16))
        .add("shot", key(23).alpha(190));

    Animation thunderAnim{"thunder_strike", 24, 15, {}};
    thunderAnim.add("shot", key(0).show(thunder[0]).scale(0.85f))
        .add("shot", key(2).show(thunder[1]).scale(1.05f))
        .add("shot", key(4).show(thunder[0]))
        .add("shot", key(6).show(thunder[2]))
        .add("shot", key(9).show(thunder[3]))
        .add("shot", key(14).show(thunder[3]).alpha(200));

    // The storm orb spins a full turn a second: 15 degrees a frame, so frame 24 meets frame 0.
    Animation stormAnim{"storm_orb", 24, 24, {}};
    for (int f = 0; f < 24; f += 4)
        stormAnim.add("shot", key(f)
                                  .show(storm[static_cast<std::size_t>(f / 4) % storm.size()])
                                  .rot(-15.0f * static_cast<float>(f))
                                  .scale(f % 8 == 0 ? 1.0f : 1.05f));
    stormAnim.add("shot", key(23).rot(-345.0f));

    // Numbered by arrow type: one for every row of the arrow types' table.
    const auto byType = std::to_array<Animation>({
        flicker("arrow", arrow, false),
        flicker("frost_orb", frost, true),
        flicker("fire_ball", fire, true),
        bladeAnim,
        thunderAnim,
        stormAnim,
        flicker("flaming_javelin", javelin, false),
    });
    static_assert(std::tuple_size_v<decltype(byType)> == vantorel::kArrowTypeCount,
                  "one effect animation per arrow type");
    d.animations.assign(byType.begin(), byType.end());
    return content;
}

void writeArrowEffects(Output& out) {
    arrowEffectContent().write(out);
}

}  // namespace gen
