/*
 * Holds the engine in use and the parts shared by all engines: name lookup and level clamping. The
 * *Named calls turn a content name into a path and pass it to the virtual method of whichever
 * engine is installed, so an engine only deals with paths.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/SilentAudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace eng {

namespace {

std::unique_ptr<AudioEngine>& engineSlot() {
    // Built on first use, so sound calls made during static initialization already find an engine.
    static std::unique_ptr<AudioEngine> engine = std::make_unique<SilentAudioEngine>();
    return engine;
}

// "" (and one log line) when the name finds no file.
std::string resolve(std::string_view name) {
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        // A string_view needn't end in a null character, so the length is passed explicitly.
        logMessage(LogPriority::Error, "audio", "no sound file named \"%.*s\" in the search paths",
                   static_cast<int>(name.size()), name.data());
    }
    return path;
}

}  // namespace

void AudioEngine::playBackgroundMusicNamed(std::string_view name, bool loop) {
    const std::string path = resolve(name);
    if (!path.empty())
        playBackgroundMusic(path, loop);
}

int AudioEngine::playEffectNamed(std::string_view name, bool loop, float pitch, float pan,
                                 float gain) {
    const std::string path = resolve(name);
    // A missing file gives the same -1 as an effect that wasn't started.
    return path.empty() ? -1 : playEffect(path, loop, pitch, pan, gain);
}

void AudioEngine::preloadEffectNamed(std::string_view name) {
    const std::string path = resolve(name);
    if (!path.empty())
        preloadEffect(path);
}

float AudioEngine::clampLevel(float level) {
    // NaN is tested first because std::clamp would hand it back unchanged.
    return std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, 1.0f);
}

float AudioEngine::clampPan(float pan) {
    return std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
}

AudioEngine* getAudioEngine() {
    return engineSlot().get();
}

std::unique_ptr<AudioEngine> setAudioEngine(std::unique_ptr<AudioEngine> engine) {
    if (!engine)
        engine = std::make_unique<SilentAudioEngine>();
    // The caller owns the old engine; ignoring the result destroys it here.
    return std::exchange(engineSlot(), std::move(engine));
}

}  // namespace eng
