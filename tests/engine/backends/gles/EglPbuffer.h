#pragma once

// An OpenGL ES 2 context on an offscreen pbuffer, through EGL: Mesa's software rasteriser on a
// machine with no display at all. Tests skip when none can be had.

#include <EGL/egl.h>

#include <cstdlib>
#include <string>

namespace eng::test {

class EglPbuffer {
  public:
    EglPbuffer(int width, int height) {
        // Without a display, Mesa's EGL needs to be told to go without one.
        ::setenv("EGL_PLATFORM", "surfaceless", 0);
        display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
            fail("no EGL display");
            return;
        }
        const EGLint wanted[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES2_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(display_, wanted, &config, 1, &count) || count < 1) {
            fail("no RGBA8 pbuffer config for OpenGL ES 2");
            return;
        }
        const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config, size);
        if (surface_ == EGL_NO_SURFACE) {
            fail("no pbuffer surface");
            return;
        }
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, version);
        if (context_ == EGL_NO_CONTEXT || !eglMakeCurrent(display_, surface_, surface_, context_)) {
            fail("no OpenGL ES 2 context");
            return;
        }
        ready_ = true;
    }
    ~EglPbuffer() {
        if (display_ == EGL_NO_DISPLAY)
            return;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT)
            eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE)
            eglDestroySurface(display_, surface_);
        eglTerminate(display_);
    }
    EglPbuffer(const EglPbuffer&) = delete;
    EglPbuffer& operator=(const EglPbuffer&) = delete;

    bool ready() const { return ready_; }
    const std::string& whyNot() const { return whyNot_; }

  private:
    void fail(const char* reason) {
        whyNot_ = std::string(reason) + " (EGL error 0x" + hex(eglGetError()) + ")";
    }
    static std::string hex(EGLint value) {
        static const char digits[] = "0123456789abcdef";
        std::string text;
        for (int shift = 12; shift >= 0; shift -= 4)
            text += digits[(value >> shift) & 0xf];
        return text;
    }

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    bool ready_ = false;
    std::string whyNot_;
};

}  // namespace eng::test
