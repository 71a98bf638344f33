#include "replay/ReplayFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string_view>

namespace vantorel {

namespace {

constexpr const char* kMagic = "vantorel-replay";
// A recording longer than this is not one this program wrote (a day of play).
constexpr std::uint64_t kMaxFrames = 60ull * 60 * 60 * 24;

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
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = path + ": cannot be written";
        return false;
    }
    path_ = path;
    out_ << kMagic << ' ' << Recording::kFormatVersion << '\n'
         << "program " << header.program << '\n'
         << "seed " << header.seed << '\n'
         << "lang " << header.language << '\n'
         << "profile " << (header.profile ? hexBytes(*header.profile) : "-") << '\n'
         << "note " << header.note << '\n';
    return true;
}

void RecordingWriter::event(const ReplayEvent& e) {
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
            out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
            break;
        case ReplayEvent::Kind::CancelAllTouches:
            out_ << "a " << e.frame << '\n';
            break;
        case ReplayEvent::Kind::Key:
            out_ << "k " << e.frame << ' ' << static_cast<int>(e.key) << ' '
                 << (e.pressed ? 'p' : 'r') << '\n';
            break;
        case ReplayEvent::Kind::Seed:
            out_ << "s " << e.frame << ' ' << e.seed << '\n';
            break;
    }
}

void RecordingWriter::hash(std::uint64_t value) {
    // One line a step: formatted by hand, written in one piece.
    static const char* digits = "0123456789abcdef";
    char line[19] = {'h', ' '};
    for (int i = 0; i < 16; ++i)
        line[2 + i] = digits[(value >> (60 - 4 * i)) & 15];
    line[18] = '\n';
    out_.write(line, sizeof line);
    ++frames_;
    last_ = value;
}

bool RecordingWriter::finish(std::string& error) {
    out_ << "end " << frames_ << ' ' << hex(last_) << '\n';
    out_.flush();
    const bool ok = static_cast<bool>(out_);
    out_.close();
    if (!ok)
        error = path_ + ": the recording could not be written completely";
    return ok;
}

std::optional<Recording> readRecording(const std::string& path, const std::string& program,
                                       std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    Recording rec;
    std::string line;
    int lineNumber = 0;
    bool ended = false;
    auto fail = [&](const std::string& what) {
        error = path + ":" + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        std::vector<std::string> rest;
        for (std::string w; words >> w;)
            rest.push_back(w);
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
        if (tag == "program") {
            rec.program = rest.empty() ? "" : rest[0];
            if (rec.program != program)
                return fail("recorded by vantorel " + rec.program + "; this is vantorel " +
                            program + ", which may play it differently");
        } else if (tag == "seed") {
            if (rest.size() != 1 || !parse(rest[0], rec.seed))
                return fail("the seed is not a whole number");
        } else if (tag == "lang") {
            rec.language = rest.empty() ? "" : rest[0];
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
            rec.note = line.size() > 5 ? line.substr(5) : "";
        } else if (tag == "h") {
            std::uint64_t value = 0;
            if (rest.size() != 1 || !parse(rest[0], value, 16))
                return fail("a hash must be 16 hexadecimal digits");
            if (rec.hashes.size() >= kMaxFrames)
                return fail("longer than any recording this program makes");
            rec.hashes.push_back(value);
        } else if (tag == "t" || tag == "a" || tag == "k" || tag == "s") {
            ReplayEvent e;
            if (rest.empty() || !parse(rest[0], e.frame))
                return fail("an event needs its frame number");
            // Events come between the hash lines of the steps they precede.
            if (e.frame != rec.hashes.size())
                return fail("event for frame " + rest[0] + " out of order");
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
            if (rest.size() != 2 || !parse(rest[0], rec.frames) || !parse(rest[1], last, 16))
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
