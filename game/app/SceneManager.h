#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"

namespace eng {
class Node;
}

namespace vantorel {

class BaseLayer;

// The router: switches screens, opens dialogs, closes layers by name, and forwards calls from
// the battle world and the dialogs to the screen that must react. It finds a screen by its layer
// name among the root scene's children and does nothing when the screen is absent.
class SceneManager : public eng::Ref, public eng::Singleton<SceneManager> {
  public:
    static SceneManager* getInstance() { return &instance(); }

    // Screen switch: removes every layer, adds this one; the main menu brings the pack 6 offer.
    void addLayer(BaseLayer* layer);
    // A dialog on top of whatever is shown; null is ignored.
    void addDialog(BaseLayer* layer);
    void removeLayerByName(const char* name);

    // Forwarding to the battle screen ("GameLayer").
    void showResurrection();
    void resurrectPlayer();
    void gameOver();
    void recoveryGame();
    void updateArcherExpLv(int level, int exp, int score, bool levelUp);
    void showProp(bool show);
    // Forwarding to the dialogs.
    void closeGiftLayer(bool followUp);
    void refushShopScene(bool rebuild);

    // The direct child of the root scene with this layer name, or null.
    eng::Node* findLayer(const char* name) const;

  private:
    friend eng::Singleton<SceneManager>;
    SceneManager() = default;
};

}  // namespace vantorel
