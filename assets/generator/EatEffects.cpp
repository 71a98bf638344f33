// The effects that play around an archer ("zidantexiao": eating, the shield, levelling up)
// and the small extra effect frames of "xiaoguo0" that screens may use.
#include <cmath>
#include <numbers>

#include "Archers.h"
#include "AtlasBuilder.h"
#include "Shapes.h"

namespace gen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Angles are in degrees. Canvas y grows downwards, so 232 degrees lies up and to the left in a
// picture; in the animations larger y is higher, and the same angle lies down and to the left.
Point polar(Point c, float r, float degrees) {
    float a = degrees * kPi / 180.0f;
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

const Rgba kBlue = rgb(0x4FC3F7);
const Rgba kRed = rgb(0xFF5252);
const Rgba kGold = rgb(0xFFD54F);

Canvas glowPicture(Rgba colour) {
    Canvas c(80, 80);
    fx::glow(c, {40, 40}, 39, colour.withAlpha(0.75f));
    fx::glow(c, {40, 40}, 16, lighten(colour, 0.7f).withAlpha(0.9f));
    return c;
}

Canvas ringPicture(Rgba colour) {
    Canvas c(96, 96);
    Point m{48, 48};
    // A bright line with a soft halo on both sides.
    for (int i = 0; i < 4; ++i) {
        // The passes widen from radii 40 to 46 out to 35.2 to 47.5 and overlap, so the halo is
        // densest beside the line. The cap of 47.5 is there because the canvas ends 48 from its
        // centre.
        float spread = 2.0f + 1.6f * static_cast<float>(i);
        c.fill(ring(m, std::min(47.5f, 44.0f + spread), 42.0f - spread), colour.withAlpha(0.16f));
    }
    c.fill(ring(m, 45.5f, 41.5f), lighten(colour, 0.35f));
    c.fill(ring(m, 44.5f, 42.5f), lighten(colour, 0.75f));
    return c;
}

Canvas sparkle(Rgba colour) {
    Canvas c(22, 22);
    fx::glow(c, {11, 11}, 10, colour.withAlpha(0.6f));
    c.fill(star({11, 11}, 10.5f, 3.2f, 4, 0), lighten(colour, 0.5f));
    c.fill(circle({11, 11}, 2.5f), rgb(0xFFFFFF));
    return c;
}

Canvas smallHeart() {
    Canvas c(22, 22);
    fx::glow(c, {11, 11}, 11, kRed.withAlpha(0.45f));
    glossy(c, heart({11, 11.5f}, 15), rgb(0xE53935), 1.3f);
    return c;
}

Canvas smallStar() {
    Canvas c(22, 22);
    fx::glow(c, {11, 11}, 11, kGold.withAlpha(0.5f));
    glossy(c, star({11, 11.5f}, 9, 4, 5), rgb(0xFFC107), 1.2f);
    return c;
}

// A soap-bubble shield a little wider than the archer: clear in the middle, bright at the rim.
Canvas bubble() {
    Canvas c(124, 124);
    Point m{62, 62};
    c.fill(circle(m, 60), radialGradient(m, 60, rgb(0x80DEEA, 0.08f), rgb(0x4DD0E1, 0.38f)));
    c.fill(ring(m, 60.5f, 57.5f), rgb(0xB2EBF2, 0.85f));
    c.fill(fx::arc(m, 54, 49, 200, 250), rgb(0xFFFFFF, 0.55f));
    c.fill(circle(polar(m, 44, 232), 3.5f), rgb(0xFFFFFF, 0.7f));
    // A faint honeycomb band marks it as armour rather than water.
    for (int i = 0; i < 12; ++i)
        c.fill(ring(polar(m, 52, 30.0f * static_cast<float>(i)), 5.5f, 4.5f), rgb(0xE0F7FA, 0.35f));
    return c;
}

// Two bright arcs on the bubble's rim; the animation turns them.
Canvas glint() {
    // Canvas size and centre match bubble(), and the bright arcs use its rim radii of 57.5 and
    // 60.5, so change the two pictures together.
    Canvas c(124, 124);
    Point m{62, 62};
    for (float a : {0.0f, 180.0f}) {
        c.fill(fx::arc(m, 62, 55, a - 30, a + 30), rgb(0xFFFFFF, 0.25f));
        c.fill(fx::arc(m, 60.5f, 57.5f, a - 20, a + 20), rgb(0xFFFFFF, 0.9f));
    }
    return c;
}

Canvas levelArrow() {
    Canvas c(36, 40);
    Shape chevron = polygon({{18, 2}, {34, 18}, {25, 18}, {25, 38}, {11, 38}, {11, 18}, {2, 18}});
    fx::glow(c, {18, 20}, 18, kGold.withAlpha(0.5f));
    glossy(c, chevron, rgb(0xFFB300), 2.0f);
    return c;
}

// xiaoguo: a hit spark in three growing stages.
Canvas hitSpark(int stage) {
    Canvas c(40, 40);
    Point m{20, 20};
    // Stages 0, 1 and 2 give k = 0.6, 0.85 and 1.1. The longest rays then reach 19.8 of the 20
    // units between centre and edge, so a further stage would be cut off.
    float k = 0.6f + 0.25f * static_cast<float>(stage);
    float fade = stage == 2 ? 0.6f : 1.0f;
    fx::glow(c, m, 19 * k, rgb(0xFFF176, 0.7f * fade));
    c.fill(star(m, 18 * k, 4 * k, 8, 0), rgb(0xFFF59D, fade));
    c.fill(star(m, 10 * k, 3 * k, 4, 45), rgb(0xFFFFFF, fade));
    return c;
}

Canvas dustPuff(int stage) {
    Canvas c(40, 32);
    // Later stages are larger and thinner: k goes 0.7, 0.9, 1.1 while alpha falls 0.8, 0.55, 0.3.
    // From stage 4 on alpha would be negative.
    float k = 0.7f + 0.2f * static_cast<float>(stage);
    float alpha = 0.8f - 0.25f * static_cast<float>(stage);
    const Point blobs[] = {{14, 20}, {22, 16}, {28, 21}, {19, 23}};
    const float sizes[] = {7, 8, 6.5f, 6};
    for (int i = 0; i < 4; ++i) {
        // The centres spread from (20, 18) by the same k as the radii, so the blobs keep their
        // overlap as they swell: the first moves from x = 15.8 at stage 0 to 13.4 at stage 2.
        Point p{20 + (blobs[i].x - 20) * k, 18 + (blobs[i].y - 18) * k};
        c.fill(circle(p, sizes[i] * k), radialGradient({p.x - 2, p.y - 2}, sizes[i] * k,
                                                       rgb(0xEFEBE9, alpha), rgb(0xA1887F, alpha)));
    }
    return c;
}

struct Particle {
    float angle, distance;
};

// Eight directions with a little fixed jitter, so a burst does not look stamped out.
std::vector<Particle> burst(std::uint32_t seed, int count) {
    // Braces evaluate left to right, so each angle is drawn before its distance; changing that
    // order changes every burst. With 8 bits the spacing is 45 degrees, and jitter of up to 12
    // either way leaves neighbours at least 21 apart.
    fx::Rng rng(seed);
    std::vector<Particle> out;
    for (int i = 0; i < count; ++i)
        out.push_back(
            {360.0f * static_cast<float>(i) / static_cast<float>(count) + rng.range(-12, 12),
             rng.range(38, 50)});
    return out;
}

// The bones' display slots.
enum Colour { kBlueSlot = 0, kRedSlot = 1, kGoldSlot = 2 };
// These values index the lists built in eatEffectContent(): Colour picks from glows and rings, Bit
// from bits. Reordering one side alone shows the wrong picture.
enum Bit { kSparkle = 0, kHeartBit = 1, kStarBit = 2 };
// The number of particle bones, p0 to p7. An animation may use fewer, as the six hearts do, but a
// larger count would name bones that eatEffectContent() does not create.
constexpr int kParticles = 8;

std::string particle(int i) {
    return "p" + std::to_string(i);
}

// A burst of `count` bits flying out from the middle and fading, over a glow and a ring.
Animation eatBurst(const std::string& name, Colour colour, Bit bit, int count, float rise,
                   std::uint32_t seed) {
    Animation a{name, 24, 16, {}};
    a.add("glow", key(0).show(colour).scale(0.3f))
        .add("glow", key(5).scale(1.0f).alpha(200))
        .add("glow", key(12).scale(1.2f).alpha(0));
    a.add("ring", key(0).show(colour).scale(0.2f)).add("ring", key(10).scale(1.1f).alpha(0));
    std::vector<Particle> ps = burst(seed, count);
    for (int i = 0; i < count; ++i) {
        const Particle& p = ps[static_cast<std::size_t>(i)];
        float a0 = p.angle * kPi / 180.0f;
        // The lift is added after the turn, so a positive rise carries bits upwards whatever their
        // direction. For angle 0, distance 40 and rise 16 the keys are (8, 0), (32, 9.6) and (40,
        // 16): most of the way is covered by frame 8.
        auto at = [&](float r, float up) { return Point{r * std::cos(a0), r * std::sin(a0) + up}; };
        Point start = at(8, 0), mid = at(p.distance * 0.8f, rise * 0.6f),
              end = at(p.distance, rise);
        a.add(particle(i), key(0).show(bit).at(start.x, start.y).scale(0.4f))
            .add(particle(i), key(8).at(mid.x, mid.y).rot(bit == kHeartBit ? 0.0f : 90.0f))
            .add(particle(i), key(15)
                                  .at(end.x, end.y)
                                  .scale(0.6f)
                                  .rot(bit == kHeartBit ? 0.0f : 180.0f)
                                  .alpha(0));
    }
    return a;
}

// Once it has started, the shield shimmers: the bubble breathes, its glints turn, two
// sparkles circle it. 36 frames, so 10 degrees a frame brings the glints round exactly.
Animation shield() {
    Animation a{"shield", 24, 36, {}};
    a.add("bubble", key(0).show(0).alpha(215))
        .add("bubble", key(18).scale(1.04f))
        .add("bubble", key(35).alpha(215));
    // The last key stops at 350 because 360 is the pose of frame 0; reaching it at frame 35 would
    // hold that pose for two frames when the animation repeats.
    a.add("glint", key(0).show(0)).add("glint", key(35).rot(350));
    for (int s = 0; s < 2; ++s) {
        for (int f = 0; f <= 36; f += 6) {
            int frame = std::min(f, 35);
            // The second sparkle starts half a turn from the first. Radius 57 keeps both just
            // inside the bubble's rim.
            float deg = 180.0f * static_cast<float>(s) - 10.0f * static_cast<float>(frame);
            Point p = polar({0, 0}, 57, deg);
            // The size depends on f, not frame: the clamped last step has f = 36 and gets 1.0,
            // matching frame 0, whereas 35 would give 0.6 and a jump on repeat.
            AnimKey k = key(frame).at(p.x, p.y).scale(f % 12 == 0 ? 1.0f : 0.6f);
            if (f == 0)
                k.show(kSparkle);
            a.add(particle(s), k);
        }
    }
    return a;
}

// Level up: two golden rings spread, an arrow climbs, stars rise all round and fade.
Animation levelUp() {
    Animation a{"level_up", 24, 30, {}};
    a.add("glow", key(0).show(kGoldSlot).scale(0.4f))
        .add("glow", key(8).scale(1.3f).alpha(180))
        .add("glow", key(20).scale(1.5f).alpha(0));
    a.add("ring", key(0).show(kGoldSlot).scale(0.3f)).add("ring", key(12).scale(1.4f).alpha(0));
    // ring2 waits at its starting size until frame 6, then spreads over 12 frames as ring does, so
    // it trails by six.
    a.add("ring2", key(0).show(kGoldSlot).scale(0.3f).alpha(0))
        .add("ring2", key(6).scale(0.3f))
        .add("ring2", key(18).scale(1.4f).alpha(0));
    a.add("arrow", key(0).show(0).at(0, -10).scale(0.6f).alpha(0))
        .add("arrow", key(5).at(0, 12).scale(1.15f))
        .add("arrow", key(10).at(0, 26))
        .add("arrow", key(22).at(0, 50))
        .add("arrow", key(29).at(0, 62).alpha(0));
    // Only the angles are used here; the stars stand at a fixed radius of 34.
    std::vector<Particle> ps = burst(404u, kParticles);
    for (int i = 0; i < kParticles; ++i) {
        const Particle& p = ps[static_cast<std::size_t>(i)];
        Point base = polar({0, 0}, 34, p.angle);
        base.y *= 0.5f;  // a flat ring at the feet
        // 3 and 8 share no factor, so i = 0 to 7 gives 0, 3, 6, 1, 4, 7, 2, 5 and no two stars
        // start together. The last key is at most 7 + 20 = 27, inside the 30 frames, and the
        // second at least 2, after key 0.
        int start = (i * 3) % 8;
        a.add(particle(i), key(0).show(kStarBit).at(base.x, base.y).scale(0.3f).alpha(0))
            .add(particle(i), key(start + 2).at(base.x, base.y + 4).scale(1.0f))
            .add(particle(i),
                 key(start + 20).at(base.x * 1.1f, base.y + 64).scale(0.7f).rot(180).alpha(0));
    }
    return a;
}

}  // namespace

