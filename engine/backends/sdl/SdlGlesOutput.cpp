#include "engine/backends/sdl/SdlGlesOutput.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/backends/sdl/SdlWindow.h"

#if VANTOREL_WITH_GLES
#include <GLES2/gl2.h>

#include "engine/backends/gles/GlesRenderer.h"
#endif

namespace eng {

#if VANTOREL_WITH_GLES

std::unique_ptr<SdlGlesOutput> SdlGlesOutput::create(SdlWindowView& window, bool vsync,
                                                     std::string& error) {
    std::unique_ptr<SdlGlesOutput> output(new SdlGlesOutput);
    output->window_ = window.nativeWindow();
    auto* sdlWindow = static_cast<SDL_Window*>(output->window_);
    output->context_ = SDL_GL_CreateContext(sdlWindow);
    if (!output->context_) {
        error = std::string("no OpenGL ES 2 context: ") + SDL_GetError();
        return nullptr;
    }
    output->vsync_ = vsync && SDL_GL_SetSwapInterval(1) == 0;
    output->renderer_ = GlesRenderer::create();
    if (!output->renderer_) {
        error = "the OpenGL ES 2 renderer did not start (see the log)";
        return nullptr;
    }
    const auto* driver = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    output->name_ = std::string("OpenGL ES, ") + (driver ? driver : "?");
    return output;
}

Renderer& SdlGlesOutput::renderer() {
    return *renderer_;
}

SdlGlesOutput::~SdlGlesOutput() {
    renderer_.reset();  // its textures and buffers go while the context is current
    if (context_)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

void SdlGlesOutput::beginFrame(SdlWindowView& window) {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width, &height);
    renderer_->beginFrame(window, width, height);
}

bool SdlGlesOutput::readPixels(Image& out) {
    return renderer_->readPixels(out);
}

void SdlGlesOutput::present() {
    renderer_->endFrame();
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

#else  // a build without the OpenGL ES headers

std::unique_ptr<SdlGlesOutput> SdlGlesOutput::create(SdlWindowView&, bool, std::string& error) {
    error = "this build has no OpenGL ES renderer";
    return nullptr;
}

SdlGlesOutput::~SdlGlesOutput() = default;
Renderer& SdlGlesOutput::renderer() {
    std::abort();  // never made: create() gives none
}
void SdlGlesOutput::beginFrame(SdlWindowView&) {}
bool SdlGlesOutput::readPixels(Image&) {
    return false;
}
void SdlGlesOutput::present() {}

#endif

}  // namespace eng
