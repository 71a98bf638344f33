#pragma once

#include <array>
#include <functional>

#include "desktop/DesktopDialog.h"
#include "desktop/DesktopSettings.h"
#include "engine/base/Ref.h"
#include "engine/input/KeyCode.h"

namespace eng {
class TextLabel;
}

namespace vantorel {

// The desktop's settings panel, opened from the main menu's cog and from under the pause
// dialog: music and effects volume, fullscreen, how the picture fills the window, the language
// (at the next start) and the keys for moving, shooting, the two items, a fresh prop choice and
// pause. Every change is stored at once and applied through `Effects`.
class SettingsPanel : public DesktopDialog {
  public:
    static constexpr const char* kDone = "btn_settings_done";

    // What a change does to the running desktop (each may be empty in tests).
    struct Effects {
        std::function<void(bool)> fullscreen;
        std::function<void(bool keep)> keepProportions;
        std::function<void(eng::KeyCode from, eng::KeyCode to)> rebindKey;
        std::function<void(int percent)> musicVolume;
        std::function<void(int percent)> effectsVolume;
    };

    SettingsPanel(DesktopSettings& settings, Effects effects);
    ~SettingsPanel() override;

    const char* closeButton() const override { return kDone; }
    const char* mainButton() const override { return "btn_settings_music_up"; }

    // Applies every stored setting, as at a start.
    void applyAll();
    // While a key button waits for its key: the key pressed is taken (true). Escape gives up,
    // except for pause, which it sets back to Escape. A key another action has changes places
    // with this action's, except that pause takes only a free key.
    bool captureKey(eng::KeyCode key);
    bool isCapturing() const { return capturing_ >= 0; }

  protected:
    void build() override;

  private:
    void refreshTexts();
    void setKey(KeyAction action, eng::KeyCode key);
    bool isTaken(eng::KeyCode key);

    DesktopSettings& settings_;
    Effects effects_;
    int capturing_ = -1;  // the KeyAction waiting for its key
    eng::RefPtr<eng::TextLabel> music_, effectsVolume_, fullscreen_, fill_, language_;
    std::array<eng::RefPtr<eng::TextLabel>, kKeyActionCount> keys_;
};

}  // namespace vantorel
