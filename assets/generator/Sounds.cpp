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

#include "Music.h"
#include "SoundEffects.h"
#include "SoundSynth.h"

extern char** environ;

namespace gen {

namespace {

using namespace synth;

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
    writeMp3(out, "music/anniu_1.mp3", buttonClick());
    for (const vantorel::SoundEffectRow& row : vantorel::kSoundEffects)
        writeMp3(out, std::string("music/") + row.file, soundEffect(row.effect));
}

void writeMusic(Output& out) {
    writeMp3(out, "music/bgm.mp3", gameTune());
}

}  // namespace gen
