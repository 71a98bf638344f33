#include "replay/ReplayFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace vantorel {

namespace {

constexpr const char* kMagic = "vantorel-replay";

std::string hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string hexBytes(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

template <class T>
void append(std::string& line, T value) {
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    line.append(text, r.ptr);
}

char phaseLetter(eng::TouchPhase phase) {
    switch (phase) {
        case eng::TouchPhase::Began:
            return 'b';
        case eng::TouchPhase::Moved:
            return 'm';
        case eng::TouchPhase::Ended:
            return 'e';
        case eng::TouchPhase::Cancelled:
            return 'c';
    }
    return 'c';
}

template <class T>
bool parse(const std::string& word, T& value, int base = 10) {
    const char* end = word.data() + word.size();
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = std::from_chars(word.data(), end, value);
    else
        r = std::from_chars(word.data(), end, value, base);
    return !word.empty() && r.ec == std::errc() && r.ptr == end;
}

bool parseHexBytes(const std::string& text, std::string& out) {
    if (text.size() % 2)
        return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        if (!parse(text.substr(i, 2), value, 16))
            return false;
        out += static_cast<char>(value);
    }
    return true;
}

}  // namespace

bool RecordingWriter::open(const std::string& path, const Recording& header, std::string& error) {
    if (!out_.open(path, error))
        return false;
    frames_ = 0;
    last_ = 0;
    out_.write(std::string(kMagic) + ' ' + std::to_string(Recording::kFormatVersion) + '\n');
    out_.write("program " + header.program + '\n');
    out_.write("seed " + std::to_string(header.seed) + '\n');
    out_.write("lang " + header.language + '\n');
    out_.write("profile " + (header.profile ? hexBytes(*header.profile) : "-") + '\n');
    out_.write("note " + header.note + '\n');
    return true;
}

void RecordingWriter::event(const ReplayEvent& e) {
    char line[160] = "";
    switch (e.kind) {
        case ReplayEvent::Kind::Touch:
            // The bot's finger moves every frame: one line built in a reused buffer and written
            // in one piece; floats with the fewest digits that come back bit for bit.
            line_.assign("t ");
            append(line_, e.frame);
            line_ += ' ';
            line_ += phaseLetter(e.phase);
            line_ += ' ';
            append(line_, e.id);
            line_ += ' ';
            append(line_, e.at.x);
            line_ += ' ';
            append(line_, e.at.y);
            line_ += '\n';
            out_.write(line_);
            break;
        case ReplayEvent::Kind::CancelAllTouches:
            std::snprintf(line, sizeof line, "a %llu\n", static_cast<unsigned long long>(e.frame));
            break;
        case ReplayEvent::Kind::Key:
            std::snprintf(line, sizeof line, "k %llu %d %c\n",
                          static_cast<unsigned long long>(e.frame), static_cast<int>(e.key),
                          e.pressed ? 'p' : 'r');
            break;
        case ReplayEvent::Kind::Seed:
            std::snprintf(line, sizeof line, "s %llu %ld\n",
                          static_cast<unsigned long long>(e.frame), e.seed);
            break;
    }
    out_.write(line);
}

void RecordingWriter::hash(std::uint64_t value) {
    // One line a step: formatted by hand, a byte (two digits) at a time, written in one piece.
    static constexpr auto kPairs = [] {
        std::array<char, 512> pairs{};
        constexpr const char* digits = "0123456789abcdef";
        for (int b = 0; b < 256; ++b) {
            pairs[static_cast<std::size_t>(2 * b)] = digits[b >> 4];
            pairs[static_cast<std::size_t>(2 * b + 1)] = digits[b & 15];
        }
        return pairs;
    }();
    char line[19] = {'h', ' '};
    for (int i = 0; i < 8; ++i) {
        const auto b = static_cast<std::size_t>((value >> (56 - 8 * i)) & 0xffu);
        line[2 + 2 * i] = kPairs[2 * b];
        line[3 + 2 * i] = kPairs[2 * b + 1];
    }
    line[18] = '\n';
    out_.write(std::string_view(line, sizeof line));
    ++frames_;
    last_ = value;
}

bool RecordingWriter::finish(std::string& error) {
    out_.write("end " + std::to_string(frames_) + ' ' + hex(last_) + '\n');
    return out_.close(error);
}

namespace {

// A recording's lines one at a time, each bounded: no line, and no file, can make the reader
// hold more than its limits allow.
class LineSource {
  public:
    LineSource(int fd, std::size_t lineLimit, std::size_t longLineLimit, std::string_view longTag)
        : fd_(fd), lineLimit_(lineLimit), longLineLimit_(longLineLimit), longTag_(longTag) {}

    enum class Result { Line, End, TooLong, TooLarge, Failed };

