#include "engine/backends/sdl/SdlDesktop.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/FixedStep.h"
#include "engine/app/StepObserver.h"
#include "engine/backends/sdl/SdlAudioEngine.h"
#include "engine/backends/sdl/SdlDesktopImpl.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace eng {

namespace {

constexpr const char* kTag = "desktop";
// Frames drawn before the desktop checks whether vsync really holds them back.
constexpr int kVsyncCheckFrames = 120;

}  // namespace

bool SdlDesktop::Impl::launch(Application& application) {
    app = &application;
    // Read when the video starts.
    if (!options.windowClass.empty()) {
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", options.windowClass.c_str(), 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.windowClass.c_str(), 0);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return false;
    }
    videoUp = true;
    // With no display to reach SDL falls back to drivers that show nothing; unless they
    // were asked for (tests), that is no desktop.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
        error = "no display could be opened (only SDL's \"" + driver + "\" video driver started)";
        return false;
    }
    // Controllers are a bonus: the game plays without them.
    padsUp = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (options.audio) {
        previousAudio = setAudioEngine(std::make_unique<SdlAudioEngine>());
        audioInstalled = true;
    }

    Director* director = Director::getInstance();
    director->setWindowViewFactory([this](const std::string& title, Rect rect, float zoom) {
        RefPtr<SdlWindowView> created = SdlWindowView::create(
            title, rect.size * zoom, options.fullscreen, options.openGlEs, options.window);
        if (!created) {
            // The application needs a view to finish its launch; it gets a bare one and
            // the launch is refused after it.
            error = std::string("cannot open a window: ") + SDL_GetError();
            return View::create(title, rect.size * zoom);
        }
        window = created;
        return RefPtr<View>(created.get());
    });

    SurfaceAttributes attributes;
    application.configureSurface(attributes);
    if (!application.onLaunched()) {
        if (error.empty())
            error = "the game did not launch";
        return false;
    }
    if (!window || director->getView() != window.get()) {
        if (error.empty())
            error = "the game opened no desktop window";
        return false;
    }
    if (!startDrawing())
        return false;
    setIcon();
    pacer.restart();
    return true;
}

bool SdlDesktop::Impl::startDrawing() {
    Director* director = Director::getInstance();
    if (options.openGlEs) {
        gles = SdlGlesOutput::create(*window, /*vsync=*/true, error);
        if (!gles)
            return false;
        director->setRenderer(&gles->renderer());
        capping = options.capFrames && !gles->hasVsync();
        return true;
    }
    renderer = SdlRenderer::createForWindow(*window);
    if (!renderer) {
        error = std::string("no renderer: ") + SDL_GetError();
        return false;
    }
    director->setRenderer(renderer.get());
    capping = options.capFrames && !renderer->hasVsync();
    return true;
}

Renderer& SdlDesktop::Impl::drawing() {
    if (gles)
        return gles->renderer();
    return *renderer;
}

void SdlDesktop::Impl::setIcon() {
    if (options.iconFile.empty())
        return;
    // Through FileUtils, so that the icon comes from the content archive as well.
    const std::optional<std::vector<std::uint8_t>> bytes =
        FileUtils::getInstance().getDataFromFile(options.iconFile);
    SDL_Surface* icon =
        bytes && !bytes->empty()
            ? IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1)
            : nullptr;
    if (!icon) {
        logMessage(LogPriority::Warn, kTag, "no window icon %s", options.iconFile.c_str());
        return;
    }
    SDL_SetWindowIcon(static_cast<SDL_Window*>(window->nativeWindow()), icon);
    SDL_FreeSurface(icon);
}

void SdlDesktop::Impl::shutdown() {
    if (Director* director = Director::hasInstance() ? Director::getInstance() : nullptr) {
        if (isDrawing() && director->getRenderer() == &drawing())
            director->setRenderer(nullptr);
        if (window && director->getView() == window.get())
            director->setView(nullptr);
        director->setWindowViewFactory(nullptr);
    }
    overlayLabel = nullptr;
    overlayBox = nullptr;
    renderer.reset();
    gles.reset();
    window = nullptr;
    gamepads.closeAll();
    if (audioInstalled) {
        setAudioEngine(std::move(previousAudio));
        audioInstalled = false;
    }
    if (padsUp)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (videoUp)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    padsUp = videoUp = false;
    app = nullptr;
}

