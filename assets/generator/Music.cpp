#include "Music.h"

#include <array>
#include <span>

#include "SoundSynth.h"

namespace gen {

namespace {

using namespace synth;

// 147 beats a minute makes a sixteenth exactly 4500 samples, so every note starts on a whole
// sample and the loop is a whole number of bars with no rounding drift.
constexpr int kStep = kRate * 60 / 147 / 4;
constexpr int kStepsPerBar = 16;
static_assert(kRate * 60 % (147 * 4) == 0, "a sixteenth must be a whole number of samples");

// --- The form ------------------------------------------------------------------------------
// Five sections of eight bars (65.3 s): the theme, a minor-key answer, the theme with a
// counter-melody and an arpeggio, a half-time breakdown with pads and a bell, and the theme
// once more at full strength. The last bar ends on the dominant and leans back into bar one.

struct Chord {
    int root;  // MIDI note of the bass root
    int third, fifth;
};
struct Note {
    int bar, step, length, midi;  // bar within its section
};

enum class Style {
    Theme,      // octave-bouncing bass, off-beat stabs, the full beat
    Answer,     // walking quarter-note bass, stabs on the beats two and four, open hats
    Counter,    // the theme with a third below it and a sixteenth arpeggio
    Breakdown,  // half time: held bass, pads, a bell melody, a snare build at the end
    Finale,     // the theme with the melody doubled an octave up and crashes every four bars
};

constexpr int kSectionBars = 8;

constexpr Chord kThemeChords[kSectionBars] = {
    {48, 4, 7}, {43, 4, 7}, {45, 3, 7}, {41, 4, 7},  // C G Am F
    {48, 4, 7}, {43, 4, 7}, {41, 4, 7}, {43, 4, 7},  // C G F G
};
constexpr Chord kAnswerChords[kSectionBars] = {
    {45, 3, 7}, {41, 4, 7}, {48, 4, 7}, {43, 4, 7},  // Am F C G
    {45, 3, 7}, {41, 4, 7}, {38, 3, 7}, {43, 4, 7},  // Am F Dm G
};
constexpr Chord kBreakdownChords[kSectionBars] = {
    {41, 4, 7}, {43, 4, 7}, {40, 3, 7}, {45, 3, 7},  // F G Em Am
    {38, 3, 7}, {43, 4, 7}, {41, 4, 7}, {43, 4, 7},  // Dm G F G
};

// A rising call in bars 1-4, an answer reaching higher in bars 5-8, and a run up from B4 at
// the very end that lands on the E5 the theme starts with.
constexpr Note kThemeMelody[] = {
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
// Longer, falling lines in the minor, climbing in bars 5-6 and turning back up to the theme.
constexpr Note kAnswerMelody[] = {
    {0, 0, 4, 76},  {0, 4, 2, 74},  {0, 6, 2, 72},  {0, 8, 6, 69},  {0, 14, 2, 72}, {1, 0, 4, 77},
    {1, 4, 2, 76},  {1, 6, 2, 74},  {1, 8, 8, 72},  {2, 0, 2, 72},  {2, 2, 2, 74},  {2, 4, 4, 76},
    {2, 8, 2, 79},  {2, 10, 2, 76}, {2, 12, 4, 72}, {3, 0, 6, 74},  {3, 6, 2, 71},  {3, 8, 4, 67},
    {3, 12, 4, 71}, {4, 0, 4, 76},  {4, 4, 2, 77},  {4, 6, 2, 79},  {4, 8, 6, 81},  {4, 14, 2, 79},
    {5, 0, 4, 77},  {5, 4, 2, 76},  {5, 6, 2, 77},  {5, 8, 8, 81},  {6, 0, 2, 81},  {6, 2, 2, 79},
    {6, 4, 2, 77},  {6, 6, 2, 76},  {6, 8, 4, 74},  {6, 12, 4, 77}, {7, 0, 4, 79},  {7, 4, 4, 74},
    {7, 8, 4, 71},  {7, 12, 2, 74}, {7, 14, 2, 77},
};
// Few, long bell notes over the pads; the last bar runs up into the finale.
constexpr Note kBellMelody[] = {
    {0, 0, 8, 81},  {0, 8, 8, 84},  {1, 0, 8, 83},  {1, 8, 4, 79},  {1, 12, 4, 86}, {2, 0, 12, 83},
    {2, 12, 4, 79}, {3, 0, 8, 84},  {3, 8, 8, 76},  {4, 0, 8, 77},  {4, 8, 4, 81},  {4, 12, 4, 84},
    {5, 0, 8, 86},  {5, 8, 8, 83},  {6, 0, 4, 84},  {6, 4, 4, 81},  {6, 8, 8, 77},  {7, 0, 8, 79},
    {7, 8, 2, 74},  {7, 10, 2, 77}, {7, 12, 2, 79}, {7, 14, 2, 83},
};

struct Section {
    Style style;
    std::span<const Chord> chords;
    std::span<const Note> melody;
};
const Section kForm[] = {
    {Style::Theme, kThemeChords, kThemeMelody},   {Style::Answer, kAnswerChords, kAnswerMelody},
    {Style::Counter, kThemeChords, kThemeMelody}, {Style::Breakdown, kBreakdownChords, kBellMelody},
    {Style::Finale, kThemeChords, kThemeMelody},
};
constexpr int kSections = 5;
constexpr int kBars = kSections * kSectionBars;
constexpr int kLoopSamples = kStep * kStepsPerBar * kBars;

// The start of a step in section `section`.
int at(int section, int bar, int step) {
    return ((section * kSectionBars + bar) * kStepsPerBar + step) * kStep;
}
float steps(float n) {
    return n * static_cast<float>(kStep) / kRate;
}

// The C-major note a diatonic third below `midi` (the melodies keep to the white keys).
int thirdBelow(int midi) {
    constexpr int kScale[] = {0, 2, 4, 5, 7, 9, 11};
    const int octave = midi / 12;
    const int pitch = midi % 12;
    int degree = 0;
    while (degree < 6 && kScale[degree + 1] <= pitch)
        ++degree;
    const int down = degree - 2;
    return (down < 0 ? octave - 1 : octave) * 12 + kScale[(down + 7) % 7];
}

// The pulse lead the tunes are played on; `cutoff` sets how bright it is.
void addLead(LoopBuffer& bus, int start, float gate, float hz, float gain, float cutoff) {
    const Envelope env{0.004f, 0.18f, 0.55f, 0.06f};
    float phase = 0.0f;
    LowPass tone(cutoff);
    bus.add(start, env.length(gate), gain, [=](float t) mutable {
        // Vibrato comes in late so short notes stay clean.
        float wobble = 1.0f + 0.004f * std::clamp((t - 0.12f) * 6.0f, 0.0f, 1.0f) *
                                  std::sin(kTwoPi * 5.5f * t);
        float dt = hz * wobble / kRate;
        phase = std::fmod(phase + dt, 1.0f);
        float v = 0.7f * pulse(phase, dt, 0.5f) + 0.3f * pulse(phase, dt, 0.25f);
        return tone(v) * env.at(t, gate);
    });
}

// A soft bell: two sine partials, the upper one dying first.
void addBell(LoopBuffer& bus, int start, float seconds, float hz, float gain) {
    bus.add(start, seconds + 0.6f, gain, [=](float t) {
        const float ring = std::exp(-t / (0.35f + 0.4f * seconds));
        const float attack = std::min(t / 0.003f, 1.0f);
        return attack * ring *
               (std::sin(kTwoPi * hz * t) +
                0.35f * std::sin(kTwoPi * 2.76f * hz * t) * std::exp(-t / 0.15f));
    });
}

void addMelodies(LoopBuffer& bus) {
    for (int s = 0; s < kSections; ++s) {
        const Section& section = kForm[s];
        for (const Note& n : section.melody) {
            const int start = at(s, n.bar, n.step);
            const float gate = steps(static_cast<float>(n.length) - 0.35f);
            const float hz = midiToHz(static_cast<float>(n.midi));
            switch (section.style) {
                case Style::Theme:
                case Style::Answer:
                    addLead(bus, start, gate, hz, 1.0f, 3200.0f);
                    break;
                case Style::Counter:
                    addLead(bus, start, gate, hz, 1.0f, 3200.0f);
                    addLead(bus, start, gate, midiToHz(static_cast<float>(thirdBelow(n.midi))),
                            0.45f, 2200.0f);
                    break;
                case Style::Breakdown:
                    addBell(bus, start, steps(static_cast<float>(n.length)), hz, 1.3f);
                    break;
                case Style::Finale:
                    addLead(bus, start, gate, hz, 1.0f, 3600.0f);
                    addLead(bus, start, gate, 2.0f * hz, 0.3f, 5000.0f);
                    break;
            }
        }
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

void addBassNote(LoopBuffer& mix, int start, float gate, int midi, float gain, float cutoff) {
    const Envelope env{0.003f, 0.08f, 0.7f, 0.03f};
    const float hz = midiToHz(static_cast<float>(midi));
    float phase = 0.0f;
    LowPass tone(cutoff);
    mix.add(start, env.length(gate), gain, [=](float t) mutable {
        float dt = hz / kRate;
        phase = std::fmod(phase + dt, 1.0f);
        float v = 0.75f * triangle(phase) + 0.25f * pulse(phase, dt, 0.5f);
        return tone(v) * env.at(t, gate);
    });
}

void addBass(LoopBuffer& mix) {
    for (int s = 0; s < kSections; ++s) {
        const Section& section = kForm[s];
        for (int bar = 0; bar < kSectionBars; ++bar) {
            const Chord& c = section.chords[static_cast<std::size_t>(bar)];
            switch (section.style) {
                case Style::Answer:
                    // Root, fifth, octave, fifth on the beats.
                    for (int beat = 0; beat < 4; ++beat) {
                        const int offsets[] = {0, 7, 12, 7};
                        addBassNote(mix, at(s, bar, beat * 4), steps(3.4f), c.root + offsets[beat],
                                    0.34f, 900.0f);
                    }
                    break;
                case Style::Breakdown:
                    addBassNote(mix, at(s, bar, 0), steps(15.0f), c.root, 0.3f, 500.0f);
                    break;
                default:
                    // Octave bounce: root on the beat, the octave above on the off-beat.
                    for (int eighth = 0; eighth < 8; ++eighth)
                        addBassNote(mix, at(s, bar, eighth * 2), steps(1.6f),
                                    c.root + (eighth % 2 ? 12 : 0), 0.32f, 900.0f);
                    break;
            }
        }
    }
}

// The chord's three notes voiced around middle C, whatever octave the bass root is in.
std::array<int, 3> voicing(const Chord& c) {
    int base = 60 + (c.root - 48 + 12) % 12;
    if (base > 66)
        base -= 12;
    return {base, base + c.third, base + c.fifth};
}

void addStab(LoopBuffer& mix, int start, int midi, float gain) {
    const Envelope env{0.002f, 0.06f, 0.3f, 0.04f};
    const float hz = midiToHz(static_cast<float>(midi));
    const float gate = steps(1.0f);
    float phase = 0.0f;
    LowPass tone(1800.0f);
    mix.add(start, env.length(gate), gain, [=](float t) mutable {
        float dt = hz / kRate;
        phase = std::fmod(phase + dt, 1.0f);
        return tone(pulse(phase, dt, 0.25f)) * env.at(t, gate);
    });
}

// A slow-swelling pad for the breakdown: two detuned triangles per note.
void addPad(LoopBuffer& mix, int start, int midi, float gain) {
    const Envelope env{0.35f, 1.0f, 0.8f, 0.4f};
    const float hz = midiToHz(static_cast<float>(midi));
    const float gate = steps(15.5f);
    float a = 0.0f, b = 0.25f;
    LowPass tone(1200.0f);
    mix.add(start, env.length(gate), gain, [=](float t) mutable {
        a = std::fmod(a + hz * 1.003f / kRate, 1.0f);
        b = std::fmod(b + hz * 0.997f / kRate, 1.0f);
        return tone(triangle(a) + triangle(b)) * env.at(t, gate);
    });
}

void addArpeggio(LoopBuffer& mix, int start, int midi, float gain) {
    const Envelope env{0.002f, 0.05f, 0.2f, 0.03f};
    const float hz = midiToHz(static_cast<float>(midi));
    const float gate = steps(0.6f);
    float phase = 0.0f;
    mix.add(start, env.length(gate), gain, [=](float t) mutable {
        phase = std::fmod(phase + hz / kRate, 1.0f);
        return triangle(phase) * env.at(t, gate);
    });
}

void addChords(LoopBuffer& mix) {
    for (int s = 0; s < kSections; ++s) {
        const Section& section = kForm[s];
        for (int bar = 0; bar < kSectionBars; ++bar) {
            const std::array<int, 3> voices =
                voicing(section.chords[static_cast<std::size_t>(bar)]);
            switch (section.style) {
                case Style::Breakdown:
                    for (int v : voices)
                        addPad(mix, at(s, bar, 0), v, 0.05f);
                    break;
                case Style::Answer:
                    for (int step : {4, 12})
                        for (int v : voices)
                            addStab(mix, at(s, bar, step), v, 0.07f);
                    break;
                default:
                    // Off-beat stabs: the "and" of every beat.
                    for (int beat = 0; beat < 4; ++beat)
                        for (int v : voices)
                            addStab(mix, at(s, bar, beat * 4 + 2), v, 0.075f);
                    break;
            }
            if (section.style == Style::Counter || section.style == Style::Finale) {
                // Up and down the chord an octave above the stabs, one note a sixteenth.
                const int pattern[] = {0, 1, 2, 1};
                for (int step = 0; step < kStepsPerBar; ++step)
                    addArpeggio(mix, at(s, bar, step),
                                voices[static_cast<std::size_t>(pattern[step % 4])] + 12, 0.05f);
            }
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

    for (int s = 0; s < kSections; ++s) {
        const Style style = kForm[s].style;
        for (int bar = 0; bar < kSectionBars; ++bar) {
            if (style == Style::Breakdown) {
                // Half time: a kick on one, a snare on three, soft hats on the beats, and a
                // snare build through the last bar.
                mix.add(at(s, bar, 0), 0.35f, 0.6f, kick);
                mix.add(at(s, bar, 8), 0.3f, 0.3f, snare());
                for (int step : {0, 4, 8, 12})
                    mix.add(at(s, bar, step), 0.08f, 0.05f, hat(0.02f));
                if (bar == kSectionBars - 1)
                    for (int step = 0; step < kStepsPerBar; ++step)
                        mix.add(at(s, bar, step), 0.2f, 0.06f + 0.014f * static_cast<float>(step),
                                snare());
                continue;
            }
            for (int step : {0, 8})
                mix.add(at(s, bar, step), 0.35f, 0.75f, kick);
            if (bar % 2 == 1 || style == Style::Finale)
                mix.add(at(s, bar, 10), 0.35f, 0.55f, kick);
            for (int step : {4, 12})
                mix.add(at(s, bar, step), 0.3f, 0.42f, snare());
            for (int step = 0; step < kStepsPerBar; ++step) {
                const bool offBeat = step % 4 == 2;
                if (style == Style::Answer) {
                    // Eighths only, the off-beats open.
                    if (step % 2 == 0)
                        mix.add(at(s, bar, step), offBeat ? 0.3f : 0.08f, 0.1f,
                                hat(offBeat ? 0.12f : 0.02f));
                    continue;
                }
                mix.add(at(s, bar, step), offBeat ? 0.2f : 0.08f, step % 2 ? 0.05f : 0.11f,
                        hat(offBeat ? 0.06f : 0.02f));
            }
        }
        // A cymbal where each half of a section begins (every two bars in the finale).
        if (style != Style::Breakdown)
            for (int bar = 0; bar < kSectionBars; bar += style == Style::Finale ? 2 : 4)
                mix.add(at(s, bar, 0), 1.4f, 0.16f, hat(0.45f));
    }
    // A roll into the loop's start, so the track comes round without a seam.
    for (int step : {13, 14, 15})
        mix.add(at(kSections - 1, kSectionBars - 1, step), 0.25f,
                0.22f + 0.06f * static_cast<float>(step - 13), snare());
}

}  // namespace

int musicLoopSamples() {
    return kLoopSamples;
}

std::vector<std::int16_t> gameTune() {
    LoopBuffer mix(kLoopSamples), melody(kLoopSamples);
    addMelodies(melody);
    addEcho(melody, mix);
    for (int i = 0; i < mix.size(); ++i)
        mix[i] *= 0.26f;
    addBass(mix);
    addChords(mix);
    addDrums(mix);
    return toPcm(mix.samples(), 0.89f);
}

}  // namespace gen