    // The next line without its line break; `cut` when it is the last and has none.
    Result next(std::string_view& line, bool& cut) {
        cut = false;
        start_ = consumed_;
        std::size_t searched = start_;
        for (;;) {
            const std::size_t end = pending_.find('\n', searched);
            if (end != std::string::npos) {
                if (end - start_ > limitFor())
                    return Result::TooLong;
                line = std::string_view(pending_).substr(start_, end - start_);
                consumed_ = end + 1;
                return Result::Line;
            }
            if (pending_.size() - start_ > limitFor())
                return Result::TooLong;
            // Only the line begun stays before more is read, so the buffer holds at most one
            // line and one chunk, and nothing is moved per line.
            pending_.erase(0, start_);
            start_ = consumed_ = 0;
            searched = pending_.size();
            char chunk[64 * 1024];
            const ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                errno_ = errno;
                return Result::Failed;
            }
            if (got == 0) {
                if (pending_.empty())
                    return Result::End;
                line = pending_;
                consumed_ = pending_.size();
                cut = true;
                return Result::Line;
            }
            total_ += static_cast<std::uint64_t>(got);
            if (total_ > kMaxRecordingBytes)
                return Result::TooLarge;
            pending_.append(chunk, static_cast<std::size_t>(got));
        }
    }
    int error() const { return errno_; }

  private:
    std::size_t limitFor() const {
        return pending_.compare(start_, longTag_.size(), longTag_) == 0 ? longLineLimit_
                                                                        : lineLimit_;
    }

    int fd_;
    std::size_t lineLimit_;
    std::size_t longLineLimit_;
    std::string_view longTag_;
    std::string pending_;
    std::size_t start_ = 0;     // where the line being read begins in pending_
    std::size_t consumed_ = 0;  // where the next one begins
    std::uint64_t total_ = 0;
    int errno_ = 0;
};

// Exactly 16 lowercase hexadecimal digits, as the writer puts them: anything else is damage,
// not a state the game could have been in.
bool parseHash(std::string_view word, std::uint64_t& value) {
    if (word.size() != 16)
        return false;
    for (char c : word)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return parse(std::string(word), value, 16);
}

std::vector<std::string> wordsOf(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t begin = line.find_first_not_of(" \t\r", at);
        if (begin == std::string_view::npos)
            break;
        std::size_t end = line.find_first_of(" \t\r", begin);
        if (end == std::string_view::npos)
            end = line.size();
        words.emplace_back(line.substr(begin, end - begin));
        at = end;
    }
    return words;
}

struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

}  // namespace

