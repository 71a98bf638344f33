#pragma once

// The desktop's insides, shared by the files it is split into: SdlDesktop.cpp (launch, the
// background, the frame loop), SdlDesktopEvents.cpp (the window system's events as touches and
// keys) and SdlDesktopOverlay.cpp (the frame-time overlay and screenshots). Controllers are in
// SdlGamepads, the keyboard's keys in SdlKeys, and the frame pacing in engine/app/FramePacer.
// Only the SDL backend includes this.

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/FramePacer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backends/sdl/SdlDesktop.h"
#include "engine/backends/sdl/SdlGamepads.h"
#include "engine/backends/sdl/SdlGlesOutput.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"
#include "engine/input/InputDispatcher.h"
#include "engine/input/VirtualFingers.h"
#include "engine/scene/Layer.h"
#include "engine/text/TextLabel.h"

namespace eng {

struct SdlDesktop::Impl {
    DesktopOptions options;
    VirtualFingers fingers;
    Application* app = nullptr;
    RefPtr<SdlWindowView> window;
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<SdlGlesOutput> gles;  // instead of `renderer`, with DesktopOptions::openGlEs
    std::string error;

    bool videoUp = false;
    bool padsUp = false;
    bool audioInstalled = false;
    std::unique_ptr<AudioEngine> previousAudio;
    SdlGamepads gamepads;

    bool quit = false;
    // In the background for any of these reasons; back when none holds any more.
    enum Away : unsigned { Minimised = 1, Unfocused = 2, System = 4 };
    unsigned away = 0;
    bool background = false;
    bool musicPausedByUs = false;
    bool mouseDown = false;
    std::vector<SDL_FingerID> claimedFingers;  // touch-screen fingers the desktop's layer took

    // Timing.
    Uint64 frequency = SDL_GetPerformanceFrequency();
    FramePacer pacer{SdlDesktop::kMaxStepsPerFrame};
    std::vector<StepObserver*> observers;
    std::uint64_t steps = 0;
    bool capping = false;
    std::uint64_t frames = 0;

    RefPtr<ColorLayer> overlayBox;
    RefPtr<TextLabel> overlayLabel;
    std::string overlayText;

    bool screenshotWanted = false;
    std::string lastScreenshot;
    // A brief line near the top of the window (showNotice), drawn after any screenshot is read,
    // so that pictures never hold it.
    RefPtr<ColorLayer> noticeBox;
    RefPtr<TextLabel> noticeLabel;
    std::string noticeText;
    double noticeUntil = 0.0;
    RefPtr<ColorLayer> bannerBox;
    RefPtr<TextLabel> bannerLabel;
    std::string bannerText;
    bool holdingEnd = false;
    std::string endText;

    InputDispatcher& input() { return Director::getInstance()->getInputDispatcher(); }

    // --- Launch and shutdown (SdlDesktop.cpp) ---------------------------------------------------
    bool launch(Application& application);
    bool startDrawing();
    bool isDrawing() const { return renderer || gles; }
    Renderer& drawing();
    void setIcon();
    void shutdown();

    // --- Background (SdlDesktop.cpp) ------------------------------------------------------------
    void goAway(Away reason);
    void comeBack(Away reason);
    void enterBackground();
    void enterForeground();

    // --- Frames (SdlDesktop.cpp) ----------------------------------------------------------------
    bool step();
    double now() const;
    void runStep(Director& director);
    void drawFrame(Director& director);
    // Some drivers claim vsync and do not wait for it; then the frames are held back here.
    void checkVsync(Director& director);

    // --- Events (SdlDesktopEvents.cpp) ----------------------------------------------------------
    void handle(const SDL_Event& event);
    Vec2 designPoint(float x, float y) const;
    Vec2 fingerPoint(float fx, float fy) const;
    void key(const SDL_KeyboardEvent& event, bool down);
    bool playbackKey(SDL_Scancode scancode, bool down);
    void windowEvent(const SDL_WindowEvent& event);
    bool isClaimed(SDL_FingerID id) const;
    static bool isPlayerInput(Uint32 type);

    // --- Overlay and screenshots (SdlDesktopOverlay.cpp) ----------------------------------------
    void drawOverlay(Director& director);
    void saveScreenshot();
    void showNotice(const std::string& text);
    void drawNotice(Director& director);
    void drawBanner(Director& director);
};

}  // namespace eng
