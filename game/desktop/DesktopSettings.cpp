#include "desktop/DesktopSettings.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace vantorel {

namespace {

constexpr const char* kKeyNames[kKeyActionCount] = {
    "keyUp",        "keyDown",       "keyLeft",       "keyRight", "keyShoot",
    "keyHeartItem", "keyShieldItem", "keyFreshProps", "keyPause"};
constexpr eng::KeyCode kDefaultKeys[kKeyActionCount] = {
    eng::KeyCode::W,      eng::KeyCode::S,      eng::KeyCode::A,
    eng::KeyCode::D,      eng::KeyCode::Space,  eng::KeyCode::Digit1,
    eng::KeyCode::Digit2, eng::KeyCode::Digit4, eng::KeyCode::Back};

int percent(int value) {
    return std::clamp(value, 0, 100);
}

int actionIndex(KeyAction action) {
    return std::clamp(static_cast<int>(action), 0, kKeyActionCount - 1);
}

}  // namespace

std::string DesktopSettings::defaultFilePath() {
    // Relative XDG paths are invalid by definition.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::string(config) + "/vantorel/desktop.json";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/vantorel/desktop.json";
}

DesktopSettings::DesktopSettings(std::string filePath) : store_(std::move(filePath)) {}

int DesktopSettings::musicVolume() {
    return percent(store_.getIntegerForKey("musicVolume", 100));
}

void DesktopSettings::setMusicVolume(int value) {
    store_.setIntegerForKey("musicVolume", percent(value));
}

int DesktopSettings::effectsVolume() {
    return percent(store_.getIntegerForKey("effectsVolume", 100));
}

void DesktopSettings::setEffectsVolume(int value) {
    store_.setIntegerForKey("effectsVolume", percent(value));
}

bool DesktopSettings::fullscreen() {
    return store_.getBoolForKey("fullscreen", false);
}

void DesktopSettings::setFullscreen(bool on) {
    store_.setBoolForKey("fullscreen", on);
}

PictureFill DesktopSettings::pictureFill() {
    return store_.getIntegerForKey("pictureFill", 0) == 1 ? PictureFill::Stretch
                                                          : PictureFill::Bars;
}

void DesktopSettings::setPictureFill(PictureFill fill) {
    store_.setIntegerForKey("pictureFill", static_cast<int>(fill));
}

std::string DesktopSettings::language() {
    switch (store_.getIntegerForKey("language", 0)) {
        case 1:
            return "en";
        case 2:
            return "zh";
        default:
            return "";
    }
}

void DesktopSettings::setLanguage(const std::string& code) {
    store_.setIntegerForKey("language", code == "en" ? 1 : code == "zh" ? 2 : 0);
}

eng::KeyCode DesktopSettings::defaultKey(KeyAction action) {
    return kDefaultKeys[actionIndex(action)];
}

bool DesktopSettings::isChoosable(eng::KeyCode key) {
    switch (key) {
        case eng::KeyCode::Unknown:
        case eng::KeyCode::Enter:
        case eng::KeyCode::Up:
        case eng::KeyCode::Down:
        case eng::KeyCode::Left:
        case eng::KeyCode::Right:
        case eng::KeyCode::Digit3:
        case eng::KeyCode::F3:
        case eng::KeyCode::F11:
        case eng::KeyCode::F12:
            return false;
        default:
            return static_cast<int>(key) <= static_cast<int>(eng::KeyCode::F12);
    }
}

eng::KeyCode DesktopSettings::key(KeyAction action) {
    const int index = actionIndex(action);
    const auto stored = static_cast<eng::KeyCode>(
        store_.getIntegerForKey(kKeyNames[index], static_cast<int>(kDefaultKeys[index])));
    // Pause stays on Escape unless chosen otherwise; a stored key that cannot be chosen (a
    // hand-edited file) is the default.
    return stored == eng::KeyCode::Back || isChoosable(stored) ? stored : kDefaultKeys[index];
}

void DesktopSettings::setKey(KeyAction action, eng::KeyCode key) {
    if (key != eng::KeyCode::Back && !isChoosable(key))
        return;
    store_.setIntegerForKey(kKeyNames[actionIndex(action)], static_cast<int>(key));
}

std::optional<DesktopSettings::WindowPlace> DesktopSettings::window() {
    WindowPlace place;
    place.width = store_.getIntegerForKey("windowWidth", 0);
    place.height = store_.getIntegerForKey("windowHeight", 0);
    if (place.width <= 0 || place.height <= 0)
        return std::nullopt;
    place.x = store_.getIntegerForKey("windowX", 0);
    place.y = store_.getIntegerForKey("windowY", 0);
    return place;
}

void DesktopSettings::setWindow(const WindowPlace& place) {
    store_.setIntegerForKey("windowX", place.x);
    store_.setIntegerForKey("windowY", place.y);
    store_.setIntegerForKey("windowWidth", place.width);
    store_.setIntegerForKey("windowHeight", place.height);
}

std::string keyName(eng::KeyCode key) {
    using eng::KeyCode;
    const int code = static_cast<int>(key);
    if (code >= static_cast<int>(KeyCode::Digit0) && code <= static_cast<int>(KeyCode::Digit9))
        return std::to_string(code - static_cast<int>(KeyCode::Digit0));
    if (code >= static_cast<int>(KeyCode::F1) && code <= static_cast<int>(KeyCode::F12))
        return "F" + std::to_string(code - static_cast<int>(KeyCode::F1) + 1);
    switch (key) {
        case KeyCode::Back:
            return "Esc";
        case KeyCode::Enter:
            return "Enter";
        case KeyCode::Space:
            return "Space";
        case KeyCode::Left:
            return "Left";
        case KeyCode::Right:
            return "Right";
        case KeyCode::Up:
            return "Up";
        case KeyCode::Down:
            return "Down";
        case KeyCode::W:
            return "W";
        case KeyCode::A:
            return "A";
        case KeyCode::S:
            return "S";
        case KeyCode::D:
            return "D";
        case KeyCode::J:
            return "J";
        default:
            return "?";
    }
}

}  // namespace vantorel
