#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/app/View.h"

namespace eng {

// A desktop window as the engine's view: resizable, with desktop fullscreen on request. Its
// frame size is the drawable size in pixels, kept up to date by syncFrameSize() (the desktop
// loop calls it when the window changes size), so the design keeps filling the window.
// Where a window was and how large, in screen coordinates, out of fullscreen.
struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
};

class SdlWindowView final : public View {
  public:
    // Nothing smaller stays readable.
    static constexpr int kMinimumWidth = 480;
    static constexpr int kMinimumHeight = 270;

    // Opens and shows the window; null (with SDL's reason on the log) when it can't. With
    // `openGlEs` the window is opened for an OpenGL ES 2 context instead of SDL's renderer.
    // With a `place` (the last one, remembered) it opens there, at that size, if it still lies
    // on a screen; without one at the largest whole multiple of `size` that fits the screen.
    static RefPtr<SdlWindowView> create(const std::string& title, Size size,
                                        bool fullscreen = false, bool openGlEs = false,
                                        std::optional<WindowPlace> place = std::nullopt);
    // The largest whole multiple of `design` (at least one) that fits within `usable`.
    static Size firstSize(Size design, Size usable);
    // The window's place out of fullscreen: now, or the last before fullscreen.
    WindowPlace windowedPlace() const;
    // The smallest the player can make it, in screen coordinates.
    Size getMinimumSize() const;
    // A new size in screen coordinates, as a player dragging its edge would (not below the
    // minimum); the frame size follows.
    void resize(Size size);
    ~SdlWindowView() override;

    // Desktop fullscreen: the window covers its screen at the screen's own mode.
    void setFullscreen(bool fullscreen);
    bool isFullscreen() const;
    void toggleFullscreen() { setFullscreen(!isFullscreen()); }

    // Reads the drawable size back into the frame size.
    void syncFrameSize();
    // The window's own size in screen coordinates (mouse positions are in these), which differs
    // from the frame size on high-density screens.
    Size getWindowSize() const;
    // A point in window coordinates as a design point.
    Vec2 windowPointToDesign(Vec2 point) const;

    // The SDL_Window, for the other SDL backends.
    void* nativeWindow() const;
    // SDL's id of the window, to match window events.
    unsigned windowId() const;

  private:
    struct Impl;
    SdlWindowView(std::string title, Size frameSize, std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