void SdlDesktop::Impl::goAway(Away reason) {
    away |= reason;
    enterBackground();
}

void SdlDesktop::Impl::comeBack(Away reason) {
    away &= ~static_cast<unsigned>(reason);
    if (away == 0)
        enterForeground();
}

void SdlDesktop::Impl::enterBackground() {
    if (background || !app)
        return;
    background = true;
    logMessage(LogPriority::Debug, kTag, "in the background after %llu steps",
               static_cast<unsigned long long>(steps));
    mouseDown = false;
    if (options.liveInput) {
        fingers.releaseAll(input());
        input().cancelAllTouches();
    }
    AudioEngine* audio = getAudioEngine();
    musicPausedByUs = audio->isBackgroundMusicPlaying();
    if (musicPausedByUs)
        audio->pauseBackgroundMusic();
    app->onEnterBackground();
}

void SdlDesktop::Impl::enterForeground() {
    if (!background || !app)
        return;
    background = false;
    logMessage(LogPriority::Debug, kTag, "in the foreground at %llu steps",
               static_cast<unsigned long long>(steps));
    app->onEnterForeground();
    if (musicPausedByUs)
        getAudioEngine()->resumeBackgroundMusic();
    musicPausedByUs = false;
    pacer.restart();  // the time away is not a frame
}

bool SdlDesktop::Impl::step() {
    if (quit || !app)
        return false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handle(event);
        if (quit)
            return false;
    }
    Director* director = Director::getInstance();
    if (background || !director->isFrameLoopRunning() || !isDrawing()) {
        // Nothing to draw: sleep until the window system has something to say. The event
        // is taken, not peeked: a peek leaves SDL's end-of-queue marker before later events.
        pacer.restart();
        if (SDL_WaitEventTimeout(&event, 50)) {
            handle(event);
            while (!quit && SDL_PollEvent(&event))
                handle(event);
        }
        return !quit;
    }
    drawFrame(*director);
    return !(options.frames && static_cast<long long>(frames) >= *options.frames);
}

double SdlDesktop::Impl::now() const {
    if (options.clock)
        return options.clock();
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(frequency);
}

void SdlDesktop::Impl::runStep(Director& director) {
    // Before the observers, so that a recording sees a held key's moves as touches.
    if (options.liveInput)
        fingers.everyFrame(input());
    for (StepObserver* observer : observers)
        observer->beforeStep(director.getTotalFrames());
    director.stepFrame(kFixedStep);
    ++steps;
    for (StepObserver* observer : observers)
        observer->afterStep(director.getTotalFrames());
}

void SdlDesktop::Impl::drawFrame(Director& director) {
    const float interval = static_cast<float>(director.getFrameInterval());
    // The first turn after a start or a return from the background runs one step, so the
    // screen shows the game moving from the first frame.
    const int due = holdingEnd ? 0 : pacer.beginFrame(now());
    for (int i = 0; i < due && director.isFrameLoopRunning() && !quit; ++i)
        runStep(director);

    if (gles)
        gles->beginFrame(*window);
    else
        renderer->beginFrame(*window);
    // Kept proportions: the bars stay the cleared colour, nothing of the game is drawn there.
    const bool bars = window->getResolutionPolicy() == ResolutionPolicy::Letterbox;
    if (bars) {
        const Size design = window->getDesignResolutionSize();
        drawing().pushClip(Rect(0.0f, 0.0f, design.width, design.height));
    }
    director.renderFrame();
    if (bars)
        drawing().popClip();
    if (director.isStatsOverlayVisible())
        drawOverlay(director);
    drawBanner(director);
    if (screenshotWanted) {
        screenshotWanted = false;
        saveScreenshot();
    }
    drawNotice(director);
    if (gles)
        gles->present();
    else
        renderer->present();
    ++frames;
    checkVsync(director);
    if (capping && !options.clock)
        pacer.holdToInterval(interval);
}

