#include "UiText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/text/FontRasterizer.h"
#include "engine/text/Utf8.h"

namespace gen::ui {

namespace {

// Latin text uses the bold cut of Liberation Sans (fontconfig resolves the name; without it the
// rasterizer falls back on the regular cut). Chinese text gets WenQuanYi Micro Hei through the
// rasterizer's CJK fallback; that font has no bold cut, so its face is thickened here instead.
constexpr const char* kLatinFont = "Liberation Sans:bold";

eng::FontRasterizer& rasterizer() {
    if (!eng::getFontRasterizer())
        eng::installSdlFontRasterizer();
    return *eng::getFontRasterizer();
}

// A single-channel coverage map.
struct Mask {
    int width = 0, height = 0;
    std::vector<float> a;
    float at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0.0f;
        return a[static_cast<std::size_t>(y * width + x)];
    }
};

Mask render(const std::string& text, float size) {
    eng::Image image;
    std::string error;
    if (!rasterizer().render(text, kLatinFont, size, {255, 255, 255, 255}, image, error)) {
        // A picture without its words is worse than no picture: stop the build.
        std::fprintf(stderr, "content generator: cannot draw text \"%s\": %s\n", text.c_str(),
                     error.c_str());
        std::exit(1);
    }
    Mask m{image.width, image.height, {}};
    m.a.resize(static_cast<std::size_t>(m.width * m.height));
    for (std::size_t i = 0; i < m.a.size(); ++i)
        m.a[i] = static_cast<float>(image.pixels[i * 4 + 3]) / 255.0f;
    return m;
}

struct Ink {
    int left = 0, top = 0, right = 0, bottom = 0;  // inclusive; right < left when empty
};

Ink inkOf(const Mask& m) {
    Ink ink{m.width, m.height, -1, -1};
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.at(x, y) > 0.02f) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

// The rows that the letters' middle is measured on, for one font and size: a capital for Latin
// text, a full square glyph for Chinese. The text's own ink would jump with descenders.
std::pair<float, float> referenceRows(bool cjk, float size) {
    static std::map<std::pair<bool, int>, std::pair<float, float>> cache;
    auto key = std::make_pair(cjk, static_cast<int>(std::lround(size)));
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    Ink ink = inkOf(render(cjk ? "中" : "H", size));
    auto rows = std::make_pair(static_cast<float>(ink.top), static_cast<float>(ink.bottom + 1));
    cache.emplace(key, rows);
    return rows;
}

// The mask grown by `radius` pixels with a soft edge: the outline and the faux-bold face.
Mask dilate(const Mask& m, float radius, int pad) {
    Mask out{m.width + 2 * pad, m.height + 2 * pad, {}};
    out.a.assign(static_cast<std::size_t>(out.width * out.height), 0.0f);
    int reach = static_cast<int>(std::ceil(radius + 1.0f));
    struct Tap {
        int dx, dy;
        float weight;
    };
    std::vector<Tap> taps;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            float w = std::clamp(radius + 1.0f - d, 0.0f, 1.0f);
            if (w > 0.0f)
                taps.push_back({dx, dy, w});
        }
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            float best = 0.0f;
            for (const Tap& t : taps) {
                float v = m.at(x - pad - t.dx, y - pad - t.dy) * t.weight;
                if (v > best) {
                    best = v;
                    if (best >= 1.0f)
                        break;
                }
            }
            out.a[static_cast<std::size_t>(y * out.width + x)] = best;
        }
    return out;
}

