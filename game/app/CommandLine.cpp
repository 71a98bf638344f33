#include "app/CommandLine.h"

#include <stdlib.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/GameApplication.h"
#include "app/StartHook.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/platform/Device.h"
#include "engine/platform/SettingsStore.h"

namespace vantorel {

namespace {

template <class Int>
bool parseInteger(const std::string& text, Int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine result;
    LaunchOptions& o = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        if (const std::size_t eq = name.find('=');
            name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (name == "--help" || name == "-h" || name == "--version" || name == "--headless" ||
            name == "--windowed" || name == "--fullscreen") {
            if (value) {
                result.error = "option '" + name + "' takes no value";
                return result;
            }
            if (name == "--version")
                o.version = true;
            else if (name == "--headless")
                o.headless = true;
            else if (name == "--windowed" || name == "--fullscreen")
                o.fullscreen = name == "--fullscreen";
            else
                o.help = true;
            continue;
        }
        if (name != "--lang" && name != "--profile" && name != "--seed" && name != "--frames") {
            result.error = "unknown option '" + args[i] + "'";
            return result;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                result.error = "option '" + name + "' needs a value";
                return result;
            }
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
            long seed = 0;
            if (!parseInteger(*value, seed)) {
                result.error = "option '--seed' needs a whole number, not '" + *value + "'";
                return result;
            }
            o.seed = seed;
        } else {
            long long frames = 0;
            if (!parseInteger(*value, frames) || frames < 0) {
                result.error = "option '--frames' needs a count of 0 or more, not '" + *value + "'";
                return result;
            }
            o.frames = frames;
        }
    }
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
           "  --lang CODE     play in this language (\"zh\" for Chinese, else English)\n"
           "  --profile DIR   keep the player's profile (and screenshots) in DIR\n"
           "  --seed N        seed the random source with N instead of the time\n"
           "  --frames N      run N frames, then exit\n"
           "\n"
           "Keys: WASD or arrows move, Space or J shoots, 1 and 2 use the items, Escape pauses,\n"
           "F3 shows the frame rate, F12 saves a screenshot. A game controller works too.\n";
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

GameApplication* startGame(const LaunchOptions& options) {
    if (options.language)
        eng::setLanguageOverride(*options.language);
    // The settings store reads its folder from the environment when it is first used.
    if (options.profileDir)
        ::setenv("VANTOREL_PROFILE_DIR", options.profileDir->c_str(), 1);

    vantorel_main(nullptr);
    GameApplication* application = getStartedApplication();
    if (options.seed)
        application->setRandomSeed(*options.seed);
    return application;
}

std::string profileFolder() {
    return std::filesystem::path(eng::SettingsStore::defaultFilePath()).parent_path().string();
}

int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::atomic<bool>* stop) {
    const ParsedCommandLine parsed = parseCommandLine(args);
    if (const std::optional<int> answered = answerWithoutGame(parsed, out, err))
        return *answered;
    const LaunchOptions& options = parsed.options;
    GameApplication* application = startGame(options);

    eng::HeadlessRunner runner(*application);
    if (!runner.launch()) {
        err << "vantorel: the game did not launch\n";
        return 1;
    }
    if (options.frames) {
        for (long long i = 0; i < *options.frames; ++i)
            runner.stepFrame();
        return 0;
    }
    // Real time: one frame per frame interval, on a fixed schedule so that slow frames catch up.
    using Clock = std::chrono::steady_clock;
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(runner.getFrameTime()));
    auto next = Clock::now();
    while (!(stop && stop->load())) {
        runner.stepFrame();
        next += interval;
        std::this_thread::sleep_until(next);
    }
    return 0;
}

}  // namespace vantorel
