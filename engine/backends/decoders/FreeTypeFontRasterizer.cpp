#include "engine/backends/decoders/FreeTypeFontRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/text/FontFiles.h"
#include "engine/text/Utf8.h"

namespace eng {

namespace {

// 26.6 fixed point, as FreeType counts.
int floor26(long v) {
    return static_cast<int>((v & -64) / 64);
}
int ceil26(long v) {
    return static_cast<int>(((v + 63) & -64) / 64);
}

std::vector<std::uint32_t> codePoints(const std::string& text) {
    std::vector<std::uint32_t> out;
    for (std::size_t at = 0; at < text.size();)
        out.push_back(readCodePoint(text, at));
    return out;
}

// One glyph placed on the line: its coverage bitmap and where its top left corner goes.
struct PlacedGlyph {
    int x = 0;
    int y = 0;
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;
};

// What measuring needs of a rendered glyph: where its bitmap sits and how far the pen moves.
struct GlyphBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    long advance = 0;
};

struct Line {
    int minX = 0;
    int width = 0;
    int height = 0;
    std::vector<PlacedGlyph> glyphs;
};

}  // namespace

struct FreeTypeFontRasterizer::Fonts {
    ~Fonts() {
        for (auto& [key, face] : faces)
            if (face)
                FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    bool ready() {
        if (!started) {
            started = true;
            if (FT_Init_FreeType(&library) != 0) {
                library = nullptr;
                reportContentError("FreeType", "could not start");
            }
        }
        return library != nullptr;
    }

    FT_Face openFace(const std::string& file, int size) {
        if (file.empty() || !ready())
            return nullptr;
        auto key = std::make_pair(file, size);
        if (auto it = faces.find(key); it != faces.end())
            return it->second;
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.c_str(), 0, &face) != 0 ||
            FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size) * 64, 0, 0) != 0) {
            if (face)
                FT_Done_Face(face);
            face = nullptr;
            reportContentError(file, "font could not be opened");
            if (file != files.sansFile())
                face = openFace(files.sansFile(), size);
        }
        return faces.emplace(std::move(key), face).first->second;
    }

    FT_Face faceFor(const std::string& text, const std::string& name, float points) {
        int size = std::max(1, static_cast<int>(std::lround(points)));
        FT_Face named = openFace(files.fileForName(name), size);
        if (auto cjkPoint = firstCjkCodePoint(text)) {
            if (!named || FT_Get_Char_Index(named, *cjkPoint) == 0) {
                if (FT_Face cjk = openFace(files.cjkFile(), size))
                    return cjk;
            }
        }
        return named;
    }

    FontFiles files;
    bool started = false;
    FT_Library library = nullptr;
    std::map<std::pair<std::string, int>, FT_Face> faces;
    // Boxes of the glyphs measured so far, by face (faces live as long as this) and glyph: a
    // label measured again, as scores and clocks are, renders no glyph it has measured before.
    std::map<std::pair<FT_Face, FT_UInt>, GlyphBox> glyphBoxes;
};

