#pragma once

#include <optional>
#include <string>

#include "engine/input/KeyCode.h"
#include "engine/platform/SettingsStore.h"

namespace vantorel {

// How the picture fills a window that is not 16:9.
enum class PictureFill {
    Bars = 0,     // keeps its proportions, with bars at the sides or top and bottom
    Stretch = 1,  // fills the window, as on a phone
};

// The keys a player may choose. The arrows always steer too, Enter and Escape always work the
// menus, and 1 2 3 always pick a prop while the choice is shown.
enum class KeyAction { Up, Down, Left, Right, Shoot, HeartItem, ShieldItem, FreshProps, Pause };
inline constexpr int kKeyActionCount = 9;

// The desktop's own settings, kept apart from the game's profile in
// $XDG_CONFIG_HOME/vantorel/desktop.json (default ~/.config/vantorel/desktop.json): volumes,
// fullscreen, picture fill, language, keys, and where the window was. Written through the
// engine's settings store, so every change is saved atomically and a damaged file falls back
// to the defaults with one line naming it.
class DesktopSettings {
  public:
    static constexpr int kVolumeStep = 10;
    // From the environment at the time of the call.
    static std::string defaultFilePath();

    explicit DesktopSettings(std::string filePath = defaultFilePath());

    // 0..100.
    int musicVolume();
    void setMusicVolume(int percent);
    int effectsVolume();
    void setEffectsVolume(int percent);
    bool fullscreen();
    void setFullscreen(bool on);
    PictureFill pictureFill();
    void setPictureFill(PictureFill fill);
    // "en" or "zh"; "" follows the system.
    std::string language();
    void setLanguage(const std::string& code);

    eng::KeyCode key(KeyAction action);
    void setKey(KeyAction action, eng::KeyCode key);
    static eng::KeyCode defaultKey(KeyAction action);
    // Keys that can be chosen for an action: not the menus' own, nor the desktop's F keys.
    static bool isChoosable(eng::KeyCode key);

    struct WindowPlace {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // The window's last size and place in windowed mode; nothing before the first quit.
    std::optional<WindowPlace> window();
    void setWindow(const WindowPlace& place);

    const std::string& filePath() const { return store_.getFilePath(); }

  private:
    eng::SettingsStore store_;
};

// "W", "Space", "1", "F5".
std::string keyName(eng::KeyCode key);

}  // namespace vantorel
