#include "engine/app/Director.h"

#include "engine/scene/Scene.h"

namespace eng {

Director::Director() = default;

Director::~Director() {
    // Leave the scene first so that exit handlers still find a working director.
    if (runningScene_) {
        runningScene_->onExit();
        runningScene_->cleanup();
    }
    nextScene_ = nullptr;
    runningScene_ = nullptr;
}

RefPtr<View> Director::createWindowView(const std::string& title, Rect rect, float zoom) {
    if (windowViewFactory_)
        return windowViewFactory_(title, rect, zoom);
    return View::create(title, rect.size * zoom);
}

Size Director::getDesignSize() const {
    return view_ ? view_->getDesignResolutionSize() : Size{960, 540};
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : getDesignSize();
}

Vec2 Director::getVisibleOrigin() const {
    return view_ ? view_->getVisibleOrigin() : Vec2{};
}

void Director::setFrameInterval(double seconds) {
    // Zero, negative and NaN intervals leave the previous one in force.
    if (seconds > 0.0)
        frameInterval_ = seconds;
}

void Director::runScene(Scene* scene) {
    if (runningScene_) {
        switchScene(scene);
        return;
    }
    setScene(scene);
}

void Director::switchScene(Scene* scene) {
    nextScene_ = RefPtr<Scene>(scene);
}

void Director::setScene(Scene* scene) {
    RefPtr<Scene> old = runningScene_;
    if (old) {
        old->onExit();
        old->cleanup();
    }
    runningScene_ = RefPtr<Scene>(scene);
    if (runningScene_)
        runningScene_->onEnter();
}

void Director::drawFrame(float dt) {
    stepFrame(dt);
    renderFrame();
}

void Director::stepFrame(float dt) {
    if (!frameLoopRunning_)
        return;
    if (nextScene_) {
        // Moved to a local first, so a switchScene call made from onExit or onEnter is kept for
        // the following step.
        RefPtr<Scene> next = std::move(nextScene_);
        setScene(next.get());
    }
    actionManager_.update(dt);
    scheduler_.update(dt);
    ++totalFrames_;
}

void Director::renderFrame() {
    if (frameLoopRunning_ && renderer_ && runningScene_)
        runningScene_->render(*renderer_);
}

}  // namespace eng
