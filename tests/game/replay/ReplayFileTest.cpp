// Recordings: what is written comes back bit for bit, and a file that is not a whole
// recording of this version is refused with the line that is wrong.
#include "replay/ReplayFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/engine/platform/PlatformTestSupport.h"

namespace vantorel::test {
namespace {

Recording sample() {
    Recording r;
    r.program = "9.9.9";
    r.seed = -42;
    r.language = "zh";
    // Any bytes at all, a NUL and a line break included.
    static constexpr char kProfile[] = "{\"name\":\"\xe5\xb0\x8f\"}\n\0x";
    r.profile = std::string(kProfile, sizeof kProfile - 1);
    r.note = "autoplay matches 2";
    return r;
}

class ReplayFileTest : public ::testing::Test {
  protected:
    std::string path(const std::string& name) { return tmp / name; }
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }
    eng::test::TempDir tmp;
};

TEST_F(ReplayFileTest, WhatIsWrittenIsReadBackExactly) {
    RecordingWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(path("a.rec"), sample(), error)) << error;
    ReplayEvent touch;
    touch.kind = ReplayEvent::Kind::Touch;
    touch.phase = eng::TouchPhase::Moved;
    touch.id = 501;
    touch.at = {182.426407f, 1.0f / 3.0f};
    ReplayEvent key;
    key.kind = ReplayEvent::Kind::Key;
    key.frame = 1;
    key.key = eng::KeyCode::Back;
    key.pressed = true;
    ReplayEvent seed;
    seed.kind = ReplayEvent::Kind::Seed;
    seed.frame = 2;
    seed.seed = 1234567;
    ReplayEvent cancel;
    cancel.kind = ReplayEvent::Kind::CancelAllTouches;
    cancel.frame = 2;
    writer.event(touch);
    writer.hash(0x0123456789abcdefull);
    writer.event(key);
    writer.hash(0);
    writer.event(seed);
    writer.event(cancel);
    writer.hash(0xffffffffffffffffull);
    ASSERT_TRUE(writer.finish(error)) << error;

    const std::optional<Recording> back = readRecording(path("a.rec"), "9.9.9", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->seed, -42);
    EXPECT_EQ(back->language, "zh");
    EXPECT_EQ(back->profile, sample().profile);
    EXPECT_EQ(back->note, "autoplay matches 2");
    EXPECT_EQ(back->frames, 3u);
    EXPECT_EQ(back->hashes,
              (std::vector<std::uint64_t>{0x0123456789abcdefull, 0, 0xffffffffffffffffull}));
    ASSERT_EQ(back->events.size(), 4u);
    EXPECT_EQ(back->events[0].phase, eng::TouchPhase::Moved);
    EXPECT_EQ(back->events[0].id, 501);
    EXPECT_EQ(back->events[0].at.x, touch.at.x) << "floats come back bit for bit";
    EXPECT_EQ(back->events[0].at.y, touch.at.y);
    EXPECT_EQ(back->events[1].key, eng::KeyCode::Back);
    EXPECT_TRUE(back->events[1].pressed);
    EXPECT_EQ(back->events[2].seed, 1234567);
    EXPECT_EQ(back->events[3].kind, ReplayEvent::Kind::CancelAllTouches);
}

// The older formats (the same lines, other hashes) are still read, and say which they are, so
// that their hashes are replayed with the hash that made them.
TEST_F(ReplayFileTest, TheFormatIsReadAndTheOlderFormatsStillRead) {
    for (const int format : {1, 2, 3}) {
        SCOPED_TRACE(format);
        const std::string file =
            write("f.rec", "vantorel-replay " + std::to_string(format) +
                               "\nprogram 1.0\nseed 7\nlang en\nprofile -\nh 00000000000000ab\n"
                               "end 1 00000000000000ab\n");
        std::string error;
        const std::optional<Recording> back = readRecording(file, "1.0", error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->formatVersion, format);
    }
}

