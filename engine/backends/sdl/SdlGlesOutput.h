#pragma once

#include <memory>
#include <string>

#include "engine/render/Image.h"

namespace eng {

class GlesRenderer;
class Renderer;
class SdlWindowView;

// The desktop drawing as a phone does: an OpenGL ES 2 context of SDL's on the window (which
// was opened for OpenGL), the engine's GL ES renderer on it, and SDL's buffer swap.
class SdlGlesOutput {
  public:
    // Null, with the reason in `error`, when the window gets no GL ES 2 context.
    static std::unique_ptr<SdlGlesOutput> create(SdlWindowView& window, bool vsync,
                                                 std::string& error);
    ~SdlGlesOutput();
    SdlGlesOutput(const SdlGlesOutput&) = delete;
    SdlGlesOutput& operator=(const SdlGlesOutput&) = delete;

    Renderer& renderer();
    bool hasVsync() const { return vsync_; }
    // "OpenGL ES" and the driver's name for itself, for the frame-time overlay.
    const std::string& name() const { return name_; }

    // A frame over the window's drawable pixels.
    void beginFrame(SdlWindowView& window);
    bool readPixels(Image& out);
    void present();

  private:
    SdlGlesOutput() = default;

    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    std::unique_ptr<GlesRenderer> renderer_;
    bool vsync_ = false;
    std::string name_;
};

}  // namespace eng
