#pragma once

namespace eng {

// Colour, depth and stencil bits of the drawing surface, asked for before it is created.
struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8;
    int depth = 24, stencil = 8;
};

// The game derives from this to answer the engine's notifications. One instance exists at a
// time; constructing it registers it with the engine.
class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    // Before the drawing surface is created.
    virtual void configureSurface(SurfaceAttributes& attributes) { (void)attributes; }
    // Launch finished: set up and show the first scene. False aborts the run.
    virtual bool onLaunched() = 0;
    virtual void onEnterBackground() = 0;
    virtual void onEnterForeground() = 0;
};

}  // namespace eng