void SdlDesktop::Impl::checkVsync(Director& director) {
    if (capping || !options.capFrames || frames != kVsyncCheckFrames || pacer.framesKept() == 0)
        return;
    float refresh = 60.0f;
    SDL_DisplayMode mode;
    if (window &&
        SDL_GetWindowDisplayMode(static_cast<SDL_Window*>(window->nativeWindow()), &mode) == 0 &&
        mode.refresh_rate > 0)
        refresh = static_cast<float>(mode.refresh_rate);
    const float median = pacer.medianFrameTime();
    if (median < 0.5f / refresh) {
        capping = true;
        logMessage(LogPriority::Info, kTag,
                   "vsync does not hold frames back (%.1f ms a frame); capping at %.0f fps",
                   median * 1000.0f, 1.0 / director.getFrameInterval());
    }
}

SdlDesktop::SdlDesktop(DesktopOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

// Covers a caller that used launch and step directly and never shut down.
SdlDesktop::~SdlDesktop() {
    shutdown();
}

VirtualFingers& SdlDesktop::virtualFingers() {
    return impl_->fingers;
}

// Returns 0 for a run that started and 1 for a refused launch, whose reason can still be read from
// error() after the shutdown.
int SdlDesktop::run(Application& app, const std::atomic<bool>* stop) {
    if (!launch(app)) {
        shutdown();
        return 1;
    }
    // The flag is read between turns, so a frame already begun is finished. Being atomic, it may
    // be set from another thread.
    while (!(stop && stop->load()) && step()) {
    }
    shutdown();
    return 0;
}

bool SdlDesktop::launch(Application& app) {
    impl_->error.clear();
    // A quit left over from an earlier run would end the new one at its first step.
    impl_->quit = false;
    return impl_->launch(app);
}

bool SdlDesktop::step() {
    return impl_->step();
}

// Null and repeats are refused, so runStep needs no checks and calls an observer once per step.
// Only the pointer is stored: the observer must stay alive while steps run.
void SdlDesktop::addStepObserver(StepObserver* observer) {
    if (observer && std::find(impl_->observers.begin(), impl_->observers.end(), observer) ==
                        impl_->observers.end())
        impl_->observers.push_back(observer);
}

// When called during a step, it skips the steps still due, the frame is drawn, and the next call
// to step returns false.
void SdlDesktop::requestQuit() {
    impl_->quit = true;
}

std::uint64_t SdlDesktop::stepsRun() const {
    return impl_->steps;
}

double SdlDesktop::playbackSpeed() const {
    return impl_->pacer.speed();
}

bool SdlDesktop::isPlaybackPaused() const {
    return impl_->pacer.isPaused();
}

void SdlDesktop::shutdown() {
    impl_->shutdown();
}

// Null until the application has opened its window, and again after shutdown.
SdlWindowView* SdlDesktop::window() const {
    return impl_->window.get();
}

// A reset of the render device replaces the renderer, so do not keep this pointer across calls to
// step.
SdlRenderer* SdlDesktop::renderer() const {
    return impl_->renderer.get();
}

bool SdlDesktop::isInBackground() const {
    return impl_->background;
}

std::uint64_t SdlDesktop::framesDrawn() const {
    return impl_->frames;
}

float SdlDesktop::framesPerSecond() const {
    return impl_->pacer.framesPerSecond();
}

float SdlDesktop::frameTimeP99() const {
    return impl_->pacer.frameTimeP99();
}

const std::string& SdlDesktop::overlayText() const {
    return impl_->overlayText;
}

// A failed attempt leaves the path of the earlier picture in place.
const std::string& SdlDesktop::lastScreenshotPath() const {
    return impl_->lastScreenshot;
}

void SdlDesktop::setKeepProportions(bool keep) {
    if (!impl_->window)
        return;
    const Size design = impl_->window->getDesignResolutionSize();
    impl_->window->setDesignResolutionSize(
        design.width, design.height,
        keep ? ResolutionPolicy::Letterbox : ResolutionPolicy::Stretch);
}

void SdlDesktop::holdEnd(const std::string& text) {
    impl_->holdingEnd = true;
    impl_->endText = text;
}

bool SdlDesktop::isHoldingEnd() const {
    return impl_->holdingEnd;
}

const std::string& SdlDesktop::bannerText() const {
    return impl_->bannerText;
}

void SdlDesktop::showNotice(const std::string& text) {
    impl_->showNotice(text);
}

const std::string& SdlDesktop::noticeText() const {
    static const std::string none;
    return impl_->now() > impl_->noticeUntil ? none : impl_->noticeText;
}

const std::string& SdlDesktop::error() const {
    return impl_->error;
}

}  // namespace eng
