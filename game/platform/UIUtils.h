#pragma once

#include <string>
#include <vector>

#include "data/BulletData.h"
#include "data/FigureData.h"
#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

namespace eng {
class Armature;
}

namespace vantorel {

// Helpers every part of the game reaches for. A plain holder of static functions.
class UIUtils {
  public:
    UIUtils() = delete;

    // --- Directions (radians, counter-clockwise from +x) -------------------------------------

    // Unsigned angle between (x1, y1) and (x2, y2), in [0, pi], in single precision.
    // A zero-length vector has no direction; it gives 0 rather than NaN, so a caller that
    // forgets to check still gets a finite direction.
    static float getVectorRadians(float x1, float y1, float x2, float y2);

    // a + delta wrapped once into [0, 2pi]: exactly 2pi stays 2pi (the facing an archer starts
    // with), and an offset of more than one turn is wrapped only once.
    static float rotateDirection(float a, float delta);

    // `point` turned about `centre` by `angle`, counter-clockwise, in single precision.
    static eng::Vec2 getRotateByPoint(eng::Vec2 point, eng::Vec2 centre, float angle);

    // --- Animations ----------------------------------------------------------------------------
    // Registers "<stem>.ExportJson" and returns a new armature of that name; null when the
    // description is missing or broken (already reported by the registry).
    static eng::RefPtr<eng::Armature> getArmature(const std::string& stem);

    // --- Game tables ---------------------------------------------------------------------------
    // Read from "FigureData.json", "BulletData.json" and "PlayerName.json" through the search
    // paths; a broken file gives an empty table (see data/TableLoader.h).
    static std::vector<FigureData> loadFigureDatas();
    static std::vector<BulletData> loadBulletDatas();
    static std::vector<std::string> loadPlayerName();

    // --- Labels --------------------------------------------------------------------------------

    // Decimal text of a number, as every label shows it.
    static std::string toString(int value);
};

}  // namespace vantorel
