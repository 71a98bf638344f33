#pragma once

#include "engine/base/Ref.h"

namespace eng {
class Node;
}

namespace vantorel {

// The router: everything that must reach a screen from elsewhere goes through here. It finds
// the screen by its layer name among the root scene's children and does nothing when the
// screen is absent.
class SceneManager : public eng::Ref {
  public:
    static SceneManager* getInstance();
    static void destroyInstance();

    // Battle world → battle screen.
    void updateArcherExpLv(int level, int exp, int score, bool levelUp);
    void showResurrection();
    void showProp(bool show);

    // The direct child of the root scene with this layer name, or null.
    eng::Node* findLayer(const char* name) const;

  private:
    SceneManager() = default;
};

}  // namespace vantorel