// Blends a mask in one colour, or a vertical gradient between rows y0 and y1 (mask rows).
void blitMask(Canvas& canvas, const Mask& m, int ox, int oy, Rgba top, Rgba bottom, float y0,
              float y1) {
    eng::Image image;
    image.width = m.width;
    image.height = m.height;
    image.pixels.resize(static_cast<std::size_t>(m.width * m.height * 4));
    auto toByte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (int y = 0; y < m.height; ++y) {
        float t = y1 > y0 ? std::clamp((static_cast<float>(y) + 0.5f - y0) / (y1 - y0), 0.0f, 1.0f)
                          : 0.0f;
        Rgba c = mix(top, bottom, t);
        for (int x = 0; x < m.width; ++x) {
            std::size_t i = static_cast<std::size_t>(y * m.width + x);
            image.pixels[i * 4 + 0] = toByte(c.r);
            image.pixels[i * 4 + 1] = toByte(c.g);
            image.pixels[i * 4 + 2] = toByte(c.b);
            image.pixels[i * 4 + 3] = toByte(c.a * m.a[i]);
        }
    }
    canvas.blit(image, ox, oy);
}

float lineWidth(const std::string& text, float size) {
    return rasterizer().measure(text, kLatinFont, size).width;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

void drawAtSize(Canvas& canvas, const std::string& text, Point anchor, float size,
                const TextStyle& style) {
    if (text.empty())
        return;
    // The rasterizer's own test for when it draws with the CJK font.
    bool cjk = eng::firstCjkCodePoint(text).has_value();
    Mask glyphs = render(text, size);
    // Thin strokes of the Chinese face get a little weight so both languages look alike.
    float bold = cjk ? std::max(0.4f, size / 34.0f) : 0.0f;
    int pad = static_cast<int>(std::ceil(style.outlineWidth + bold)) + 2;
    Mask face = dilate(glyphs, bold, pad);
    Mask outline = dilate(glyphs, bold + style.outlineWidth, pad);
    Ink ink = inkOf(glyphs);
    if (ink.right < ink.left)
        return;
    auto [refTop, refBottom] = referenceRows(cjk, size);
    float inkLeft = static_cast<float>(ink.left + pad);
    float inkWidth = static_cast<float>(ink.right - ink.left + 1);
    float x = anchor.x - inkLeft;
    if (style.align == Align::Centre)
        x -= inkWidth * 0.5f;
    else if (style.align == Align::Right)
        x -= inkWidth;
    float midRow = static_cast<float>(pad) + (refTop + refBottom) * 0.5f;
    int ox = static_cast<int>(std::lround(x));
    int oy = static_cast<int>(std::lround(anchor.y - midRow));
    if (style.shadowAlpha > 0.0f) {
        Rgba shade{0, 0, 0, style.shadowAlpha};
        blitMask(canvas, outline, ox, oy + static_cast<int>(std::lround(style.shadowDy)), shade,
                 shade, 0, 0);
    }
    if (style.outlineWidth > 0.0f)
        blitMask(canvas, outline, ox, oy, style.outline, style.outline, 0, 0);
    blitMask(canvas, face, ox, oy, style.top, style.bottom, static_cast<float>(pad) + refTop,
             static_cast<float>(pad) + refBottom);
}

}  // namespace

std::string langFolder(Lang lang) {
    return lang == Lang::En ? "img_en/" : "img_zh/";
}

TextStyle withSize(TextStyle style, float size) {
    style.size = size;
    return style;
}

float fittingSize(const std::string& text, float maxWidth, const TextStyle& style) {
    float size = style.size;
    float room = maxWidth - 2.0f * style.outlineWidth;
    for (const std::string& line : splitLines(text))
        while (size > 8.0f && lineWidth(line, size) > room)
            size -= 1.0f;
    return size;
}

float drawText(Canvas& canvas, const std::string& text, Point anchor, float maxWidth,
               const TextStyle& style) {
    float size = fittingSize(text, maxWidth, style);
    drawAtSize(canvas, text, anchor, size, style);
    return size;
}

float drawLines(Canvas& canvas, const std::string& text, Point anchor, float maxWidth,
                const TextStyle& style, float spacing) {
    float size = fittingSize(text, maxWidth, style);
    std::vector<std::string> lines = splitLines(text);
    float step = size * spacing;
    float y = anchor.y - step * static_cast<float>(lines.size() - 1) * 0.5f;
    for (const std::string& line : lines) {
        drawAtSize(canvas, line, {anchor.x, y}, size, style);
        y += step;
    }
    return size;
}

}  // namespace gen::ui
