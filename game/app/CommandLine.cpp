/*
 * Turns the command line into launch options and runs the program without a window. runProgram()
 * parses first, lets answerWithoutGame() deal with errors, help and version, and then chooses
 * between a replay, bot matches and a plain run. Errors travel as text in ParsedCommandLine, where
 * an empty string means that the options can be used. The exit code is 2 for a bad command line, 1
 * when the game cannot launch or offscreen drawing is not available, and 130 when a counted run is
 * interrupted.
 */
#include "app/CommandLine.h"

#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

#include "app/GameApplication.h"
#include "app/HeadlessMatches.h"
#include "app/ParallelMatches.h"
#include "app/StartHook.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/platform/Device.h"
#include "engine/platform/SettingsStore.h"

namespace vantorel {

namespace {

// Accepts a text only if all of it is a number that fits Int: "12x", " 12", "+12" and an empty
// text all fail. After a failure value may still have been changed, as "12x" stores 12 first, so
// callers use it only on success.
template <class Int>
bool parseInteger(const std::string& text, Int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Options that only mean something together, and ones that cannot go together.
std::string conflicts(const LaunchOptions& o) {
    // Returns the first conflict found, or an empty text, which goes straight into
    // ParsedCommandLine::error.
    if (o.autoplay && o.replay)
        return "--autoplay and --replay cannot be used together";
    if (o.record && o.replay)
        return "--record and --replay cannot be used together";
    if (!o.autoplay) {
        // An option that has a meaning only for bot matches belongs in this list; otherwise it
        // would be accepted and silently ignored in a plain run. --seed is absent because a plain
        // run uses it too.
        for (const auto& [given, name] : {std::pair{o.matches.has_value(), "--matches"},
                                          {o.jobs.has_value(), "--jobs"},
                                          {o.json.has_value(), "--json"},
                                          {o.fireMode.has_value(), "--fire-mode"}})
            if (given)
                return std::string(name) + " needs --autoplay";
    }
    if (o.drawOffscreen && !o.replay)
        return "--draw-offscreen needs --replay";
    // --jobs 1 may be combined with --record, since it stays in this process.
    if (o.jobs && *o.jobs > 1 && o.record)
        return "--record needs one process: leave out --jobs";
    return "";
}

}  // namespace

// Stops at the first error and leaves the options half filled, so a caller must look at error
// before using them. When an option is repeated, the last value wins.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine result;
    LaunchOptions& o = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Splits at the first '=' only, so "--json=a=b.txt" names the file "a=b.txt". An empty
        // value, as in "--lang=", still counts as given and is turned down further on. Names
        // without two dashes are not split.
        if (const std::size_t eq = name.find('=');
            name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (name == "--help" || name == "-h" || name == "--version" || name == "--headless" ||
            name == "--windowed" || name == "--fullscreen" || name == "--autoplay" ||
            name == "--draw-offscreen" || name == "--worker") {
            if (value) {
                result.error = "option '" + name + "' takes no value";
                return result;
            }
            // Must cover the names in the test above: a flag added there but not here would end in
            // the last branch and show the help.
            if (name == "--version")
                o.version = true;
            else if (name == "--headless")
                o.headless = true;
            else if (name == "--autoplay")
                o.autoplay = true;
            else if (name == "--draw-offscreen")
                o.drawOffscreen = true;
            else if (name == "--worker")
                o.worker = true;
            else if (name == "--windowed" || name == "--fullscreen")
                o.fullscreen = name == "--fullscreen";
            else
                o.help = true;
            continue;
        }
        // The options that take a value. Each needs its own branch below as well, because the
        // final one treats whatever is left as --replay.
        static const char* const kValued[] = {"--lang",    "--profile",   "--seed", "--frames",
                                              "--matches", "--fire-mode", "--json", "--jobs",
                                              "--record",  "--replay"};
        if (std::find(std::begin(kValued), std::end(kValued), name) == std::end(kValued)) {
            result.error = "unknown option '" + args[i] + "'";
            return result;
        }
        // Without '=', the next argument is the value whatever it looks like. That lets "--seed
        // -5" work, and it also means that "--json --seed" writes to a file called "--seed".
        if (!value) {
            if (i + 1 >= args.size()) {
                result.error = "option '" + name + "' needs a value";
                return result;
            }
            // Moves the loop's own index, so the value is not read again as an option.
            value = args[++i];
        }
        if (name == "--lang") {
            if (value->empty()) {
                result.error = "option '--lang' needs a language code";
                return result;
            }
            o.language = *value;
        } else if (name == "--profile") {
            if (value->empty()) {
                result.error = "option '--profile' needs a folder";
                return result;
            }
            o.profileDir = *value;
        } else if (name == "--seed") {
            // Negative seeds are allowed, unlike the counts below.
            long seed = 0;
            if (!parseInteger(*value, seed)) {
                result.error = "option '--seed' needs a whole number, not '" + *value + "'";
                return result;
            }
            o.seed = seed;
        } else if (name == "--frames") {
            long long frames = 0;
            // 0 is a valid count: the game is launched and left again without a single frame.
            if (!parseInteger(*value, frames) || frames < 0) {
                result.error = "option '--frames' needs a count of 0 or more, not '" + *value + "'";
                return result;
            }
            o.frames = frames;
        } else if (name == "--matches" || name == "--jobs") {
            int count = 0;
            if (!parseInteger(*value, count) || count < 1) {
                result.error =
                    "option '" + name + "' needs a count of 1 or more, not '" + *value + "'";
                return result;
            }
            (name == "--matches" ? o.matches : o.jobs) = count;
        } else if (name == "--fire-mode") {
            int mode = 0;
            if (!parseInteger(*value, mode) || (mode != 1 && mode != 2)) {
                result.error = "option '--fire-mode' needs 1 or 2, not '" + *value + "'";
                return result;
            }
            o.fireMode = mode;
        } else {
            if (value->empty()) {
                result.error = "option '" + name + "' needs a file";
                return result;
            }
            (name == "--json" ? o.json : name == "--record" ? o.record : o.replay) = *value;
        }
    }
    // Checked only after the whole line has been read, so the order of the options does not
    // matter.
    result.error = conflicts(o);
    return result;
}

// Nothing ties this text to the lists in parseCommandLine(), so an option added there has to be
// described here by hand.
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
           "  --lang CODE     play in this language (\"zh\" for Chinese, else English)\n"
           "  --profile DIR   keep the player's profile (and screenshots) in DIR\n"
           "  --seed N        seed the random source with N instead of the time\n"
           "  --frames N      run N frames, then exit\n"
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
           "  --worker          (for --jobs) play the match numbers read from stdin\n"
           "Autoplay keeps its profile in a temporary folder unless --profile is given.\n"
           "\n"
           "Keys: WASD or arrows move, Space or J shoots, 1 and 2 use the items, Escape pauses,\n"
           "F3 shows the frame rate, F12 saves a screenshot. A game controller works too.\n";
}

