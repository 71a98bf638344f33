#include "cli/CommandLine.h"

#include <getopt.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

namespace vantorel {

namespace {

// The languages the content comes in; any other code falls back to English.
constexpr std::pair<const char*, const char*> kLanguages[] = {{"en", "English"}, {"zh", "Chinese"}};

template <class Int>
bool parseInteger(const std::string& text, Int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Options that only mean something together, and ones that cannot go together.
std::string conflicts(const LaunchOptions& o) {
    if (o.verbose && o.quiet)
        return "--verbose and --quiet cannot be used together";
    if (o.autoplay && o.replay)
        return "--autoplay and --replay cannot be used together";
    if (o.record && o.replay)
        return "--record and --replay cannot be used together";
    if (!o.autoplay) {
        for (const auto& [given, name] : {std::pair{o.matches.has_value(), "--matches"},
                                          {o.jobs.has_value(), "--jobs"},
                                          {o.json.has_value(), "--json"},
                                          {o.fireMode.has_value(), "--fire-mode"}})
            if (given)
                return std::string(name) + " needs --autoplay";
    }
    if (o.drawOffscreen && !o.replay)
        return "--draw-offscreen needs --replay";
    if (o.jobs && *o.jobs > 1 && o.record)
        return "--record needs one process: leave out --jobs";
    return "";
}

}  // namespace

namespace {

// The long options, in the order --help lists them. A value is given as the next argument or
// after '='; any unambiguous start of a name will do ("--full" for --fullscreen).
enum OptionId : int {
    kHelp = 'h',
    kVersion = 256,
    kHeadless,
    kWindowed,
    kFullscreen,
    kLang,
    kProfile,
    kSeed,
    kFrames,
    kVerbose,
    kQuiet,
    kAutoplay,
    kMatches,
    kFireMode,
    kJson,
    kJobs,
    kRecord,
    kReplay,
    kDrawOffscreen,
    kWorker,
    kRenderer,
};

const option kLongOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"headless", no_argument, nullptr, kHeadless},
    {"windowed", no_argument, nullptr, kWindowed},
    {"fullscreen", no_argument, nullptr, kFullscreen},
    {"lang", required_argument, nullptr, kLang},
    {"profile", required_argument, nullptr, kProfile},
    {"seed", required_argument, nullptr, kSeed},
    {"frames", required_argument, nullptr, kFrames},
    {"verbose", no_argument, nullptr, kVerbose},
    {"quiet", no_argument, nullptr, kQuiet},
    {"autoplay", no_argument, nullptr, kAutoplay},
    {"matches", required_argument, nullptr, kMatches},
    {"fire-mode", required_argument, nullptr, kFireMode},
    {"json", required_argument, nullptr, kJson},
    {"jobs", required_argument, nullptr, kJobs},
    {"record", required_argument, nullptr, kRecord},
    {"replay", required_argument, nullptr, kReplay},
    {"draw-offscreen", no_argument, nullptr, kDrawOffscreen},
    // Internal: how --jobs starts its worker processes; not in the usage or the man page.
    {"worker", no_argument, nullptr, kWorker},
    {"renderer", required_argument, nullptr, kRenderer},
    {nullptr, 0, nullptr, 0},
};

std::string longName(int id) {
    for (const option& o : kLongOptions)
        if (o.name && o.val == id)
            return std::string("--") + o.name;
    return "-" + std::string(1, static_cast<char>(id));
}

// Why getopt_long refused `arg`: it names no option, starts more than one, or gives a value
// to a flag.
std::string refusal(const std::string& arg) {
    if (arg.rfind("--", 0) != 0)
        return "unknown option '" + arg + "'";
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    std::vector<const option*> matches;
    for (const option& o : kLongOptions) {
        if (!o.name)
            continue;
        if (name == o.name) {
            matches.assign(1, &o);
            break;
        }
        if (std::string_view(o.name).substr(0, name.size()) == name)
            matches.push_back(&o);
    }
    if (matches.empty())
        return "unknown option '" + arg + "'";
    if (matches.size() > 1) {
        std::string names;
        for (const option* o : matches)
            names += std::string(names.empty() ? "" : ", ") + "--" + o->name;
        return "option '--" + name + "' is ambiguous: " + names;
    }
    if (eq != std::string::npos && matches.front()->has_arg == no_argument)
        return "option '--" + std::string(matches.front()->name) + "' takes no value";
    return "option '--" + std::string(matches.front()->name) + "' needs a value";
}

std::string knownLanguages() {
    std::string list;
    for (const auto& [code, name] : kLanguages)
        list += std::string(list.empty() ? "" : ", ") + code + " (" + name + ")";
    return list;
}

// "zh", "zh_CN", "en-GB.UTF-8": the language is what comes before a region or a code set.
bool isKnownLanguage(const std::string& code) {
    const std::string language = code.substr(0, code.find_first_of("_-."));
    for (const auto& known : kLanguages)
        if (language == known.first)
            return true;
    return false;
}

// One option's value into the options; the reason when it is not one.
std::string takeValue(int id, const std::string& value, LaunchOptions& o) {
    const std::string name = longName(id);
    switch (id) {
        case kLang:
            if (value.empty())
                return "option '--lang' needs a language code";
            if (!isKnownLanguage(value))
                return "option '--lang' does not know '" + value + "'; the languages are " +
                       knownLanguages();
            o.language = value;
            return "";
        case kProfile:
            if (value.empty())
                return "option '--profile' needs a folder";
            o.profileDir = value;
            return "";
        case kSeed: {
            long seed = 0;
            if (!parseInteger(value, seed))
                return "option '--seed' needs a whole number, not '" + value + "'";
            o.seed = seed;
            return "";
        }
        case kFrames: {
            long long frames = 0;
            if (!parseInteger(value, frames) || frames < 0)
                return "option '--frames' needs a count of 0 or more, not '" + value + "'";
            o.frames = frames;
            return "";
        }
        case kMatches:
        case kJobs: {
            int count = 0;
            if (!parseInteger(value, count) || count < 1)
                return "option '" + name + "' needs a count of 1 or more, not '" + value + "'";
            (id == kMatches ? o.matches : o.jobs) = count;
            return "";
        }
        case kRenderer:
            if (value != "sdl" && value != "gles")
                return "option '--renderer' needs sdl or gles, not '" + value + "'";
            o.renderer = value;
            return "";
        case kFireMode: {
            int mode = 0;
            if (!parseInteger(value, mode) || (mode != 1 && mode != 2))
                return "option '--fire-mode' needs 1 or 2, not '" + value + "'";
            o.fireMode = mode;
            return "";
        }
        default:
            if (value.empty())
                return "option '" + name + "' needs a file";
            (id == kJson ? o.json : id == kRecord ? o.record : o.replay) = value;
            return "";
    }
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine result;
    LaunchOptions& o = result.options;
    // getopt_long wants a C argument vector it may reorder; it gets a copy.
    std::vector<std::string> storage;
    storage.reserve(args.size() + 1);
    storage.emplace_back("vantorel");
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : storage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(storage.size());

    // '+': options end at the first plain argument; ':': a missing value is told apart.
    optind = 0;  // starts getopt over, forgetting any earlier line
    opterr = 0;
    for (;;) {
        const int id = getopt_long(argc, argv.data(), "+:h", kLongOptions, nullptr);
        if (id == -1)
            break;
        if (id == ':') {
            result.error = "option '" + longName(optopt) + "' needs a value";
            return result;
        }
        if (id == '?') {
            const std::string& arg = storage[static_cast<std::size_t>(std::min(optind, argc) - 1)];
            result.error = refusal(arg);
            return result;
        }
        switch (id) {
            case kHelp:
                o.help = true;
                break;
            case kVersion:
                o.version = true;
                break;
            case kHeadless:
                o.headless = true;
                break;
            case kWindowed:
            case kFullscreen:
                if (o.fullscreen && *o.fullscreen != (id == kFullscreen)) {
                    result.error = "--windowed and --fullscreen cannot be used together";
                    return result;
                }
                o.fullscreen = id == kFullscreen;
                break;
            case kVerbose:
                o.verbose = true;
                break;
            case kQuiet:
                o.quiet = true;
                break;
            case kAutoplay:
                o.autoplay = true;
                break;
            case kDrawOffscreen:
                o.drawOffscreen = true;
                break;
            case kWorker:
                o.worker = true;
                break;
            default:
                result.error = takeValue(id, optarg ? optarg : "", o);
                if (!result.error.empty())
                    return result;
                break;
        }
    }
    if (optind < argc) {
        result.error = "unexpected argument '" + storage[static_cast<std::size_t>(optind)] + "'";
        return result;
    }
    result.error = conflicts(o);
    return result;
}

std::string usageText(const std::string& programName) {
    return "Usage: " + programName +
           " [options]\n"
           "Plays Vantorel in a window, or without one when there is no display.\n"
           "\n"
           "  --help          show this text and exit\n"
           "  --version       show the version and exit\n"
           "  --windowed      open in a window (the default)\n"
           "  --fullscreen    open fullscreen (F11 or Alt+Enter switches while playing)\n"
           "  --headless      run without a window even when there is a display\n"
           "  --renderer NAME draw the window with sdl (SDL's renderer, the default) or gles\n"
           "                  (OpenGL ES 2, as on a phone)\n"
           "  --lang CODE     play in this language (\"zh\" for Chinese, else English)\n"
           "  --profile DIR   keep the player's profile (and screenshots) in DIR\n"
           "  --seed N        seed the random source with N instead of the time\n"
           "  --frames N      run N frames, then exit\n"
           "  --verbose       also show the debug lines of the log, and SDL's and ALSA's own\n"
           "                  (VANTOREL_LOG=debug does the same)\n"
           "  --quiet         show only errors\n"
           "\n"
           "Whole matches:\n"
           "  --autoplay        a bot plays the player's side (headless, or in the window)\n"
           "  --matches K       play K matches back to back (default 1)\n"
           "  --fire-mode 1|2   the matches' fire mode (default: they take turns)\n"
           "  --json FILE       also write each match's line as JSON to FILE\n"
           "  --jobs J          play the matches in J processes (headless)\n"
           "  --record FILE     record the run: its start, every input and the state hashes\n"
           "  --replay FILE     play a recording back; headless it checks every state hash,\n"
           "                    in a window it shows the match (Space pauses, Right steps a\n"
           "                    frame, + and - change the speed)\n"
           "  --draw-offscreen  with --replay headless: draw every frame in software too\n"
           "Autoplay keeps its profile in a temporary folder unless --profile is given.\n"
           "\n"
           "\n"
           "Keys: in a match WASD or the arrows move, Space or J shoots, 1 and 2 use the heart\n"
           "and the shield, 1 2 3 pick a prop while the choice is shown, 4 asks for a fresh\n"
           "choice, Escape pauses.\n"
           "In the menus and dialogs: the arrows move the focus, Enter or Space presses it,\n"
           "Escape closes the panel on top (on the main menu it offers to quit).\n"
           "A controller: left stick moves, A or the right trigger shoots, LB and RB use the\n"
           "items, Y asks for fresh props, the d-pad and X pick one; the d-pad and A work the\n"
           "menus, B and Start are Escape.\n"
           "Anywhere: Ctrl+Q quits, F11 or Alt+Enter toggles fullscreen, F3 shows the frame\n"
           "rate, F12 saves a screenshot into the profile folder.\n"
           "\n"
           "Environment: VANTOREL_CONTENT_DIR (the game's content; else beside the program,\n"
           "else ../share/vantorel from it), VANTOREL_PROFILE_DIR (the profile), VANTOREL_LANG\n"
           "or LANG (the language when --lang is not given), VANTOREL_LOG=debug.\n";
}

std::optional<int> answerWithoutGame(const ParsedCommandLine& parsed, std::ostream& out,
                                     std::ostream& err) {
    if (!parsed.error.empty()) {
        err << "vantorel: " << parsed.error << "\nTry 'vantorel --help'.\n";
        return 2;
    }
    if (parsed.options.help) {
        out << usageText("vantorel");
        return 0;
    }
    if (parsed.options.version) {
        out << "vantorel " << kProgramVersion << '\n';
        return 0;
    }
    return std::nullopt;
}

}  // namespace vantorel