std::optional<Recording> readRecording(const std::string& path, const std::string& program,
                                       std::string& error, const std::atomic<bool>* stop) {
    // Opened without waiting (a FIFO would block here) and read only when it is a plain file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot be read (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    const FileCloser closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        error = path + ": cannot be read (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        error = path + ": is a folder, not a recording";
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + ": not a regular file (a pipe or a device), so not a recording";
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxRecordingBytes) {
        error = path + ": " + std::to_string(st.st_size) + " bytes, larger than any recording " +
                "this program makes (" + std::to_string(kMaxRecordingBytes) + ")";
        return std::nullopt;
    }

    Recording rec;
    int lineNumber = 0;
    bool ended = false;
    bool body = false;  // an event, hash or end line has been read
    std::uint64_t eventsThisFrame = 0;
    std::uint64_t eventsThisMatch = 0;
    std::vector<std::string> seenHeaders;
    auto fail = [&](const std::string& what) {
        error = path + ":" + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    LineSource lines(fd, kMaxLineBytes, kMaxProfileLineBytes, "profile ");
    for (;;) {
        std::string_view line;
        bool cut = false;
        const LineSource::Result result = lines.next(line, cut);
        if (result == LineSource::Result::End)
            break;
        ++lineNumber;
        if (result == LineSource::Result::TooLong)
            return fail("a line longer than any this program writes (" +
                        std::to_string(kMaxLineBytes) + " bytes, " +
                        std::to_string(kMaxProfileLineBytes) + " for the profile)");
        if (result == LineSource::Result::TooLarge)
            return fail("larger than any recording this program makes (" +
                        std::to_string(kMaxRecordingBytes) + " bytes)");
        if (result == LineSource::Result::Failed)
            return fail(std::string("cannot be read (") + std::strerror(lines.error()) + ")");
        if (cut)
            return fail("the file stops in the middle of this line (cut short?)");
        if (stop && lineNumber % 4096 == 0 && stop->load())
            return fail("reading interrupted");
        const std::vector<std::string> words = wordsOf(line);
        const std::string tag = words.empty() ? "" : words[0];
        const std::vector<std::string> rest(words.empty() ? words.end() : words.begin() + 1,
                                            words.end());
        if (lineNumber == 1) {
            int version = 0;
            if (tag != kMagic || rest.size() != 1 || !parse(rest[0], version))
                return fail("not a vantorel recording");
            if (version < Recording::kOldestFormatRead || version > Recording::kFormatVersion)
                return fail("recording format " + rest[0] + " is not one this program reads (" +
                            std::to_string(Recording::kOldestFormatRead) + " to " +
                            std::to_string(Recording::kFormatVersion) + ")");
            rec.formatVersion = version;
            continue;
        }
        if (ended)
            return fail("lines after the end of the recording");
        const bool header =
            tag == "program" || tag == "seed" || tag == "lang" || tag == "profile" || tag == "note";
        if (header) {
            if (body)
                return fail("the '" + tag + "' line comes after the steps began");
            if (std::find(seenHeaders.begin(), seenHeaders.end(), tag) != seenHeaders.end())
                return fail("a second '" + tag + "' line");
            seenHeaders.push_back(tag);
        } else if (!body) {
            body = true;
            for (const char* needed : {"program", "seed", "lang", "profile"})
                if (std::find(seenHeaders.begin(), seenHeaders.end(), needed) == seenHeaders.end())
                    return fail(std::string("no '") + needed +
                                "' line before the steps: not a complete recording");
        }
        if (tag == "program") {
            rec.program = rest.size() == 1 ? rest[0] : "";
            if (rec.program != program)
                return fail("recorded by vantorel " + rec.program + "; this is vantorel " +
                            program + ", which may play it differently");
        } else if (tag == "seed") {
            if (rest.size() != 1 || !parse(rest[0], rec.seed))
                return fail("the seed is not a whole number");
        } else if (tag == "lang") {
            if (rest.size() != 1)
                return fail("the language line needs one code");
            rec.language = rest[0];
        } else if (tag == "profile") {
            std::string bytes;
            if (rest.size() != 1)
                return fail("the profile line needs one value");
            if (rest[0] != "-") {
                if (!parseHexBytes(rest[0], bytes))
                    return fail("the profile is not hexadecimal bytes");
                rec.profile = bytes;
            }
        } else if (tag == "note") {
            rec.note = line.size() > 5 ? std::string(line.substr(5)) : "";
        } else if (tag == "h") {
            std::uint64_t value = 0;
            if (rest.size() != 1 || !parseHash(rest[0], value))
                return fail("a hash must be 16 hexadecimal digits");
            if (rec.hashes.size() >= kMaxFrames)
                return fail("longer than any recording this program makes (" +
                            std::to_string(kMaxFrames) + " steps)");
            rec.hashes.push_back(value);
            eventsThisFrame = 0;
        } else if (tag == "t" || tag == "a" || tag == "k" || tag == "s") {
            ReplayEvent e;
            if (rest.empty() || !parse(rest[0], e.frame))
                return fail("an event needs its frame number");
            // Events come between the hash lines of the steps they precede.
            if (e.frame != rec.hashes.size())
                return fail("event for frame " + rest[0] + " out of order");
            if (++eventsThisFrame > kMaxEventsPerFrame)
                return fail("more than " + std::to_string(kMaxEventsPerFrame) +
                            " events before one step");
            if (tag == "s")
                eventsThisMatch = 0;  // a reseed starts a match
            if (++eventsThisMatch > kMaxEventsPerMatch)
                return fail("more than " + std::to_string(kMaxEventsPerMatch) +
                            " events in one match");
            if (rec.events.size() >= kMaxEvents)
                return fail("more than " + std::to_string(kMaxEvents) + " events");
            if (tag == "t") {
                const std::string_view phases = "bmec";
                const std::size_t phase = rest.size() == 5 && rest[1].size() == 1
                                              ? phases.find(rest[1][0])
                                              : std::string_view::npos;
                if (phase == std::string_view::npos || !parse(rest[2], e.id) ||
                    !parse(rest[3], e.at.x) || !parse(rest[4], e.at.y) || !std::isfinite(e.at.x) ||
                    !std::isfinite(e.at.y))
                    return fail("a touch is: t FRAME b|m|e|c ID X Y");
                e.kind = ReplayEvent::Kind::Touch;
                e.phase = static_cast<eng::TouchPhase>(phase);
            } else if (tag == "a") {
                if (rest.size() != 1)
                    return fail("a cancel is: a FRAME");
                e.kind = ReplayEvent::Kind::CancelAllTouches;
            } else if (tag == "k") {
                int code = 0;
                if (rest.size() != 3 || !parse(rest[1], code) || code < 0 ||
                    code > static_cast<int>(eng::KeyCode::F12) ||
                    (rest[2] != "p" && rest[2] != "r"))
                    return fail("a key is: k FRAME CODE p|r");
                e.kind = ReplayEvent::Kind::Key;
                e.key = static_cast<eng::KeyCode>(code);
                e.pressed = rest[2] == "p";
            } else {
                if (rest.size() != 2 || !parse(rest[1], e.seed))
                    return fail("a reseed is: s FRAME SEED");
                e.kind = ReplayEvent::Kind::Seed;
            }
            rec.events.push_back(e);
        } else if (tag == "end") {
            std::uint64_t last = 0;
            if (rest.size() != 2 || !parse(rest[0], rec.frames) || !parseHash(rest[1], last))
                return fail("the end is: end FRAMES HASH");
            if (rec.frames != rec.hashes.size() || (rec.frames && rec.hashes.back() != last))
                return fail("the end line does not match the hashes before it");
            ended = true;
        } else {
            return fail("unknown line '" + tag + "'");
        }
    }
    if (lineNumber == 0)
        return fail("empty file");
    if (rec.program.empty())
        return fail("no program line: not a complete recording");
    if (!ended)
        return fail("the recording stops before its end line (cut short?)");
    return rec;
}

}  // namespace vantorel
