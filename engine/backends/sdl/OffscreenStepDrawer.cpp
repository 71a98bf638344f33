#include "engine/backends/sdl/OffscreenStepDrawer.h"

#include "engine/app/Director.h"
#include "engine/backends/sdl/SdlRenderer.h"

namespace eng {

OffscreenStepDrawer::OffscreenStepDrawer(int width, int height) : offscreen_(width, height) {
    // Only the renderer: the run keeps its own view, so nothing it lays out moves.
    Director::getInstance()->setRenderer(&offscreen_.renderer());
}

OffscreenStepDrawer::~OffscreenStepDrawer() {
    if (Director* director = Director::hasInstance() ? Director::getInstance() : nullptr;
        director && director->getRenderer() == &offscreen_.renderer())
        director->setRenderer(nullptr);
}

void OffscreenStepDrawer::beforeStep(std::uint64_t) {
    quadsDrawn_ += offscreen_.renderer().frameStats().quadsDrawn;
    offscreen_.renderer().beginFrame(*Director::getInstance()->getView());
}

}  // namespace eng
