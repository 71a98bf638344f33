#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace vantorel {

class BaseLayer;

// The one root scene: it holds one screen layer and any dialogs opened above it, and the
// names of the layers added through it, in order.
class MainScene : public eng::Scene {
  public:
    // Created on the first call (which opens the main menu through the router); later calls
    // return the same scene.
    static MainScene* createScene();
    // The root scene, or null before createScene(). For the router.
    static MainScene* getRootScene();
    // Forgets the root scene so the next createScene() builds a new one (tests).
    static void destroyRootScene();

    void addLayer(BaseLayer* layer);
    // Removes (with clean-up) the first direct child of that name; the name list stays.
    void removeLayerByName(const std::string& name);
    void removeAllLayer();
    const std::vector<std::string>& getLayerNames() const { return layerNames_; }

  private:
    static constexpr const char* kRetireKey = "MainScene::retire";

    MainScene() = default;
    std::vector<std::string> layerNames_;
    // Layers removed during this frame, freed at the next one (see removeLayerByName).
    std::vector<eng::RefPtr<eng::Node>> retiredLayers_;
};

}  // namespace vantorel
