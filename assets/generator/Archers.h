#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "AnimationWriter.h"
#include "Canvas.h"
#include "Output.h"

namespace gen {

// The battle's moving content: the five archer skins (pictures, atlases and their skeletal
// animations), the arrows' effect animation, the eat / shield / level-up effects and the small
// extra effect frames.

void writeArchers(Output& out);       // figure/Archer0N.ExportJson, figure/Archer0N0.plist
void writeArrowEffects(Output& out);  // effect/effect.ExportJson, effect/effect0.plist
void writeEatEffects(Output& out);    // effect/zidantexiao.*, effect/xiaoguo0.plist

// A skeletal animation with the atlas of its display frames, ready to be written (or looked at).
struct ArmatureContent {
    std::string folder;  // "figure"
    std::string stem;    // "Archer01": the description is "<stem>.ExportJson"
    std::string atlas;   // "Archer010": "<atlas>.png" and "<atlas>.plist"
    std::vector<std::pair<std::string, Canvas>> frames;
    ArmatureDesc desc;

    void addFrame(std::string name, Canvas picture) {
        frames.emplace_back(std::move(name), std::move(picture));
    }
    void write(Output& out) const;
};

ArmatureContent archerContent(int skin);  // skins 1..5
ArmatureContent arrowEffectContent();
ArmatureContent eatEffectContent();

// Drawing helpers shared by the pictures above.
namespace fx {

// The shape grown by `by` in every direction (sampled around it, as the glossy outline is).
Shape grow(const Shape& s, float by);
// A band of a ring between two angles (degrees, clockwise from +x on screen).
Shape arc(Point centre, float outer, float inner, float fromDegrees, float toDegrees);
// The shape moved by (dx, dy).
Shape moved(Shape s, float dx, float dy);
// The shape stretched about `pivot`.
Shape scaled(Shape s, Point pivot, float sx, float sy);
// A dark outline under a filled body.
void outlined(Canvas& c, const Shape& s, const Paint& paint, Rgba edge, float width);
// A soft round glow fading out to nothing.
void glow(Canvas& c, Point centre, float radius, Rgba colour);
// A polyline of thick round-ended segments.
Shape strokes(const std::vector<Point>& points, float width);

// A small fixed-seed generator, so jagged and scattered motifs come out the same every run.
class Rng {
  public:
    explicit Rng(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    // Uniform in [0, 1).
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) / 16777216.0f;
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }

  private:
    std::uint32_t state_;
};

inline const Rgba kInk = {0.13f, 0.09f, 0.08f, 1.0f};

}  // namespace fx

}  // namespace gen

namespace gen::archer {

// Body pictures of one skin, all 90 x 90 with the archer's centre in the middle, seen from
// above and facing +x (right), so swapping them never moves the archer.
// Arms and feet together: each weapon set has its own standing arms and steps with them.
enum class Pose {
    Stand,
    RunLeft,  // the step with the left foot forward
    RunRight,
    Shoot,  // bow drawn to the chin
    Hold,   // a weapon in the right hand, at the side
    HoldLeft,
    HoldRight,
    Ready,  // a spear held in both hands
    ReadyLeft,
    ReadyRight,
    Thrust,
    Hit,
    Dead,  // lying on the back
};
inline constexpr int kBodySize = 90;

Canvas body(int skin, Pose pose);
// Where a pose puts a hand, in picture pixels (y down); the weapons follow the hands.
Point handOf(Pose pose, bool left);
Canvas cape(int skin);             // drawn behind the body, trailing toward -x
Canvas shadow();                   // the soft ground shadow
Canvas bow(int skin, bool drawn);  // the plain bow of the first weapon set, same size both ways
Canvas crossbow(int skin);         // the "throw" weapons, pointing +x
Canvas longbow(int skin);
Canvas magicBow(int skin);
Canvas spear(int skin);  // the thrust weapon
Canvas flash(int skin);  // a muzzle flash in the skin's colour

}  // namespace gen::archer
