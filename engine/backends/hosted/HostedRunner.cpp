#include "engine/backends/hosted/HostedRunner.h"

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/render/SurfaceRenderer.h"

namespace eng {

namespace {
InputDispatcher& input() {
    return Director::getInstance()->getInputDispatcher();
}
}  // namespace

bool HostedRunner::launch(Size surfacePixels) {
    if (launchTried_) {
        // The surface changed (the phone turned, a window resized): the view, and with it
        // where touches land, follows; the game is not launched again.
        View* view = Director::getInstance()->getView();
        if (launched_ && view && view->getFrameSize() != surfacePixels)
            view->setFrameSize(surfacePixels);
        if (launched_)
            surfacePixels_ = surfacePixels;
        return launched_;
    }
    launchTried_ = true;
    surfacePixels_ = surfacePixels;
    Director* director = Director::getInstance();
    // The host's surface is the view; the application only sets its design resolution.
    if (!director->getView())
        director->setView(View::create("", surfacePixels).get());
    SurfaceAttributes attributes;
    app_.configureSurface(attributes);
    launched_ = app_.onLaunched();
    return launched_;
}

void HostedRunner::frame(double elapsedSeconds) {
    if (!launched_)
        return;
    Director* director = Director::getInstance();
    if (!director->isFrameLoopRunning())
        return;  // the background's time is not owed
    for (int steps = clock_.advance(elapsedSeconds); steps > 0; --steps)
        director->stepFrame(kFixedStep);
    if (renderer_ && director->getView())
        renderer_->beginFrame(*director->getView(), static_cast<int>(surfacePixels_.width),
                              static_cast<int>(surfacePixels_.height));
    director->renderFrame();
    if (renderer_)
        renderer_->endFrame();
}

void HostedRunner::setRenderer(SurfaceRenderer* renderer) {
    renderer_ = renderer;
    Director::getInstance()->setRenderer(renderer);
}

// Without a view there is nothing to convert with, and the pixel passes through unchanged.
Vec2 HostedRunner::toDesign(Vec2 pixel) const {
    const View* view = Director::getInstance()->getView();
    return view ? view->framePointToDesign(pixel) : pixel;
}

void HostedRunner::touchBegan(int id, Vec2 pixel) {
    if (launched_)
        input().touchBegan(id, toDesign(pixel));
}

void HostedRunner::touchMoved(int id, Vec2 pixel) {
    if (launched_)
        input().touchMoved(id, toDesign(pixel));
}

void HostedRunner::touchEnded(int id, Vec2 pixel) {
    if (launched_)
        input().touchEnded(id, toDesign(pixel));
}

void HostedRunner::backKey() {
    if (!launched_)
        return;
    input().keyPressed(KeyCode::Back);
    input().keyReleased(KeyCode::Back);
}

void HostedRunner::enterBackground() {
    if (!launched_)
        return;
    input().cancelAllTouches();
    app_.onEnterBackground();
}

void HostedRunner::enterForeground() {
    if (!launched_)
        return;
    clock_.reset();
    app_.onEnterForeground();
}

}  // namespace eng