ArmatureContent eatEffectContent() {
    ArmatureContent content;
    content.folder = "effect";
    content.stem = "zidantexiao";
    content.atlas = "zidantexiao0";
    ArmatureDesc& d = content.desc;
    d.atlases = {"zidantexiao0.plist"};
    // Returns the very name the picture was added under, so a bone's slot list agrees with the
    // frames in the atlas.
    auto frame = [&](const std::string& name, Canvas picture) {
        std::string full = "zidantexiao_" + name + ".png";
        content.addFrame(full, std::move(picture));
        return full;
    };
    std::vector<std::string> glows = {frame("glow_blue", glowPicture(kBlue)),
                                      frame("glow_red", glowPicture(kRed)),
                                      frame("glow_gold", glowPicture(kGold))};
    std::vector<std::string> rings = {frame("ring_blue", ringPicture(kBlue)),
                                      frame("ring_red", ringPicture(kRed)),
                                      frame("ring_gold", ringPicture(kGold))};
    std::vector<std::string> bits = {frame("sparkle", sparkle(kBlue)), frame("heart", smallHeart()),
                                     frame("star", smallStar())};
    // Nothing shows until an animation asks: a finished effect leaves no trace.
    d.bones = {
        {"glow", 0, 0, 0, glows, -1},
        {"ring", 0, 0, 1, rings, -1},
        {"ring2", 0, 0, 1, rings, -1},
        {"bubble", 0, 0, 2, {frame("bubble", bubble())}, -1},
        {"glint", 0, 0, 3, {frame("glint", glint())}, -1},
        {"arrow", 0, 0, 4, {frame("level_arrow", levelArrow())}, -1},
    };
    // This must follow the assignment above, which replaces the whole list. Each particle bone
    // gets all three bits, so an animation can choose between them.
    for (int i = 0; i < kParticles; ++i)
        d.bones.push_back({particle(i), 0, 0, 5, bits, -1});

    Animation spare = eatBurst("spare_twinkle", kGoldSlot, kStarBit, 4, 0, 303u);
    d.animations = {
        eatBurst("eat_exp", kBlueSlot, kSparkle, kParticles, 0, 101u),
        eatBurst("eat_heart", kRedSlot, kHeartBit, 6, 16, 202u),
        spare,  // no one plays it; a small gold twinkle, should a screen want one
        shield(),
        levelUp(),
    };
    return content;
}

void writeEatEffects(Output& out) {
    eatEffectContent().write(out);

    AtlasBuilder extras;
    for (int i = 0; i < 3; ++i) {
        extras.add("xiaoguo_hit_" + std::to_string(i) + ".png", hitSpark(i));
        extras.add("xiaoguo_dust_" + std::to_string(i) + ".png", dustPuff(i));
    }
    extras.add("xiaoguo_star.png", smallStar());
    extras.add("xiaoguo_sparkle.png", sparkle(rgb(0xFFFFFF)));
    extras.add("xiaoguo_glow.png", glowPicture(rgb(0xFFFFFF)));
    extras.add("xiaoguo_ring.png", ringPicture(rgb(0xFFFFFF)));
    extras.write(out, "effect", "xiaoguo0");
}

}  // namespace gen
