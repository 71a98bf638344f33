// The archers' skeletal animations: 19 numbered animations in three weapon sets (the plain bow,
// the weapon on the bone "throw", the spear), played by the game by number.
#include <cmath>
#include <numbers>
#include <string>

#include "Archers.h"
#include "tables/SkinTable.h"

namespace gen {

namespace {

using archer::Pose;

// Body display slots, in the order of the bone's displays.
struct BodyFrame {
    const char* name;
    Pose pose;
};
constexpr BodyFrame kBodyFrames[] = {
    {"stand", Pose::Stand},        {"run_0", Pose::RunLeft}, {"run_1", Pose::RunRight},
    {"shoot", Pose::Shoot},        {"hold", Pose::Hold},     {"hold_0", Pose::HoldLeft},
    {"hold_1", Pose::HoldRight},   {"ready", Pose::Ready},   {"ready_0", Pose::ReadyLeft},
    {"ready_1", Pose::ReadyRight}, {"thrust", Pose::Thrust}, {"hit", Pose::Hit},
    {"dead", Pose::Dead},
};
int slotOf(Pose pose) {
    for (int i = 0; i < static_cast<int>(std::size(kBodyFrames)); ++i)
        if (kBodyFrames[i].pose == pose)
            return i;
    return 0;
}

// Picture pixels (y down, centre 45, 45) to armature points (y up, centre 0, 0).
Point toArmature(Point p) {
    float half = static_cast<float>(archer::kBodySize) / 2.0f;
    return {p.x - half, half - p.y};
}

// Rest positions of the bones, armature points.
constexpr Point kBowRest{20, 0};      // the drawn bow, grip in the left hand at full stretch
constexpr Point kThrowRest{10, -25};  // the weapon in the right hand
constexpr Point kSpearRest{12, -12};
constexpr float kBowGrip = 9.5f;  // grip from the bow picture's centre, along its aim
constexpr float kThrowTip = 24.0f;
constexpr float kSpearTip = 44.0f;

struct CapeFit {
    float x;      // bone position: the collar tucks under the shoulders
    float width;  // the picture's width, for swinging about the collar
};
CapeFit capeFit(int skin) {
    switch (skin) {
        case 2:
            return {-19, 34};
        case 3:
            return {-23, 42};
        case 4:
            return {-32, 46};  // the tails hang from the headband knot
        case 5:
            return {-26, 48};
        default:
            return {-19, 36};
    }
}

enum class Set { Bow, Throw, Spear };

struct Builder {
    int skin;
    CapeFit cape;

    // A cape key turned and stretched about its collar (the right edge), not its centre, so
    // the cape swings from the shoulders.
    AnimKey capeKey(int frame, float degrees, float stretch = 1.0f) const {
        float a = degrees * std::numbers::pi_v<float> / 180.0f;
        float half = cape.width / 2.0f;
        return key(frame)
            .at(half - stretch * half * std::cos(a), stretch * half * std::sin(a))
            .rot(degrees)
            .scale(stretch, 1.0f);
    }

    // The lowered bow of the first set, gripped by the left hand of `pose`, tilted outward.
    static AnimKey bowInHand(int frame, Pose pose) {
        constexpr float kTilt = -15.0f;  // clockwise degrees: the bow points forward and out
        float a = kTilt * std::numbers::pi_v<float> / 180.0f;
        Point hand = toArmature(archer::handOf(pose, true));
        // Bone = hand - rotated grip offset, as an offset from the bow's rest.
        return key(frame)
            .at(hand.x - kBowGrip * std::cos(a) - kBowRest.x, hand.y + kBowGrip * std::sin(a))
            .rot(kTilt)
            .show(0);
    }
    static AnimKey throwInHand(int frame, Pose pose) {
        Point rest = toArmature(archer::handOf(Pose::Hold, false));
        Point hand = toArmature(archer::handOf(pose, false));
        return key(frame).at(hand.x - rest.x, hand.y - rest.y);
    }
    static AnimKey spearInHand(int frame, Pose pose) {
        Point rest = toArmature(archer::handOf(Pose::Ready, true));
        Point hand = toArmature(archer::handOf(pose, true));
        return key(frame).at(hand.x - rest.x, 0).show(0);
    }

    static Pose standPose(Set s) {
        return s == Set::Bow ? Pose::Stand : s == Set::Throw ? Pose::Hold : Pose::Ready;
    }
    static Pose stepPose(Set s, bool left) {
        switch (s) {
            case Set::Bow:
                return left ? Pose::RunLeft : Pose::RunRight;
            case Set::Throw:
                return left ? Pose::HoldLeft : Pose::HoldRight;
            default:
                return left ? Pose::ReadyLeft : Pose::ReadyRight;
        }
    }

