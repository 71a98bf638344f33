#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/action/ActionManager.h"
#include "engine/app/View.h"
#include "engine/base/Rect.h"
#include "engine/base/Singleton.h"
#include "engine/input/InputDispatcher.h"
#include "engine/scene/Scheduler.h"

namespace eng {

class Renderer;
class Scene;

// Owns the frame loop's state: the running scene, the view, the frame interval and the engine's
// per-frame services. One frame (drawFrame) is a step and a draw:
//   stepFrame: 1. switch to a scene passed to switchScene since the last frame;
//              2. advance timed actions (ActionManager);
//              3. run per-frame callbacks in scheduling order (Scheduler);
//   renderFrame: 4. draw the running scene, when a renderer is attached.
// A desktop runs as many fixed steps as real time asks for and then draws once; nothing that a
// step does may depend on whether or how often the scene is drawn.
class Director : public Singleton<Director> {
  public:
    using WindowViewFactory =
        std::function<RefPtr<View>(const std::string& title, Rect rect, float zoom)>;

    static Director* getInstance() { return &instance(); }

    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    InputDispatcher& getInputDispatcher() { return inputDispatcher_; }

    // --- View -------------------------------------------------------------------------------
    View* getView() const { return view_.get(); }
    void setView(View* view) { view_ = RefPtr<View>(view); }
    // The backend decides what a window is; headless it is a View of the rectangle's size.
    void setWindowViewFactory(WindowViewFactory factory) {
        windowViewFactory_ = std::move(factory);
    }
    RefPtr<View> createWindowView(const std::string& title, Rect rect, float zoom);
    // Design size (the canvas in points), and its visible part.
    Size getDesignSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    // --- Frame loop -------------------------------------------------------------------------
    void setFrameInterval(double seconds);
    double getFrameInterval() const { return frameInterval_; }
    // Stopped: the backend neither draws nor steps frames (app in the background).
    void stopFrameLoop() { frameLoopRunning_ = false; }
    void startFrameLoop() { frameLoopRunning_ = true; }
    bool isFrameLoopRunning() const { return frameLoopRunning_; }
    void setStatsOverlayVisible(bool show) { statsOverlayVisible_ = show; }
    bool isStatsOverlayVisible() const { return statsOverlayVisible_; }

    void runScene(Scene* scene);
    void switchScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_.get(); }

    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    // One frame with the given elapsed time in seconds: a step, then a draw. Does nothing while
    // the frame loop is stopped.
    void drawFrame(float dt);
    // The game advances by dt seconds; nothing is drawn. Does nothing while stopped.
    void stepFrame(float dt);
    // Draws the running scene as it stands, when a renderer is attached and the loop runs.
    void renderFrame();
    // Steps taken since the director was created.
    std::uint64_t getTotalFrames() const { return totalFrames_; }

  private:
    friend Singleton<Director>;
    Director();
    void setScene(Scene* scene);

    // Declared first so they outlive the scene: nodes unregister from them when destroyed.
    Scheduler scheduler_;
    ActionManager actionManager_;
    InputDispatcher inputDispatcher_;

    RefPtr<View> view_;
    WindowViewFactory windowViewFactory_;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    Renderer* renderer_ = nullptr;
    double frameInterval_ = 1.0 / 60.0;
    bool frameLoopRunning_ = true;
    bool statsOverlayVisible_ = false;
    std::uint64_t totalFrames_ = 0;
};

}  // namespace eng
