#include "engine/backends/sdl/SdlWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"

namespace eng {

struct SdlWindowView::Impl {
    SDL_Window* window = nullptr;
    WindowPlace windowed;  // the last place seen out of fullscreen
    ~Impl() {
        if (window)
            SDL_DestroyWindow(window);
        // Balances the init in create(): SDL counts the users of each subsystem.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {

bool onAScreen(const WindowPlace& place) {
    const SDL_Point corner{place.x + 40, place.y + 40};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&corner, &bounds))
            return true;
    }
    return false;
}

}  // namespace

Size SdlWindowView::firstSize(Size design, Size usable) {
    if (design.width <= 0.0f || design.height <= 0.0f)
        return design;
    const int times = std::max(
        1, static_cast<int>(std::min(usable.width / design.width, usable.height / design.height)));
    return design * static_cast<float>(times);
}

RefPtr<SdlWindowView> SdlWindowView::create(const std::string& title, Size size, bool fullscreen,
                                            bool openGlEs, std::optional<WindowPlace> place) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logMessage(LogPriority::Error, "window", "no video: %s", SDL_GetError());
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (openGlEs) {
        // Asked before the window opens: SDL loads the GL library with it.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        flags |= SDL_WINDOW_OPENGL;
    }
    int x = SDL_WINDOWPOS_CENTERED;
    int y = SDL_WINDOWPOS_CENTERED;
    Size opening = size;
    if (place && place->width > 0 && place->height > 0) {
        opening = {static_cast<float>(std::max(place->width, kMinimumWidth)),
                   static_cast<float>(std::max(place->height, kMinimumHeight))};
        if (onAScreen(*place)) {
            x = place->x;
            y = place->y;
        }
    } else if (SDL_Rect usable; SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        opening = firstSize(size, {static_cast<float>(usable.w), static_cast<float>(usable.h)});
    }
    const int width = std::max(1, static_cast<int>(std::lround(opening.width)));
    const int height = std::max(1, static_cast<int>(std::lround(opening.height)));
    impl->window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    if (!impl->window) {
        logMessage(LogPriority::Error, "window", "cannot open a window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(impl->window, kMinimumWidth, kMinimumHeight);
    impl->windowed = {x == SDL_WINDOWPOS_CENTERED ? 0 : x, y == SDL_WINDOWPOS_CENTERED ? 0 : y,
                      width, height};
    RefPtr<SdlWindowView> view(new SdlWindowView(title, size, std::move(impl)));
    view->syncFrameSize();
    return view;
}

Size SdlWindowView::getMinimumSize() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowMinimumSize(impl_->window, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

void SdlWindowView::resize(Size size) {
    SDL_SetWindowSize(impl_->window, static_cast<int>(std::lround(size.width)),
                      static_cast<int>(std::lround(size.height)));
    syncFrameSize();
}

WindowPlace SdlWindowView::windowedPlace() const {
    if (!isFullscreen()) {
        WindowPlace now;
        SDL_GetWindowPosition(impl_->window, &now.x, &now.y);
        SDL_GetWindowSize(impl_->window, &now.width, &now.height);
        impl_->windowed = now;
    }
    return impl_->windowed;
}

SdlWindowView::SdlWindowView(std::string title, Size frameSize, std::unique_ptr<Impl> impl)
    : View(std::move(title), frameSize), impl_(std::move(impl)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
SdlWindowView::~SdlWindowView() = default;

void SdlWindowView::setFullscreen(bool fullscreen) {
    if (fullscreen == isFullscreen())
        return;
    if (fullscreen)
        windowedPlace();  // remembered, to come back to
    if (SDL_SetWindowFullscreen(impl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        logMessage(LogPriority::Warn, "window", "fullscreen switch failed: %s", SDL_GetError());
    syncFrameSize();
}

bool SdlWindowView::isFullscreen() const {
    return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindowView::syncFrameSize() {
    int width = 0;
    int height = 0;
    // The renderer's output is what gets drawn; before a renderer exists, the window's own
    // drawable size, and without either the window size.
    if (SDL_Renderer* renderer = SDL_GetRenderer(impl_->window)) {
        SDL_GetRendererOutputSize(renderer, &width, &height);
    } else {
        SDL_GetWindowSizeInPixels(impl_->window, &width, &height);
    }
    // Covers a query that failed or gave nothing; if the window size is no better, the old frame
    // size stays.
    if (width <= 0 || height <= 0)
        SDL_GetWindowSize(impl_->window, &width, &height);
    if (width <= 0 || height <= 0)
        return;
    const Size frame{static_cast<float>(width), static_cast<float>(height)};
    // An unchanged size is not set again, so repeated calls cost only the queries.
    if (frame.width != getFrameSize().width || frame.height != getFrameSize().height)
        setFrameSize(frame);
}

Size SdlWindowView::getWindowSize() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(impl_->window, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

Vec2 SdlWindowView::windowPointToDesign(Vec2 point) const {
    const Size window = getWindowSize();
    const Size frame = getFrameSize();
    if (window.width <= 0.0f || window.height <= 0.0f)
        return framePointToDesign(point);
    // With a window 800 wide and a frame of 1600, x = 100 becomes frame pixel 200. The guard above
    // avoids dividing by zero.
    return framePointToDesign(
        {point.x * frame.width / window.width, point.y * frame.height / window.height});
}

void* SdlWindowView::nativeWindow() const {
    return impl_->window;
}

unsigned SdlWindowView::windowId() const {
    return SDL_GetWindowID(impl_->window);
}

}  // namespace eng
