#pragma once

// The building blocks the sounds are synthesised from: oscillators, envelopes, a filter, a
// loop-length mix buffer and the conversion to 16-bit samples. Everything is deterministic
// (fixed-seed noise, no clocks), so the same samples come out on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

namespace gen::synth {

inline constexpr int kRate = 44100;
inline constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

inline float midiToHz(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// Fixed-seed noise, so the drums are the same bytes on every run.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    std::uint32_t nextBits() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Evenly in -1 .. 1.
    float next() { return static_cast<float>(nextBits()) / 2147483648.0f - 1.0f; }

  private:
    std::uint32_t state_;
};

// Softens the step of a naive pulse wave so high notes do not alias into a hiss.
inline float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

inline float pulse(float phase, float dt, float duty) {
    float v = phase < duty ? 1.0f : -1.0f;
    v += polyBlep(phase, dt);
    v -= polyBlep(std::fmod(phase + 1.0f - duty, 1.0f), dt);
    // A narrow pulse sits off centre; taking its mean away keeps notes from thumping.
    return v - (2.0f * duty - 1.0f);
}

inline float triangle(float phase) {
    return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
}

// Attack, then a decay toward a sustain level while the key is held, then a release.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.6f;
    float release = 0.05f;

    float at(float t, float gate) const {
        auto held = [&](float u) {
            if (u < attack)
                return u / attack;
            return sustain + (1.0f - sustain) * std::exp(-(u - attack) / decay);
        };
        if (t < gate)
            return held(t);
        return held(gate) * std::exp(-(t - gate) / release);
    }
    // Long enough for the release to fall below hearing.
    float length(float gate) const { return gate + release * 7.0f; }
};

// A loop-length buffer: sound that runs past the end continues at the start, which is exactly
// what the listener hears when the track repeats, so the seam is as smooth as any other point.
class LoopBuffer {
  public:
    explicit LoopBuffer(int length) : samples_(static_cast<std::size_t>(length), 0.0f) {}

    // Renders `seconds` of `voice(t)` starting at sample `start`.
    void add(int start, float seconds, float gain, const std::function<float(float)>& voice) {
        int n = static_cast<int>(seconds * kRate);
        auto size = static_cast<int>(samples_.size());
        for (int i = 0; i < n; ++i) {
            float t = static_cast<float>(i) / kRate;
            samples_[static_cast<std::size_t>((start + i) % size)] += gain * voice(t);
        }
    }
    float& operator[](int i) { return samples_[static_cast<std::size_t>(i)]; }
    int size() const { return static_cast<int>(samples_.size()); }
    const std::vector<float>& samples() const { return samples_; }

  private:
    std::vector<float> samples_;
};

// A one-pole low-pass; each note keeps its own so notes never depend on render order.
class LowPass {
  public:
    explicit LowPass(float cutoffHz) : k_(1.0f - std::exp(-kTwoPi * cutoffHz / kRate)) {}
    float operator()(float x) {
        y_ += k_ * (x - y_);
        return y_;
    }

  private:
    float k_;
    float y_ = 0.0f;
};

// Scaled so the loudest sample reaches `peakTarget` of full scale.
inline std::vector<std::int16_t> toPcm(const std::vector<float>& samples, float peakTarget) {
    float peak = 1e-6f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    float gain = peakTarget / peak;
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(
            std::clamp(std::lround(samples[i] * gain * 32767.0f), -32767L, 32767L));
    return pcm;
}

}  // namespace gen::synth
