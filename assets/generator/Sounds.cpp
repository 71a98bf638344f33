#include "Sounds.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>

extern char** environ;

namespace gen {

namespace {

constexpr int kRate = 44100;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// 147 beats a minute makes a sixteenth exactly 4500 samples, so every note starts on a whole
// sample and the loop is a whole number of bars with no rounding drift.
constexpr int kStep = kRate * 60 / 147 / 4;
constexpr int kStepsPerBar = 16;
constexpr int kBars = 8;
constexpr int kLoopSamples = kStep * kStepsPerBar * kBars;
static_assert(kRate * 60 % (147 * 4) == 0, "a sixteenth must be a whole number of samples");

float midiToHz(float note) {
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
float polyBlep(float t, float dt) {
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

float pulse(float phase, float dt, float duty) {
    float v = phase < duty ? 1.0f : -1.0f;
    v += polyBlep(phase, dt);
    v -= polyBlep(std::fmod(phase + 1.0f - duty, 1.0f), dt);
    // A narrow pulse sits off centre; taking its mean away keeps notes from thumping.
    return v - (2.0f * duty - 1.0f);
}

float triangle(float phase) {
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

// --- The tune ------------------------------------------------------------------------------
// C major: I-V-vi-IV, then I-V-IV-V, so bar eight ends on the dominant and leans back into
// bar one.

struct Chord {
    int root;  // MIDI note of the bass root
    int third, fifth;
};
constexpr Chord kChords[kBars] = {
    {48, 4, 7},  // C
    {43, 4, 7},  // G
    {45, 3, 7},  // Am
    {41, 4, 7},  // F
    {48, 4, 7},  // C
    {43, 4, 7},  // G
    {41, 4, 7},  // F
    {43, 4, 7},  // G
};

struct Note {
    int bar, step, length, midi;
};
// The melody: a rising call in bars 1-4, an answer reaching higher in bars 5-8, and a run up
// from B4 at the very end that lands on the E5 the loop starts with.
constexpr Note kMelody[] = {
    {0, 0, 2, 76},  {0, 2, 2, 79},  {0, 4, 4, 84},  {0, 8, 2, 83},  {0, 10, 2, 81}, {0, 12, 4, 79},
    {1, 0, 2, 74},  {1, 2, 2, 79},  {1, 4, 4, 83},  {1, 8, 2, 81},  {1, 10, 2, 79}, {1, 12, 4, 74},
    {2, 0, 2, 72},  {2, 2, 2, 76},  {2, 4, 4, 81},  {2, 8, 2, 79},  {2, 10, 2, 76}, {2, 12, 2, 72},
    {2, 14, 2, 76}, {3, 0, 4, 77},  {3, 4, 2, 81},  {3, 6, 2, 79},  {3, 8, 2, 77},  {3, 10, 2, 76},
    {3, 12, 4, 74}, {4, 0, 2, 76},  {4, 2, 2, 79},  {4, 4, 2, 84},  {4, 6, 2, 88},  {4, 8, 4, 86},
    {4, 12, 4, 84}, {5, 0, 2, 83},  {5, 2, 2, 86},  {5, 4, 2, 83},  {5, 6, 2, 79},  {5, 8, 2, 81},
    {5, 10, 2, 83}, {5, 12, 4, 79}, {6, 0, 2, 81},  {6, 2, 2, 84},  {6, 4, 2, 81},  {6, 6, 2, 77},
    {6, 8, 2, 79},  {6, 10, 2, 81}, {6, 12, 2, 77}, {6, 14, 2, 81}, {7, 0, 4, 79},  {7, 4, 2, 77},
    {7, 6, 2, 76},  {7, 8, 4, 74},  {7, 12, 2, 71}, {7, 14, 2, 74},
};

int at(int bar, int step) {
    return (bar * kStepsPerBar + step) * kStep;
}
float steps(float n) {
    return n * static_cast<float>(kStep) / kRate;
}

void addMelody(LoopBuffer& bus) {
    const Envelope env{0.004f, 0.18f, 0.55f, 0.06f};
    for (const Note& n : kMelody) {
        float gate = steps(static_cast<float>(n.length) - 0.35f);
        float hz = midiToHz(static_cast<float>(n.midi));
        float phase = 0.0f;
        LowPass tone(3200.0f);
        bus.add(at(n.bar, n.step), env.length(gate), 1.0f, [=](float t) mutable {
            // Vibrato comes in late so short notes stay clean.
            float wobble = 1.0f + 0.004f * std::clamp((t - 0.12f) * 6.0f, 0.0f, 1.0f) *
                                      std::sin(kTwoPi * 5.5f * t);
            float dt = hz * wobble / kRate;
            phase = std::fmod(phase + dt, 1.0f);
            float v = 0.7f * pulse(phase, dt, 0.5f) + 0.3f * pulse(phase, dt, 0.25f);
            return tone(v) * env.at(t, gate);
        });
    }
}

// A short slap-back echo on the melody, as taps so it wraps round the loop like everything else.
void addEcho(LoopBuffer& bus, LoopBuffer& into) {
    const int delay = 3 * kStep;
    const float taps[] = {1.0f, 0.32f, 0.1f};
    for (int i = 0; i < bus.size(); ++i)
        for (int k = 0; k < 3; ++k)
            into[(i + k * delay) % into.size()] += taps[k] * bus[i];
}

void addBass(LoopBuffer& mix) {
    const Envelope env{0.003f, 0.08f, 0.7f, 0.03f};
    for (int bar = 0; bar < kBars; ++bar)
        for (int eighth = 0; eighth < 8; ++eighth) {
            // Octave bounce: root on the beat, the octave above on the off-beat.
            int midi = kChords[bar].root + (eighth % 2 ? 12 : 0);
            float hz = midiToHz(static_cast<float>(midi));
            float gate = steps(1.6f);
            float phase = 0.0f;
            LowPass tone(900.0f);
            mix.add(at(bar, eighth * 2), env.length(gate), 0.32f, [=](float t) mutable {
                float dt = hz / kRate;
                phase = std::fmod(phase + dt, 1.0f);
                float v = 0.75f * triangle(phase) + 0.25f * pulse(phase, dt, 0.5f);
                return tone(v) * env.at(t, gate);
            });
        }
}

void addChords(LoopBuffer& mix) {
    const Envelope env{0.002f, 0.06f, 0.3f, 0.04f};
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = kChords[bar];
        // Voiced around middle C, whatever octave the bass root is in.
        int base = 60 + (c.root - 48 + 12) % 12;
        if (base > 66)
            base -= 12;
        const int voices[] = {base, base + c.third, base + c.fifth};
        for (int beat = 0; beat < 4; ++beat)
            for (int v : voices) {
                float hz = midiToHz(static_cast<float>(v));
                float gate = steps(1.0f);
                float phase = 0.0f;
                LowPass tone(1800.0f);
                // Off-beat stabs: the "and" of every beat.
                mix.add(at(bar, beat * 4 + 2), env.length(gate), 0.075f, [=](float t) mutable {
                    float dt = hz / kRate;
                    phase = std::fmod(phase + dt, 1.0f);
                    return tone(pulse(phase, dt, 0.25f)) * env.at(t, gate);
                });
            }
    }
}

void addDrums(LoopBuffer& mix) {
    Noise noise(0x56414E54u);  // fixed seed
    auto kick = [](float t) {
        // A falling pitch is what makes a sine read as a drum.
        float phase = kTwoPi * (50.0f * t + 110.0f * 0.03f * (1.0f - std::exp(-t / 0.03f)));
        return std::sin(phase) * std::exp(-t / 0.14f);
    };
    // Every hit draws its own seed, so no two hits are the same noise.
    auto snare = [&noise]() {
        LowPass body(5000.0f);
        return [body, n = Noise(noise.nextBits() | 1u)](float t) mutable {
            float hiss = n.next();
            float snap = body(hiss) * std::exp(-t / 0.07f);
            float tone = std::sin(kTwoPi * 190.0f * t) * std::exp(-t / 0.04f);
            return 0.7f * snap + 0.5f * tone;
        };
    };
    auto hat = [&noise](float decay) {
        LowPass low(6000.0f);
        return [low, decay, n = Noise(noise.nextBits() | 1u)](float t) mutable {
            float x = n.next();
            return (x - low(x)) * std::exp(-t / decay);  // keep only the top of the noise
        };
    };

    for (int bar = 0; bar < kBars; ++bar) {
        for (int step : {0, 8})
            mix.add(at(bar, step), 0.35f, 0.75f, kick);
        if (bar % 2 == 1)
            mix.add(at(bar, 10), 0.35f, 0.55f, kick);
        for (int step : {4, 12})
            mix.add(at(bar, step), 0.3f, 0.42f, snare());
        for (int step = 0; step < kStepsPerBar; ++step) {
            bool offBeat = step % 4 == 2;
            mix.add(at(bar, step), offBeat ? 0.2f : 0.08f, step % 2 ? 0.05f : 0.11f,
                    hat(offBeat ? 0.06f : 0.02f));
        }
    }
    // A roll into the loop's start, and a cymbal where each half begins.
    for (int step : {13, 14, 15})
        mix.add(at(kBars - 1, step), 0.25f, 0.22f + 0.06f * static_cast<float>(step - 13), snare());
    for (int bar : {0, 4})
        mix.add(at(bar, 0), 1.4f, 0.16f, hat(0.45f));
}

std::vector<std::int16_t> toPcm(const std::vector<float>& samples, float peakTarget) {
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

std::vector<std::int16_t> menuTune() {
    LoopBuffer mix(kLoopSamples), melody(kLoopSamples);
    addMelody(melody);
    addEcho(melody, mix);
    for (int i = 0; i < mix.size(); ++i)
        mix[i] *= 0.26f;
    addBass(mix);
    addChords(mix);
    addDrums(mix);
    return toPcm(mix.samples(), 0.89f);
}

// A bright upward blip: short enough to sit under a finger tap, rounded so it never clicks.
std::vector<std::int16_t> buttonClick() {
    const int n = kRate * 8 / 100;  // 80 ms
    std::vector<float> s(static_cast<std::size_t>(n));
    Noise noise(0x434C4B21u);
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        float hz = 620.0f + 900.0f * (1.0f - std::exp(-t / 0.012f));
        phase = std::fmod(phase + hz / kRate, 1.0f);
        float body = std::sin(kTwoPi * phase) + 0.25f * std::sin(2.0f * kTwoPi * phase);
        float env = std::min(t / 0.0015f, 1.0f) * std::exp(-t / 0.018f);
        float tick = noise.next() * std::exp(-t / 0.0015f) * 0.3f;
        // The last 5 ms fall to zero so the sound stops on silence.
        float tail = std::clamp((static_cast<float>(n - i) / kRate) / 0.005f, 0.0f, 1.0f);
        s[static_cast<std::size_t>(i)] = (body * env + tick) * tail;
    }
    return toPcm(s, 0.8f);
}

void putLe(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "content generator: %s\n", message.c_str());
    std::exit(1);
}

// Runs lame on a WAV file. The arguments are fixed and the paths our own, and spawning without
// a shell keeps any space in the content path harmless.
void encodeMp3(const std::string& wavPath, const std::string& mp3Path) {
    // Constant bit rate with the encoder's info frame kept: the frame records the encoder's
    // start-up delay and end padding, which decoders drop so the loop stays gapless. No
    // ReplayGain and no ID3 tags, so the bytes depend on the samples only.
    std::vector<std::string> args = {
        "lame", "--quiet",        "-m",    "m",    "-b", "96", "--resample",
        "44.1", "--noreplaygain", wavPath, mp3Path};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, "lame", nullptr, nullptr, argv.data(), environ);
    if (spawned == ENOENT)
        fail("the MP3 encoder \"lame\" is not installed (tools/install-deps.sh installs it)");
    if (spawned != 0)
        fail(std::string("cannot run lame: ") + std::strerror(spawned));
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("lame could not encode " + mp3Path);
}

void writeMp3(Output& out, const std::string& relativePath,
              const std::vector<std::int16_t>& samples) {
    std::filesystem::path mp3 = std::filesystem::path(out.root()) / relativePath;
    std::error_code ec;
    std::filesystem::create_directories(mp3.parent_path(), ec);
    if (ec)
        fail("cannot create " + mp3.parent_path().string() + ": " + ec.message());

    // The WAV goes to a private temporary file, never into the content folder.
    std::string wav =
        (std::filesystem::temp_directory_path() / "vantorel-sound-XXXXXX.wav").string();
    int fd = mkstemps(wav.data(), 4);
    if (fd < 0)
        fail("cannot create a temporary file: " + std::string(std::strerror(errno)));
    close(fd);
    {
        std::vector<unsigned char> bytes = wavBytes(samples, kRate);
        std::ofstream file(wav, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            std::filesystem::remove(wav, ec);
            fail("cannot write " + wav);
        }
    }
    encodeMp3(wav, mp3.string());
    std::filesystem::remove(wav, ec);
}

}  // namespace

std::vector<unsigned char> wavBytes(const std::vector<std::int16_t>& samples, int sampleRate) {
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<unsigned char> out;
    out.reserve(44 + dataSize);
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<unsigned char>(t[i]));
    };
    tag("RIFF");
    putLe(out, 36 + dataSize, 4);
    tag("WAVE");
    tag("fmt ");
    putLe(out, 16, 4);  // size of the format chunk
    putLe(out, 1, 2);   // PCM
    putLe(out, 1, 2);   // mono
    putLe(out, static_cast<std::uint32_t>(sampleRate), 4);
    putLe(out, static_cast<std::uint32_t>(sampleRate * 2), 4);  // bytes a second
    putLe(out, 2, 2);                                           // bytes a frame
    putLe(out, 16, 2);                                          // bits a sample
    tag("data");
    putLe(out, dataSize, 4);
    for (std::int16_t s : samples)
        putLe(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

void writeSounds(Output& out) {
    writeMp3(out, "music/bgm.mp3", menuTune());
    writeMp3(out, "music/anniu_1.mp3", buttonClick());
}

}  // namespace gen
