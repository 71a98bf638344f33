#pragma once

// The match's sound effects: the moments that play one and the file each plays. The content
// generator synthesises one file per row (assets/generator/Sounds.cpp), the sound manager plays
// them. Header-only and free of game types, so the generator can include it.

#include <array>
#include <cstddef>

namespace vantorel {

enum class SoundEffect : int {
    Shot,          // a volley of the player's archer leaves the bow
    Hit,           // an arrow strikes the player's archer, or the player's arrow strikes a rival
    Kill,          // the player's arrow kills a rival
    Death,         // the player's archer dies
    PelletEaten,   // the player's archer eats a pellet
    LevelGained,   // the player's archer gains a level
    PropPicked,    // a prop of the prop choice is applied
    ItemUsed,      // a heart refill or a shield is spent
    Resurrection,  // the player's archer is resurrected in place
};

struct SoundEffectRow {
    SoundEffect effect;
    const char* file;  // found by name through the search paths, in the folder "music"
};

inline constexpr std::size_t kSoundEffectCount = 9;

inline constexpr std::array<SoundEffectRow, kSoundEffectCount> kSoundEffects{{
    {SoundEffect::Shot, "sfx_shot.mp3"},
    {SoundEffect::Hit, "sfx_hit.mp3"},
    {SoundEffect::Kill, "sfx_kill.mp3"},
    {SoundEffect::Death, "sfx_death.mp3"},
    {SoundEffect::PelletEaten, "sfx_pellet.mp3"},
    {SoundEffect::LevelGained, "sfx_levelup.mp3"},
    {SoundEffect::PropPicked, "sfx_prop.mp3"},
    {SoundEffect::ItemUsed, "sfx_item.mp3"},
    {SoundEffect::Resurrection, "sfx_revive.mp3"},
}};

constexpr std::size_t soundEffectIndex(SoundEffect effect) {
    return static_cast<std::size_t>(effect);
}

// Rows stand in the order of the enum, so an effect's row is kSoundEffects[soundEffectIndex].
constexpr bool soundEffectsInOrder() {
    for (std::size_t i = 0; i < kSoundEffects.size(); ++i)
        if (soundEffectIndex(kSoundEffects[i].effect) != i)
            return false;
    return true;
}
static_assert(soundEffectsInOrder(), "kSoundEffects rows must follow the SoundEffect order");

}  // namespace vantorel
