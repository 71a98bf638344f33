#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/BulletData.h"
#include "data/FigureData.h"
#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

namespace eng {
class Armature;
class Button;
class Node;
class ParticleEmitter;
class Widget;
enum class TouchPhase;
}  // namespace eng

namespace vantorel {

class JoyStick;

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

    // --- Screens: nodes, buttons, dialogs (UIUtilsScreens.cpp) --------------------------------

    using ClickHandler = std::function<void(eng::Widget* sender)>;
    using TouchHandler = std::function<void(eng::Widget* sender, eng::TouchPhase phase)>;

    // The first node of the subtree (root included) with this exact name, depth-first and
    // pre-order; null when there is none or root is null.
    static eng::Node* seekNodeByName(eng::Node* root, const std::string& name);
    // The named node as a button with `onClick` attached; null (and nothing attached) when the
    // node is missing or not a button.
    static eng::Button* initButtonClick(eng::Node* root, const std::string& name,
                                        ClickHandler onClick);
    static eng::Button* initButtonTouch(eng::Node* root, const std::string& name,
                                        TouchHandler onTouch);
    // Opens and closes a dialog: `name` is the content node, a direct child of `root`.
    static void showDialog(eng::Node* root, const std::string& name, float duration);
    static void hideDialog(eng::Node* root, const std::string& name, float duration);
    // The main menu's breathing effect on a button.
    static void showShakeAction(eng::Node* node, float scale, bool forever);
    // A particle effect from its description file, not yet attached.
    static eng::RefPtr<eng::ParticleEmitter> getParticle(const std::string& file);
    // The battle screen's fixed joystick (radius 70) at `center` inside `parent`; stored in
    // `joystick`.
    static void loadRocker(eng::Node* parent, eng::RefPtr<JoyStick>& joystick, eng::Vec2 center);

    // --- Labels --------------------------------------------------------------------------------

    // Decimal text of a number, as every label shows it.
    static std::string toString(int value);
};

}  // namespace vantorel
