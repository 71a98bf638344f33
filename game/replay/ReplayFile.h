#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Vec2.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/SettingsStore.h"

namespace vantorel {

// A recorded run: what it started from (the program's version, the seed, the language and the
// player's profile), every input event with the step before which it arrived, reseeds of the
// random source, and the state hash after every step. Replaying the events from the same start
// must give the same hashes.
//
// The file is text, one record a line:
//   vantorel-replay 2            format version (1: the same lines, hashes by byte-wise FNV-1a)
//   program 0.1.0                the version that recorded it; another refuses it
//   seed 12345                   the launch seed
//   lang en
//   profile - | <hex bytes>      the profile file as the run found it ("-": none)
//   note <text>                  what ran it (for people)
//   t <frame> <b|m|e|c> <id> <x> <y>    a touch
//   a <frame>                    every touch cancelled
//   k <frame> <code> <p|r>       a key pressed or released
//   s <frame> <seed>             the random source reseeded
//   h <hex>                      the state hash after the next step (one line per step)
//   end <frames> <hex>           the number of steps and the last hash
// <frame> counts the steps taken before the event arrived.
//
// What a reader accepts is bounded, so a damaged or hostile file costs a known amount of memory
// and time; each bound is far beyond what a real run writes (a match of autoplay is about 33,000
// steps with 4,300 events, a phone reports at most ten fingers).
inline constexpr std::uint64_t kMaxFrames = 60ull * 60 * 60 * 24;  // a day of play
inline constexpr std::uint64_t kMaxRecordingBytes = 256ull << 20;  // a day of play is ~100 MiB
inline constexpr std::size_t kMaxLineBytes = 256;
// The profile line holds the settings file as hexadecimal digits.
inline constexpr std::size_t kMaxProfileLineBytes =
    2 * static_cast<std::size_t>(eng::SettingsStore::kMaxFileBytes) + 16;
inline constexpr std::uint64_t kMaxEventsPerFrame = 1024;
inline constexpr std::uint64_t kMaxEventsPerMatch = 1'000'000;  // from one reseed to the next
inline constexpr std::uint64_t kMaxEvents = 4'000'000;

struct ReplayEvent {
    enum class Kind { Touch, CancelAllTouches, Key, Seed };
    Kind kind = Kind::Touch;
    std::uint64_t frame = 0;
    eng::TouchPhase phase = eng::TouchPhase::Began;
    int id = 0;
    eng::Vec2 at;
    eng::KeyCode key = eng::KeyCode::Unknown;
    bool pressed = false;
    long seed = 0;
};

struct Recording {
    static constexpr int kFormatVersion = 3;
    // The oldest format still read: its hashes are replayed with the hash it was written with.
    static constexpr int kOldestFormatRead = 1;

    int formatVersion = kFormatVersion;
    std::string program;
    long seed = 0;
    std::string language;
    std::optional<std::string> profile;
    std::string note;
    std::vector<ReplayEvent> events;
    std::vector<std::uint64_t> hashes;  // hashes[i] after step i + 1
    std::uint64_t frames = 0;
};

// Writes a recording as it happens, so a run that is stopped still leaves the steps so far.
class RecordingWriter {
  public:
    // False (with the reason) when the file cannot be created.
    bool open(const std::string& path, const Recording& header, std::string& error);
    void event(const ReplayEvent& event);
    void hash(std::uint64_t value);
    // The end line; false, with the reason, when anything failed to reach the file.
    bool finish(std::string& error);
    bool isOpen() const { return out_.isOpen(); }

  private:
    eng::OutputFile out_;
    std::string line_;  // reused for every touch line
    std::uint64_t frames_ = 0;
    std::uint64_t last_ = 0;
};

// Reads a whole recording. On failure, none and `error` in the form "PATH:LINE: what is wrong"
// (or "PATH: ..." for a file that is no recording at all: a folder, a pipe, a device, too
// large). A recording made by another version of the program is refused, and so is anything
// the writer would not have written: a hash that is not 16 hexadecimal digits, a file cut
// anywhere (its last line must end), a header line twice or after the steps began. `stop`, when
// set, ends a long read early.
std::optional<Recording> readRecording(const std::string& path, const std::string& program,
                                       std::string& error, const std::atomic<bool>* stop = nullptr);

}  // namespace vantorel