    // The weapon bones of a set at one key: the set's weapon shown and following the hands of
    // `pose`, the others hidden. Displays forced by the game override these hides.
    void weapons(Animation& a, Set s, int frame, Pose pose, float dx = 0) const {
        switch (s) {
            case Set::Bow: {
                AnimKey k = bowInHand(frame, pose);
                k.x += dx;
                a.add("bow", k);
                if (frame == 0)
                    a.add("throw", key(0).show(-1));
                break;
            }
            case Set::Throw: {
                AnimKey k = throwInHand(frame, pose);
                k.x += dx;
                a.add("throw", k);
                break;
            }
            case Set::Spear: {
                AnimKey k = spearInHand(frame, pose);
                k.x += dx;
                a.add("spear", k);
                if (frame == 0)
                    a.add("throw", key(0).show(-1));
                break;
            }
        }
    }

    // Standing: a slow breath (the chest widens across the shoulders) and a stirring cape.
    Animation stand(const std::string& name, Set s) const {
        Animation a{name, 24, 36, {}};
        Pose p = standPose(s);
        a.add("body", key(0).show(slotOf(p)))
            .add("body", key(18).scale(1.0f, 1.035f))
            .add("body", key(35));
        a.add("shadow", key(0)).add("shadow", key(18).scale(1.03f)).add("shadow", key(35));
        a.add("cape", capeKey(0, 0)).add("cape", capeKey(18, 3, 1.03f)).add("cape", capeKey(35, 0));
        weapons(a, s, 0, p);
        weapons(a, s, 18, p, 0.8f);
        weapons(a, s, 35, p);
        return a;
    }

    // Running: left step, passing, right step, passing; the body sways side to side and the
    // cape streams out behind.
    Animation run(const std::string& name, Set s) const {
        Animation a{name, 24, 12, {}};
        Pose left = stepPose(s, true), right = stepPose(s, false), pass = standPose(s);
        a.add("body", key(0).show(slotOf(left)).at(0, 1.5f))
            .add("body", key(3).show(slotOf(pass)).scale(1.03f))
            .add("body", key(6).show(slotOf(right)).at(0, -1.5f))
            .add("body", key(9).show(slotOf(pass)).scale(1.03f));
        a.add("shadow", key(0).scale(0.95f))
            .add("shadow", key(3))
            .add("shadow", key(6).scale(0.95f))
            .add("shadow", key(9));
        a.add("cape", capeKey(0, 7, 1.1f))
            .add("cape", capeKey(3, 0, 1.16f))
            .add("cape", capeKey(6, -7, 1.1f))
            .add("cape", capeKey(9, 0, 1.16f));
        weapons(a, s, 0, left);
        weapons(a, s, 3, pass, 1.0f);
        weapons(a, s, 6, right);
        weapons(a, s, 9, pass, 1.0f);
        return a;
    }

    // A shot, 7 frames (0.29 s): the pose, the release with a kick and a flash at the weapon's
    // mouth, and back. Running keeps the body's sway and the streaming cape.
    Animation shoot(const std::string& name, Set s, bool running) const {
        Animation a{name, 24, 7, {}};
        float sway = running ? 1.5f : 0.0f;
        Point mouth{};
        switch (s) {
            case Set::Bow:
                a.add("body", key(0).show(slotOf(Pose::Shoot)).at(-1, sway))
                    .add("body", key(2).at(-3, 0))
                    .add("body", key(6).at(0, -sway));
                a.add("bow", key(0).show(1).at(-1, 0))
                    .add("bow", key(2).show(0).at(-3, 0).scale(1.0f, 1.06f))
                    .add("bow", key(6).show(0));
                a.add("throw", key(0).show(-1));
                mouth = {kBowRest.x + 22, kBowRest.y};
                break;
            case Set::Throw:
                a.add("body", key(0).show(slotOf(Pose::Hold)).at(0, sway))
                    .add("body", key(2).at(-2, 0))
                    .add("body", key(6).at(0, -sway));
                a.add("throw", key(0))
                    .add("throw", key(2).at(-7, 0).rot(-5))
                    .add("throw", key(4).at(-3, 0).rot(-2))
                    .add("throw", key(6));
                mouth = {kThrowRest.x + kThrowTip, kThrowRest.y};
                break;
            case Set::Spear: {
                float reach = toArmature(archer::handOf(Pose::Thrust, true)).x -
                              toArmature(archer::handOf(Pose::Ready, true)).x;
                a.add("body", key(0).show(slotOf(Pose::Ready)).at(-1, sway))
                    .add("body", key(1).show(slotOf(Pose::Thrust)).at(2, 0))
                    .add("body", key(4).show(slotOf(Pose::Thrust)).at(1, 0))
                    .add("body", key(5).show(slotOf(Pose::Ready)).at(0, -sway));
                a.add("spear", key(0).show(0).at(-5, 0))
                    .add("spear", key(2).at(reach, 0))
                    .add("spear", key(4).at(reach - 2, 0))
                    .add("spear", key(6));
                a.add("throw", key(0).show(-1));
                mouth = {kSpearRest.x + kSpearTip + reach, kSpearRest.y};
                break;
            }
        }
        a.add("flash", key(0).show(-1))
            .add("flash", key(2).show(0).at(mouth.x, mouth.y).scale(0.5f))
            .add("flash", key(6).show(0).at(mouth.x + 4, mouth.y).scale(1.3f).alpha(0));
        if (running) {
            a.add("cape", capeKey(0, 6, 1.12f)).add("cape", capeKey(6, -6, 1.12f));
            a.add("shadow", key(0).scale(0.95f)).add("shadow", key(3)).add("shadow", key(6));
        } else {
            a.add("cape", capeKey(0, 0))
                .add("cape", capeKey(2, -2, 1.05f))
                .add("cape", capeKey(6, 0));
        }
        return a;
    }