// Gives the exit code when there is nothing to play, and no value when the game should start.
// Errors are tested first, so "--help --bogus" reports the unknown option and returns 2 instead of
// showing the help.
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

GameApplication* startGame(const LaunchOptions& options) {
    if (options.language)
        eng::setLanguageOverride(*options.language);
    // The settings store reads its folder from the environment when it is first used.
    if (options.profileDir)
        ::setenv("VANTOREL_PROFILE_DIR", options.profileDir->c_str(), 1);

    // The language and the profile folder have to be set before this call, which may already lead
    // to their use. The seed has to wait until after it, since it is set on the application, but
    // still comes before the caller launches the game.
    vantorel_main(nullptr);
    GameApplication* application = getStartedApplication();
    if (options.seed)
        application->setRandomSeed(*options.seed);
    return application;
}

// Cuts the file name off the settings path: "/a/b/settings.json" gives "/a/b".
std::string profileFolder() {
    return std::filesystem::path(eng::SettingsStore::defaultFilePath()).parent_path().string();
}

// stop may be null, and then nothing interrupts the run. attachRenderer may be empty, which only
// matters for --draw-offscreen.
int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::atomic<bool>* stop,
               const std::function<void(eng::HeadlessRunner&)>& attachRenderer) {
    const ParsedCommandLine parsed = parseCommandLine(args);
    if (const std::optional<int> answered = answerWithoutGame(parsed, out, err))
        return *answered;
    const LaunchOptions& options = parsed.options;
    if (options.replay) {
        // The parser cannot know whether the caller brought a renderer, so this is checked here.
        // Without --draw-offscreen an empty attacher is passed on even if there is one, and the
        // replay runs undrawn.
        if (options.drawOffscreen && !attachRenderer) {
            err << "vantorel: --draw-offscreen is not available here\n";
            return 1;
        }
        return runReplayHeadless(options, out, err, stop,
                                 options.drawOffscreen ? attachRenderer : RendererAttacher{});
    }
    if (options.autoplay) {
        // One job, or none given, is played in this process; only two or more are spread over
        // worker processes.
        if (options.jobs && *options.jobs > 1)
            return runParallelMatches(options, out, err, stop);
        return runAutoplayHeadless(options, out, err, stop);
    }
    GameApplication* application = startGame(options);

    eng::HeadlessRunner runner(*application);
    if (!runner.launch()) {
        err << "vantorel: the game did not launch\n";
        return 1;
    }
    // Asked between frames, so a frame that has begun is always finished.
    const auto interrupted = [stop] { return stop && stop->load(); };
    if (options.frames) {
        for (long long i = 0; i < *options.frames; ++i) {
            // 130 is the shell's usual code for a program ended by Ctrl+C (128 + 2). It tells a
            // run that was cut short from one that played all its frames, which returns 0.
            if (interrupted())
                return 130;
            runner.stepFrame();
        }
        return 0;
    }
    // Real time: one frame per frame interval, on a fixed schedule so that slow frames catch up.
    using Clock = std::chrono::steady_clock;
    // The frame time is a fraction of a second, while the clock counts whole ticks, so it is
    // rounded down once here and the same interval is used throughout.
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(runner.getFrameTime()));
    auto next = Clock::now();
    // Has no frame count, so the stop flag is the normal way out and the result is 0, not 130.
    while (!interrupted()) {
        runner.stepFrame();
        // Counted from the planned time, not from now. With an interval of 16 ms, a first frame
        // that takes 40 ms has missed the marks at 16 and 32, so the next two frames follow
        // without sleeping until the run is back on schedule.
        next += interval;
        std::this_thread::sleep_until(next);
    }
    return 0;
}

}  // namespace vantorel