TEST_F(ReplayFileTest, AnythingButAWholeRecordingOfThisVersionIsRefusedWithItsLine) {
    const std::string head = "vantorel-replay 2\nprogram 1.0\nseed 7\nlang en\nprofile -\n";
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"empty", "", "empty"},
        {"other file", "hello\n", ":1: not a vantorel recording"},
        {"newer format", "vantorel-replay 4\n",
         ":1: recording format 4 is not one this program reads (1 to 3)"},
        {"no format 0", "vantorel-replay 0\n", "format 0"},
        {"other version", "vantorel-replay 2\nprogram 0.9\n", ":2: recorded by vantorel 0.9"},
        {"cut short", head + "h 0000000000000001\n", "before its end line"},
        {"bad hash", head + "h xyz\nend 1 0\n", ":6: a hash"},
        {"one-digit hash", head + "h f\nend 1 000000000000000f\n", ":6: a hash"},
        {"17-digit hash", head + "h 00000000000000001\n", ":6: a hash"},
        {"capital hash", head + "h 000000000000000A\n", ":6: a hash"},
        {"short end hash", head + "h 0000000000000001\nend 1 1\n", ":7: the end is"},
        {"cut in the end line", head + "h 0000000000000001\nend 1 00000000000000",
         ":7: the file stops in the middle of this line"},
        {"end without its line break", head + "h 0000000000000001\nend 1 0000000000000001",
         ":7: the file stops in the middle"},
        {"header twice", head + "seed 8\n", ":6: a second 'seed' line"},
        {"header after the steps", head + "h 0000000000000001\nlang zh\n",
         ":7: the 'lang' line comes after the steps began"},
        {"no seed", "vantorel-replay 1\nprogram 1.0\nlang en\nprofile -\nend 0 0000000000000000\n",
         ":5: no 'seed' line"},
        {"long line", head + "note " + std::string(300, 'x') + "\n", ":6: a line longer"},
        {"endless line", head + "h " + std::string(1 << 20, '0'), ":6: a line longer"},
        {"end disagrees", head + "h 0000000000000001\nend 1 0000000000000002\n", ":7: the end"},
        {"event late", head + "h 0000000000000001\nt 0 b 1 2 3\n", ":7: event for frame 0"},
        {"bad touch", head + "t 0 q 1 2 3\n", ":6: a touch"},
        {"nan touch", head + "t 0 b 1 nan 3\n", ":6: a touch"},
        {"bad key", head + "k 0 9999 p\n", ":6: a key"},
        {"bad profile", "vantorel-replay 1\nprogram 1.0\nprofile 4x\n", ":3: the profile"},
        {"after end", head + "end 0 0000000000000000\nh 0000000000000000\n",
         ":7: lines after the end"},
        {"unknown", head + "zap\n", ":6: unknown line 'zap'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::string file = write("bad.rec", c.text);
        EXPECT_FALSE(readRecording(file, "1.0", error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.rfind(file, 0), 0u) << "names the file: " << error;
    }
    std::string error;
    EXPECT_FALSE(readRecording(path("missing.rec"), "1.0", error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

// Nothing but a plain file is read, and none larger than a recording can be: a folder, a FIFO
// (which would block the open) and /dev/zero (which never ends) are refused at once.
TEST_F(ReplayFileTest, FoldersPipesDevicesAndHugeFilesAreRefusedBeforeReading) {
    const std::string fifo = path("pipe.rec");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = path("huge.rec");
    write("huge.rec", "vantorel-replay 1\n");
    ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(kMaxRecordingBytes) + 1), 0);  // sparse
    const std::pair<std::string, const char*> cases[] = {
        {tmp.path(), "is a folder, not a recording"},
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {huge, "larger than any recording"},
    };
    for (const auto& [file, says] : cases) {
        SCOPED_TRACE(file);
        std::string error;
        EXPECT_FALSE(readRecording(file, "1.0", error));
        EXPECT_EQ(error.rfind(file + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(says), std::string::npos) << error;
    }
}

// The events of one step and of one match are bounded, so a file can't make a replay hold or
// dispatch more than a real run ever would; a reseed (a new match) starts the count again.
TEST_F(ReplayFileTest, EventsBeyondTheBoundsOfAStepOrAMatchAreRefusedWithTheirLine) {
    const std::string head = "vantorel-replay 1\nprogram 1.0\nseed 7\nlang en\nprofile -\n";
    const std::string hash = "h 0000000000000001\n";
    std::string error;
    {
        std::string text = head;
        for (std::uint64_t i = 0; i <= kMaxEventsPerFrame; ++i)
            text += "t 0 b " + std::to_string(i) + " 1 2\n";
        EXPECT_FALSE(readRecording(write("frame.rec", text), "1.0", error));
        EXPECT_NE(error.find(":" + std::to_string(6 + kMaxEventsPerFrame) +
                             ": more than 1024 "
                             "events before one step"),
                  std::string::npos)
            << error;
    }
    // A match's worth of events in full steps, then one more: refused; with a reseed before
    // the last step, a new match, accepted.
    const std::uint64_t steps = kMaxEventsPerMatch / kMaxEventsPerFrame;
    const std::uint64_t extra = kMaxEventsPerMatch - steps * kMaxEventsPerFrame;
    std::string text = head;
    text.reserve(kMaxEventsPerMatch * 14);
    std::string step;
    for (std::uint64_t frame = 0; frame < steps; ++frame) {
        const std::string prefix = "a " + std::to_string(frame) + "\n";
        for (std::uint64_t i = 0; i < kMaxEventsPerFrame; ++i)
            text += prefix;
        text += hash;
    }
    for (std::uint64_t i = 0; i < extra; ++i)
        text += "a " + std::to_string(steps) + "\n";
    const std::string last = "a " + std::to_string(steps) + "\n" + hash + "end " +
                             std::to_string(steps + 1) + " 0000000000000001\n";
    EXPECT_FALSE(readRecording(write("match.rec", text + last), "1.0", error));
    EXPECT_NE(error.find("more than 1000000 events in one match"), std::string::npos) << error;
    const std::optional<Recording> reseeded = readRecording(
        write("match.rec", text + "s " + std::to_string(steps) + " 5\n" + last), "1.0", error);
    ASSERT_TRUE(reseeded) << error;
    EXPECT_EQ(reseeded->events.size(), kMaxEventsPerMatch + 2);

    // A stop asked for ends a long read.
    const std::atomic<bool> stop{true};
    EXPECT_FALSE(readRecording(path("match.rec"), "1.0", error, &stop));
    EXPECT_NE(error.find("reading interrupted"), std::string::npos) << error;
}

}  // namespace
}  // namespace vantorel::test