    // Hit, knocked back, then lying on the back; the last frame stays. Weapons fall away.
    Animation dead() const {
        Animation a{"dead", 24, 18, {}};
        a.add("body", key(0).show(slotOf(Pose::Hit)))
            .add("body", key(3).at(-5, 0).rot(10))
            .add("body", key(6).show(slotOf(Pose::Dead)).at(-6, 0).scale(1.08f))
            .add("body", key(9).at(-6, 0))
            .add("body", key(17).at(-6, 0));
        a.add("cape", capeKey(0, 0)).add("cape", capeKey(3, 12, 0.9f));
        a.track("cape").keys.back().opacity = 160;
        a.add("cape", key(6).alpha(0));
        a.add("shadow", key(0))
            .add("shadow", key(6).scale(1.3f, 1.0f))
            .add("shadow", key(17).scale(1.25f, 1.0f));
        for (const char* bone : {"bow", "throw", "spear"}) {
            a.add(bone, key(0).show(-1));
            a.add(bone, key(6).at(6, 4).rot(40).alpha(120));
            a.add(bone, key(12).at(8, 4).rot(45).alpha(0));
        }
        return a;
    }

    Animation copy(Animation a, const std::string& name) const {
        a.name = name;
        return a;
    }
};

}  // namespace

ArmatureContent archerContent(int skin) {
    char stem[16];
    std::snprintf(stem, sizeof stem, "Archer%02d", skin);
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "archer%02d_", skin);
    std::string p = prefix;

    ArmatureContent content;
    content.folder = "figure";
    content.stem = stem;
    content.atlas = std::string(stem) + "0";
    ArmatureDesc& d = content.desc;
    d.atlases = {content.atlas + ".plist"};

    auto frame = [&](const std::string& name, Canvas picture) {
        content.addFrame(p + name + ".png", std::move(picture));
        return p + name + ".png";
    };
    CapeFit fit = capeFit(skin);
    BoneDesc body{"body", 0, 0, 3, {}, 0};
    for (const BodyFrame& f : kBodyFrames)
        body.displays.push_back(frame(f.name, archer::body(skin, f.pose)));
    d.bones = {
        {"shadow", 0, 0, 0, {frame("shadow", archer::shadow())}, 0},
        {"cape", fit.x, 0, 1, {frame("cape", archer::cape(skin))}, 0},
        body,
        {"bow",
         kBowRest.x,
         kBowRest.y,
         4,
         {frame("bow", archer::bow(skin, false)), frame("bow_drawn", archer::bow(skin, true))},
         -1},
        {"throw",
         kThrowRest.x,
         kThrowRest.y,
         4,
         {frame("crossbow", archer::crossbow(skin)), frame("longbow", archer::longbow(skin)),
          frame("magicbow", archer::magicBow(skin))},
         0},
        {"spear", kSpearRest.x, kSpearRest.y, 4, {frame("spear", archer::spear(skin))}, -1},
        {"flash", 0, 0, 5, {frame("flash", archer::flash(skin))}, -1},
    };

    Builder b{skin, fit};
    Animation standA = b.stand("bow_stand", Set::Bow);
    Animation standB = b.stand("throw_stand", Set::Throw);
    Animation standC = b.stand("spear_stand", Set::Spear);
    // Numbered as the game plays them: status + weapon set. 3, 4, 9, 10, 14 and 15 belong to
    // statuses no one enters; they stand.
    d.animations = {
        standA,                                        // 0
        b.run("bow_run", Set::Bow),                    // 1
        b.dead(),                                      // 2
        b.copy(standA, "bow_reserved_3"),              // 3
        b.copy(standA, "bow_reserved_4"),              // 4
        b.shoot("bow_shoot_run", Set::Bow, true),      // 5
        b.shoot("bow_shoot", Set::Bow, false),         // 6
        standB,                                        // 7
        b.run("throw_run", Set::Throw),                // 8
        b.copy(standB, "throw_reserved_9"),            // 9
        b.copy(standB, "throw_reserved_10"),           // 10
        b.shoot("throw_shoot_run", Set::Throw, true),  // 11
        standC,                                        // 12
        b.run("spear_run", Set::Spear),                // 13
        b.copy(standC, "spear_reserved_14"),           // 14
        b.copy(standC, "spear_reserved_15"),           // 15
        b.shoot("spear_shoot_run", Set::Spear, true),  // 16
        b.shoot("spear_shoot", Set::Spear, false),     // 17
        b.shoot("throw_shoot", Set::Throw, false),     // 18
    };
    return content;
}

void writeArchers(Output& out) {
    for (const vantorel::SkinRow& skin : vantorel::kSkins)
        archerContent(skin.id).write(out);
}

}  // namespace gen
