#include "engine/backends/sdl/SdlFontRasterizer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/content/ContentError.h"
#include "engine/platform/FileUtils.h"
#include "engine/text/Utf8.h"

extern char** environ;

namespace eng {

namespace {

constexpr const char* kSansPaths[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
};
constexpr const char* kCjkPaths[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
};

// The function-local static runs its start-up once, on the first call. A failure is remembered
// too: later calls return false without another attempt or report.
bool ttfReady() {
    // SDL2_ttf needs one global start; fonts are closed by their rasterizer, and the library
    // stays up for the life of the process.
    static const bool ready = [] {
        if (TTF_WasInit() || TTF_Init() == 0)
            return true;
        reportContentError("SDL2_ttf", std::string("could not start (") + TTF_GetError() + ")");
        return false;
    }();
    return ready;
}

std::string lowerCase(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes of a UTF-8 name can be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool isFontFileName(const std::string& name) {
    std::string lower = lowerCase(name);
    // The length test makes a bare ".ttf" a family name, not a file; "Title.TTF" counts as a file
    // because the case is folded first.
    for (const char* ext : {".ttf", ".ttc", ".otf"})
        if (lower.size() > 4 && lower.ends_with(ext))
            return true;
    return false;
}

// fontconfig's best file for a pattern. Run without a shell, since family names come from
// content.
std::string fcMatch(const std::string& pattern) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdout becomes the pipe's write end and stderr is discarded, so only the path
    // printed by fc-match comes back.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string format = "%{file}";
    char* argv[] = {const_cast<char*>("fc-match"), const_cast<char*>("-f"), format.data(),
                    const_cast<char*>(pattern.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns an error number instead of setting errno; nonzero
    // means there is no child to read from or wait for.
    int rc = posix_spawnp(&pid, "fc-match", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end before reading, or read() would never see end of file
    // and the loop would hang.
    close(pipeFds[1]);
    std::string out;
    if (rc == 0) {
        char buffer[512];
        ssize_t n = 0;
        // Drain the pipe before waiting: a child blocked on a full pipe would never exit. The
        // format has no newline, so the output is usable as a path as it stands.
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
            out.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            out.clear();
    }
    close(pipeFds[0]);
    // Only a path to an existing regular file counts as a match. The error_code overload makes a
    // failed check read as "no file" instead of throwing.
    std::error_code ec;
    if (out.empty() || !std::filesystem::is_regular_file(out, ec))
        return {};
    return out;
}

std::string firstExisting(std::initializer_list<const char*> paths) {
    std::error_code ec;
    for (const char* path : paths)
        if (std::filesystem::is_regular_file(path, ec))
            return path;
    return {};
}

}  // namespace

// The caches behind the rasterizer. The functions return references into them, which stay valid as
// more entries are added, because neither map moves its elements on insertion and nothing is
// erased.
struct SdlFontRasterizer::Fonts {
    ~Fonts() {
        // A fallback entry shares the font of the entry it fell back on.
        for (auto& [key, entry] : open)
            if (entry.font && entry.file == key.first)
                TTF_CloseFont(entry.font);
    }

    // Liberation Sans, else whatever sans-serif font fontconfig offers.
    const std::string& sansFile() {
        // An unset optional means not searched yet; an empty string means searched and nothing
        // found. This keeps the search and its report to one time.
        if (!sans) {
            sans = firstExisting({kSansPaths[0], kSansPaths[1]});
            if (sans->empty())
                sans = fcMatch("Liberation Sans");
            if (sans->empty())
                sans = fcMatch("sans-serif");
            if (sans->empty())
                reportContentError("Liberation Sans", "no font found on this system");
        }
        return *sans;
    }

    const std::string& cjkFile() {
        if (!cjk) {
            cjk = firstExisting({kCjkPaths[0]});
            if (cjk->empty())
                cjk = fcMatch("WenQuanYi Micro Hei");
            if (cjk->empty())
                cjk = fcMatch(":lang=zh-cn");
            if (cjk->empty())
                reportContentError("WenQuanYi Micro Hei",
                                   "no CJK font found; CJK text may not show");
        }
        return *cjk;
    }

    // Settles a name to a file in three ways: a font file name goes through FileUtils, an empty
    // name or "arial" in any case means the default sans font, and anything else is a fontconfig
    // family. The result can be empty when even the default is missing.
    const std::string& fileForName(const std::string& name) {
        if (auto it = byName.find(name); it != byName.end())
            return it->second;
        std::string file;
        if (isFontFileName(name)) {
            file = FileUtils::getInstance().fullPathForFilename(name);
            if (file.empty()) {
                file = sansFile();
                reportContentError(name, "font not found; drawing with " +
                                             (file.empty() ? std::string("no font") : file));
            }
        } else if (name.empty() || lowerCase(name) == "arial") {
            file = sansFile();
        } else {
            // fc-match normally offers its nearest font for an unknown family, so the error branch
            // is mainly for when the tool cannot run or gives no usable file.
            file = fcMatch(name);
            if (file.empty()) {
                file = sansFile();
                reportContentError(name, "font not found; drawing with " +
                                             (file.empty() ? std::string("no font") : file));
            }
        }
        return byName.emplace(name, std::move(file)).first->second;
    }

    struct OpenFont {
        TTF_Font* font = nullptr;  // null: neither the file nor the fallback opened
        std::string file;          // the file actually drawn from
    };

    // Returns the font for a file at one size, opening it on first use. SDL2_ttf fonts are opened
    // at a fixed size, so each size has its own entry.
    const OpenFont& openFont(const std::string& file, int size) {
        static const OpenFont none;
        if (file.empty() || !ttfReady())
            return none;
        auto key = std::make_pair(file, size);
        if (auto it = open.find(key); it != open.end())
            return it->second;
        OpenFont result{TTF_OpenFont(file.c_str(), size), file};
        if (!result.font) {
            reportContentError(file,
                               std::string("font could not be opened (") + TTF_GetError() + ")");
            // Fall back on the default font, unless that is the one failing.
            if (file != sansFile())
                result = openFont(sansFile(), size);
        }
        return open.emplace(std::move(key), std::move(result)).first->second;
    }

    const OpenFont& fontFor(const std::string& text, const std::string& name, float points) {
        // Sizes are rounded to whole points and kept at 1 or more: 12.5 opens at 13, and 0.3 opens
        // at 1.
        int size = std::max(1, static_cast<int>(std::lround(points)));
        const OpenFont& named = openFont(fileForName(name), size);
        if (auto cjkPoint = firstCjkCodePoint(text)) {
            // Only the first CJK character is tested, and the whole text is drawn with a single
            // font. If the CJK font cannot be opened, the named one is kept despite the missing
            // glyph.
            if (!named.font || !TTF_GlyphIsProvided32(named.font, *cjkPoint)) {
                const OpenFont& cjkFont = openFont(cjkFile(), size);
                if (cjkFont.font)
                    return cjkFont;
            }
        }
        return named;
    }

    std::optional<std::string> sans;
    std::optional<std::string> cjk;
    std::unordered_map<std::string, std::string> byName;
    std::map<std::pair<std::string, int>, OpenFont> open;
};

SdlFontRasterizer::SdlFontRasterizer() : fonts_(std::make_unique<Fonts>()) {}

SdlFontRasterizer::~SdlFontRasterizer() = default;

std::string SdlFontRasterizer::fontFileFor(const std::string& text, const std::string& fontName) {
    // Picking a file means opening the font, since a failed open or a missing glyph changes the
    // answer. The 12 point font opened here stays cached.
    const Fonts::OpenFont& font = fonts_->fontFor(text, fontName, 12);
    return font.font ? font.file : std::string();
}

Size SdlFontRasterizer::measure(const std::string& text, const std::string& fontName,
                                float fontSize) {
    TTF_Font* font = fonts_->fontFor(text, fontName, fontSize).font;
    if (!font)
        return {};
    // Empty text still has the height of a line, so an empty label keeps its vertical space.
    if (text.empty())
        return {0, static_cast<float>(TTF_FontHeight(font))};
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0)
        return {};
    return {static_cast<float>(w), static_cast<float>(h)};
}

bool SdlFontRasterizer::render(const std::string& text, const std::string& fontName, float fontSize,
                               Color4B color, Image& out, std::string& error) {
    TTF_Font* font = fonts_->fontFor(text, fontName, fontSize).font;
    if (!font) {
        error = "no font to draw with";
        return false;
    }
    if (text.empty()) {
        error = "empty text";
        return false;
    }
    // Opaque colour here; the alpha is applied below, the same way for every SDL2_ttf version.
    SDL_Surface* drawn =
        TTF_RenderUTF8_Blended(font, text.c_str(), {color.r, color.g, color.b, 255});
    if (!drawn) {
        error = TTF_GetError();
        return false;
    }
    // RGBA32 fixes the byte order as R, G, B, A on any machine, which the alpha loop below relies
    // on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    out.pixels.resize(rowBytes * static_cast<std::size_t>(rgba->h));
    SDL_LockSurface(rgba);
    // Rows are copied one by one because a surface's pitch may exceed width times 4, while the
    // image is packed without padding.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * rowBytes,
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
                    rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    // Scales the glyph's coverage by the colour's alpha: coverage 200 with alpha 128 gives 200 *
    // 128 / 255 = 100. The colour bytes stay as they are, so the result is not premultiplied.
    if (color.a != 255)
        for (std::size_t i = 3; i < out.pixels.size(); i += 4)
            out.pixels[i] = static_cast<std::uint8_t>(out.pixels[i] * color.a / 255);
    return true;
}

// Installing opens nothing: SDL2_ttf starts and fonts are searched for when text is first measured
// or drawn.
void installSdlFontRasterizer() {
    setFontRasterizer(std::make_shared<SdlFontRasterizer>());
}

}  // namespace eng
