#pragma once

#include "engine/scene/Node.h"

namespace eng {

// The root of a node tree that the director runs. Its size is the design canvas.
class Scene : public Node {
  public:
    static RefPtr<Scene> create();
    void render(Renderer& renderer);

  protected:
    Scene() = default;
    bool init() override;
};

}  // namespace eng