namespace {

// The line's box as SDL2_ttf gives it: from the pen's start (or the leftmost ink) to the pen's
// end (or the rightmost ink), and the font's height (or the ink below it).
bool layOut(FT_Face face, const std::string& text, bool keepCoverage, Line& line,
            std::map<std::pair<FT_Face, FT_UInt>, GlyphBox>& boxes) {
    const FT_Fixed scale = face->size->metrics.y_scale;
    const int ascent = ceil26(FT_MulFix(face->ascender, scale));
    const int fontHeight = ceil26(FT_MulFix(face->ascender - face->descender, scale));
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = fontHeight;
    long pen = 0;
    FT_UInt previous = 0;
    const bool kerning = FT_HAS_KERNING(face);
    for (std::uint32_t cp : codePoints(text)) {
        FT_UInt index = FT_Get_Char_Index(face, cp);
        if (kerning && previous && index) {
            FT_Vector delta;
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &delta) == 0)
                pen += delta.x;
        }
        previous = index;
        const auto known = keepCoverage ? boxes.end() : boxes.find({face, index});
        GlyphBox box;
        if (known != boxes.end()) {
            box = known->second;
        } else {
            if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0 ||
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
                return false;
            const FT_GlyphSlot slot = face->glyph;
            box = {slot->bitmap_left, slot->bitmap_top, static_cast<int>(slot->bitmap.width),
                   static_cast<int>(slot->bitmap.rows), slot->advance.x};
            boxes.emplace(std::make_pair(face, index), box);
        }
        PlacedGlyph glyph;
        glyph.x = floor26(pen) + box.left;
        glyph.y = ascent - box.top;
        glyph.width = box.width;
        glyph.rows = box.rows;
        pen += box.advance;
        minX = std::min(minX, glyph.x);
        maxX = std::max(maxX, glyph.x + glyph.width);
        minY = std::min(minY, glyph.y);
        maxY = std::max(maxY, glyph.y + glyph.rows);
        if (keepCoverage && glyph.width > 0 && glyph.rows > 0) {
            const FT_GlyphSlot slot = face->glyph;
            glyph.coverage.resize(static_cast<std::size_t>(glyph.width) *
                                  static_cast<std::size_t>(glyph.rows));
            for (int row = 0; row < glyph.rows; ++row) {
                const unsigned char* src =
                    slot->bitmap.buffer + static_cast<std::ptrdiff_t>(row) * slot->bitmap.pitch;
                std::copy(src, src + glyph.width,
                          glyph.coverage.begin() + static_cast<std::ptrdiff_t>(row) * glyph.width);
            }
        }
        line.glyphs.push_back(std::move(glyph));
    }
    // A line of spaces still takes the room its pen moved.
    maxX = std::max(maxX, floor26(pen));
    line.minX = minX;
    line.width = maxX - minX;
    line.height = maxY - minY;
    for (PlacedGlyph& glyph : line.glyphs)
        glyph.y -= minY;
    return true;
}

}  // namespace

FreeTypeFontRasterizer::FreeTypeFontRasterizer() : fonts_(std::make_unique<Fonts>()) {}

FreeTypeFontRasterizer::~FreeTypeFontRasterizer() = default;

Size FreeTypeFontRasterizer::measure(const std::string& text, const std::string& fontName,
                                     float fontSize) {
    FT_Face face = fonts_->faceFor(text, fontName, fontSize);
    if (!face)
        return {};
    Line line;
    if (!layOut(face, text, false, line, fonts_->glyphBoxes))
        return {};
    return {static_cast<float>(line.width), static_cast<float>(line.height)};
}

bool FreeTypeFontRasterizer::render(const std::string& text, const std::string& fontName,
                                    float fontSize, Color4B color, Image& out, std::string& error) {
    FT_Face face = fonts_->faceFor(text, fontName, fontSize);
    if (!face) {
        error = "no font to draw with";
        return false;
    }
    if (text.empty()) {
        error = "empty text";
        return false;
    }
    Line line;
    if (!layOut(face, text, true, line, fonts_->glyphBoxes) || line.width <= 0 ||
        line.height <= 0) {
        error = "text could not be laid out";
        return false;
    }
    out.width = line.width;
    out.height = line.height;
    out.pixels.assign(
        static_cast<std::size_t>(line.width) * static_cast<std::size_t>(line.height) * 4, 0);
    for (std::size_t i = 0; i < out.pixels.size(); i += 4) {
        out.pixels[i] = color.r;
        out.pixels[i + 1] = color.g;
        out.pixels[i + 2] = color.b;
    }
    // Overlapping glyphs keep the stronger coverage, as SDL2_ttf's blended text does.
    for (const PlacedGlyph& glyph : line.glyphs) {
        for (int row = 0; row < glyph.rows; ++row) {
            const int y = glyph.y + row;
            if (y < 0 || y >= line.height)
                continue;
            for (int col = 0; col < glyph.width; ++col) {
                const int x = glyph.x - line.minX + col;
                if (x < 0 || x >= line.width)
                    continue;
                const std::uint8_t a = glyph.coverage[static_cast<std::size_t>(row) *
                                                          static_cast<std::size_t>(glyph.width) +
                                                      static_cast<std::size_t>(col)];
                std::uint8_t& alpha =
                    out.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(line.width) +
                                static_cast<std::size_t>(x)) *
                                   4 +
                               3];
                alpha = std::max(alpha, a);
            }
        }
    }
    if (color.a != 255)
        for (std::size_t i = 3; i < out.pixels.size(); i += 4)
            out.pixels[i] = static_cast<std::uint8_t>(out.pixels[i] * color.a / 255);
    return true;
}

void installFreeTypeFontRasterizer() {
    setFontRasterizer(std::make_shared<FreeTypeFontRasterizer>());
}

}  // namespace eng
