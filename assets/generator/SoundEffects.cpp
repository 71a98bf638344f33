#include "SoundEffects.h"

#include "SoundSynth.h"

namespace gen {

namespace {

using namespace synth;

// A buffer of `seconds` filled by voice(t); the last 5 ms fall to zero so every effect stops on
// silence.
std::vector<float> render(float seconds, const std::function<float(float)>& voice) {
    const int n = static_cast<int>(seconds * kRate);
    std::vector<float> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float tail = std::clamp((static_cast<float>(n - i) / kRate) / 0.005f, 0.0f, 1.0f);
        s[static_cast<std::size_t>(i)] = voice(t) * tail;
    }
    return s;
}

float attack(float t, float seconds) {
    return std::min(t / seconds, 1.0f);
}

// A bow string's twang: a quick falling pluck over a short airy whoosh.
std::vector<float> shot() {
    Noise noise(0x53484F54u);
    LowPass air(2500.0f);
    float phase = 0.0f;
    return render(0.14f, [=](float t) mutable {
        const float hz = 260.0f + 700.0f * std::exp(-t / 0.02f);
        phase = std::fmod(phase + hz / kRate, 1.0f);
        const float pluck = triangle(phase) * std::exp(-t / 0.045f);
        const float whoosh = air(noise.next()) * std::exp(-t / 0.03f) * attack(t, 0.004f);
        return 0.7f * pluck * attack(t, 0.001f) + 0.9f * whoosh;
    });
}

// A dull thud with a crack at its front.
std::vector<float> hit() {
    Noise noise(0x48495421u);
    LowPass body(1800.0f);
    float phase = 0.0f;
    return render(0.12f, [=](float t) mutable {
        const float hz = 90.0f + 140.0f * std::exp(-t / 0.015f);
        phase = std::fmod(phase + hz / kRate, 1.0f);
        const float thud = std::sin(kTwoPi * phase) * std::exp(-t / 0.04f) * attack(t, 0.001f);
        const float crack = body(noise.next()) * std::exp(-t / 0.008f);
        return thud + 0.8f * crack;
    });
}

// Two bright chimes a fifth apart: a rival down.
std::vector<float> kill() {
    return render(0.42f, [](float t) {
        auto chime = [](float u, float hz) {
            if (u < 0.0f)
                return 0.0f;
            return attack(u, 0.002f) * std::exp(-u / 0.12f) *
                   (std::sin(kTwoPi * hz * u) + 0.3f * std::sin(kTwoPi * 3.0f * hz * u));
        };
        return 0.6f * chime(t, midiToHz(88.0f)) + 0.6f * chime(t - 0.08f, midiToHz(95.0f));
    });
}

// A wobbling pulse sliding two octaves down: the player's archer falls.
std::vector<float> death() {
    LowPass tone(2200.0f);
    float phase = 0.0f;
    return render(0.95f, [=](float t) mutable {
        const float hz =
            440.0f * std::pow(0.25f, t / 0.9f) * (1.0f + 0.03f * std::sin(kTwoPi * 7.0f * t));
        const float dt = hz / kRate;
        phase = std::fmod(phase + dt, 1.0f);
        return tone(pulse(phase, dt, 0.3f)) * attack(t, 0.01f) * std::exp(-t / 0.5f);
    });
}

// A small soft blip, quiet because pellets are eaten many times a minute.
std::vector<float> pellet() {
    float phase = 0.0f;
    return render(0.07f, [=](float t) mutable {
        const float hz = 1100.0f + 600.0f * (1.0f - std::exp(-t / 0.01f));
        phase = std::fmod(phase + hz / kRate, 1.0f);
        return 0.45f * std::sin(kTwoPi * phase) * attack(t, 0.002f) * std::exp(-t / 0.02f);
    });
}

// One note of a rising arpeggio on a square-ish lead, with a short echo.
float arpeggioNote(float u, float hz, float decay) {
    if (u < 0.0f)
        return 0.0f;
    const float phase = std::fmod(hz * u, 1.0f);
    const float v = 0.6f * (phase < 0.25f ? 1.0f : -1.0f) + 0.4f * triangle(phase);
    return v * attack(u, 0.003f) * std::exp(-u / decay);
}

// C5 E5 G5 C6, quick and bright: a level gained.
std::vector<float> levelGained() {
    LowPass tone(4000.0f);
    return render(0.7f, [=](float t) mutable {
        float v = 0.0f;
        const float notes[] = {72.0f, 76.0f, 79.0f, 84.0f};
        for (int k = 0; k < 4; ++k) {
            const float u = t - 0.07f * static_cast<float>(k);
            const float decay = k == 3 ? 0.2f : 0.08f;
            v += arpeggioNote(u, midiToHz(notes[k]), decay);
            v += 0.3f * arpeggioNote(u - 0.11f, midiToHz(notes[k]), decay);
        }
        return 0.4f * tone(v);
    });
}

// A glide up with a sparkle on top: a prop taken.
std::vector<float> propPicked() {
    Noise noise(0x50524F50u);
    float phase = 0.0f;
    return render(0.32f, [=](float t) mutable {
        const float hz = 600.0f * std::pow(2.0f, std::min(t / 0.12f, 1.0f));
        phase = std::fmod(phase + hz / kRate, 1.0f);
        const float glide = std::sin(kTwoPi * phase) + 0.4f * std::sin(2.0f * kTwoPi * phase);
        const float x = noise.next();
        const float sparkle = x * x * x * std::exp(-t / 0.1f) * (1.0f - attack(t, 0.1f) * 0.5f);
        return (0.6f * glide * attack(t, 0.005f) * std::exp(-t / 0.12f)) + 0.25f * sparkle;
    });
}

// A warbling upward sweep: an item spent.
std::vector<float> itemUsed() {
    LowPass tone(3000.0f);
    float phase = 0.0f;
    return render(0.36f, [=](float t) mutable {
        const float hz = 400.0f + 900.0f * std::min(t / 0.3f, 1.0f);
        const float dt = hz / kRate;
        phase = std::fmod(phase + dt, 1.0f);
        const float tremolo = 0.75f + 0.25f * std::sin(kTwoPi * 24.0f * t);
        return tone(pulse(phase, dt, 0.5f)) * tremolo * attack(t, 0.005f) * std::exp(-t / 0.2f);
    });
}

// A major chord swelling up from below with a shimmer: back on the field.
std::vector<float> resurrection() {
    Noise noise(0x52455649u);
    LowPass shimmerTone(7000.0f);
    return render(1.25f, [=](float t) mutable {
        const float notes[] = {60.0f, 64.0f, 67.0f, 72.0f};
        float v = 0.0f;
        for (int k = 0; k < 4; ++k) {
            const float u = t - 0.12f * static_cast<float>(k);
            if (u < 0.0f)
                continue;
            // Each note slides up a semitone into place.
            const float hz = midiToHz(notes[k] - std::exp(-u / 0.05f));
            v += std::sin(kTwoPi * hz * u) * attack(u, 0.08f) * std::exp(-u / 0.6f);
        }
        const float x = shimmerTone(noise.next());
        return 0.35f * v + 0.1f * x * std::sin(kTwoPi * 3.0f * t) * std::exp(-t / 0.5f);
    });
}

}  // namespace

std::vector<std::int16_t> soundEffect(vantorel::SoundEffect effect) {
    using vantorel::SoundEffect;
    // How loud each is against full scale: the frequent ones sit lower.
    switch (effect) {
        case SoundEffect::Shot:
            return toPcm(shot(), 0.5f);
        case SoundEffect::Hit:
            return toPcm(hit(), 0.65f);
        case SoundEffect::Kill:
            return toPcm(kill(), 0.7f);
        case SoundEffect::Death:
            return toPcm(death(), 0.75f);
        case SoundEffect::PelletEaten:
            return toPcm(pellet(), 0.3f);
        case SoundEffect::LevelGained:
            return toPcm(levelGained(), 0.75f);
        case SoundEffect::PropPicked:
            return toPcm(propPicked(), 0.6f);
        case SoundEffect::ItemUsed:
            return toPcm(itemUsed(), 0.6f);
        case SoundEffect::Resurrection:
            return toPcm(resurrection(), 0.75f);
    }
    return {};
}

}  // namespace gen
