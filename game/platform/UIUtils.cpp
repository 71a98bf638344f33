#include "platform/UIUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/TableLoader.h"
#include "engine/animation/AnimationRegistry.h"
#include "engine/animation/Armature.h"
#include "engine/base/StableMath.h"

namespace vantorel {

namespace {
// Directions are stored as floats, so the wrap compares against the float nearest 2pi: the
// starting facing 2pi must not be taken for "more than a turn".
constexpr float kTwoPi = static_cast<float>(2.0 * std::numbers::pi);
}  // namespace

float UIUtils::getVectorRadians(float x1, float y1, float x2, float y2) {
    const float lengths = std::sqrt(x1 * x1 + y1 * y1) * std::sqrt(x2 * x2 + y2 * y2);
    if (!(lengths > 0.0f))
        return 0.0f;
    const float cosine = (x1 * x2 + y1 * y2) / lengths;
    if (std::isnan(cosine))
        return 0.0f;
    // Rounding can push parallel vectors just past +-1, where acos has no value.
    // stableAcos: the same bits on every processor, so recordings replay anywhere.
    return eng::stableAcos(std::clamp(cosine, -1.0f, 1.0f));
}

float UIUtils::rotateDirection(float a, float delta) {
    float r = a + delta;
    if (r < 0.0f)
        r += kTwoPi;
    else if (r > kTwoPi)
        r -= kTwoPi;
    return r;
}

eng::Vec2 UIUtils::getRotateByPoint(eng::Vec2 point, eng::Vec2 centre, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float dx = point.x - centre.x;
    const float dy = point.y - centre.y;
    return {dx * c - dy * s + centre.x, dx * s + dy * c + centre.y};
}

eng::RefPtr<eng::Armature> UIUtils::getArmature(const std::string& stem) {
    eng::AnimationRegistry::getInstance().addDescription(stem + ".ExportJson");
    return eng::Armature::create(stem);
}

std::vector<FigureData> UIUtils::loadFigureDatas() {
    return readFigureTable("FigureData.json");
}

std::vector<BulletData> UIUtils::loadBulletDatas() {
    return readBulletTable("BulletData.json");
}

std::vector<std::string> UIUtils::loadPlayerName() {
    return readNameTable("PlayerName.json");
}

std::string UIUtils::toString(int value) {
    return std::to_string(value);
}

}  // namespace vantorel
