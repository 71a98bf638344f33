#pragma once

#include "engine/render/Renderer.h"

namespace eng {

class View;

// A renderer that draws whole frames onto a surface someone else owns and presents (a phone's
// GL surface): told the surface's size at each frame, since the host may change it any time.
class SurfaceRenderer : public Renderer {
  public:
    // Clears the surface and maps design points onto its pixels as the view says.
    virtual void beginFrame(const View& view, int outputWidth, int outputHeight) = 0;
    // Sends whatever is still gathered; the host presents the surface after this.
    virtual void endFrame() = 0;
};

}  // namespace eng
