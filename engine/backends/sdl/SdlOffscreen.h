#pragma once

// Drawing without a window, and window events without a user: for tests and benchmarks, so
// that they need no SDL header of their own.

#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/input/VirtualFingers.h"
#include "engine/render/Image.h"

namespace eng {

class Director;
class SdlRenderer;
class View;

// SDL's software renderer drawing into pixels of its own, with a view that stretches the
// design over them as the desktop window does.
class SdlOffscreen {
  public:
    SdlOffscreen(int width, int height, Size design = {960.0f, 540.0f});
    ~SdlOffscreen();
    SdlOffscreen(const SdlOffscreen&) = delete;
    SdlOffscreen& operator=(const SdlOffscreen&) = delete;

    // False when SDL could not make the renderer (the reason is on the log).
    bool isReady() const { return renderer_ != nullptr; }
    SdlRenderer& renderer() { return *renderer_; }
    View& view() { return *view_; }

    // Makes this the director's view and renderer, as a desktop launch would.
    void attach(Director& director);
    // One frame of the director (time advances by dt), drawn and read back.
    void drawFrame(Director& director, float dt = 1.0f / 60.0f);
    // The running scene drawn again as it stands, nothing stepped: two draws differ only by
    // what the caller changed in between.
    void redraw(Director& director);

    // The last frame read back; (0, 0) is the top-left pixel.
    const Image& image() const { return image_; }
    Color4B pixel(int x, int y) const;
    // The pixel under a design point (origin bottom left, y up).
    Color4B pixelAtDesign(Vec2 point) const;
    bool savePng(const std::string& path) const;

  private:
    std::unique_ptr<SdlRenderer> renderer_;
    RefPtr<View> view_;
    Image image_;
};

// Puts events on SDL's queue as a window system would; the desktop loop reads them at its next
// step. SDL's video must be up (a desktop has opened its window). Return false when SDL refused.
namespace sdl_events {
enum class Window { Minimized, Restored, FocusLost, FocusGained, Resized, Close };

// Key names as SDL spells them: "W", "Space", "Escape", "F12", "Return", "Left".
bool pushKey(const char* keyName, bool down, bool alt = false, bool ctrl = false);
// Window coordinates; button 1 is the left button.
bool pushMouseButton(Vec2 point, bool down, int button = 1);
bool pushMouseMotion(Vec2 point);
// A touch screen finger; the position is a fraction of the window (0..1 each way).
bool pushFinger(long long fingerId, Vec2 fraction, bool down);
bool pushFingerMotion(long long fingerId, Vec2 fraction);
// `size` is used by Resized only.
bool pushWindow(Window event, Size size = {});
bool pushBackground(bool entering);
bool pushQuit();

// A virtual game controller, plugged in (the desktop hears of it at its next step) until
// unplugged. Returns its handle, or -1 when SDL's controller support is not up.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
int plugVirtualPad();
bool setVirtualPadButton(int pad, PadButton button, bool down);
// -1..1 for sticks (y down, as controllers report it), 0..1 for triggers.
bool setVirtualPadAxis(int pad, PadAxis axis, float value);
bool unplugVirtualPad(int pad);
}  // namespace sdl_events

}  // namespace eng
