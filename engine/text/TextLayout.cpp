#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/content/ContentError.h"
#include "engine/text/FontRasterizer.h"
#include "engine/text/Utf8.h"

namespace eng {

namespace {

class LineBreaker {
  public:
    LineBreaker(const std::string& fontName, float fontSize, float wrapWidth,
                FontRasterizer& rasterizer, std::vector<TextLine>& out)
        : fontName_(fontName),
          fontSize_(fontSize),
          wrapWidth_(wrapWidth),
          rasterizer_(rasterizer),
          out_(out) {}

    void addParagraph(const std::string& paragraph) {
        if (wrapWidth_ <= 0) {
            push(paragraph);
            return;
        }
        std::string line;
        bool lineHasWords = false;
        std::size_t start = 0;
        while (true) {
            std::size_t end = paragraph.find(' ', start);
            std::string word = paragraph.substr(start, end - start);
            if (lineHasWords) {
                std::string candidate = line + ' ' + word;
                if (fits(candidate)) {
                    line = std::move(candidate);
                    word.clear();
                } else {
                    // The space at a break is dropped, so the next line starts with the word.
                    push(line);
                    lineHasWords = false;
                }
            }
            if (!lineHasWords) {
                while (!fits(word) && nextCodePointStart(word, 0) < word.size()) {
                    std::size_t cut = longestFittingPrefix(word);
                    push(word.substr(0, cut));
                    word.erase(0, cut);
                }
                line = std::move(word);
                lineHasWords = true;
            }
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        push(line);
    }

  private:
    // Measures the whole string rather than adding up word widths, so spacing between glyphs is
    // counted.
    bool fits(const std::string& text) {
        return rasterizer_.measure(text, fontName_, fontSize_).width <= wrapWidth_;
    }

    // At least one code point, so every line makes progress however narrow the width.
    std::size_t longestFittingPrefix(const std::string& word) {
        std::size_t cut = nextCodePointStart(word, 0);
        while (cut < word.size()) {
            std::size_t next = nextCodePointStart(word, cut);
            if (!fits(word.substr(0, next)))
                break;
            cut = next;
        }
        return cut;
    }

    void push(const std::string& text) {
        out_.push_back({text, rasterizer_.measure(text, fontName_, fontSize_)});
    }

    const std::string& fontName_;
    float fontSize_;
    float wrapWidth_;
    FontRasterizer& rasterizer_;
    std::vector<TextLine>& out_;
};

// Rounds up so that a fractional last pixel has room: 10.2 becomes 11.
int pixels(float points) {
    return static_cast<int>(std::ceil(points));
}

// Copies RGBA rows, overwriting rather than blending, and clips to the output, as rounding can
// push a line past the edge. With left at -3, x0 is 0 and copying starts at the line's column 3.
void blit(const Image& line, int left, int top, Image& out) {
    int x0 = std::max(0, left);
    int x1 = std::min(out.width, left + line.width);
    if (x1 <= x0)
        return;
    for (int y = std::max(0, top); y < std::min(out.height, top + line.height); ++y) {
        const std::uint8_t* from =
            line.pixels.data() + (static_cast<std::size_t>(y - top) * line.width + (x0 - left)) * 4;
        std::uint8_t* to = out.pixels.data() + (static_cast<std::size_t>(y) * out.width + x0) * 4;
        std::memcpy(to, from, static_cast<std::size_t>(x1 - x0) * 4);
    }
}

}  // namespace

TextLayout layOutText(const std::string& text, const std::string& fontName, float fontSize,
                      float wrapWidth, FontRasterizer& rasterizer) {
    TextLayout layout;
    if (text.empty())
        return layout;
    LineBreaker breaker(fontName, fontSize, wrapWidth, rasterizer, layout.lines);
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        // Text ending in a newline gives one more, empty paragraph: "a\n" becomes two lines.
        breaker.addParagraph(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    for (const TextLine& line : layout.lines) {
        layout.size.width = std::max(layout.size.width, line.size.width);
        layout.size.height += line.size.height;
    }
    return layout;
}

bool renderTextLayout(const TextLayout& layout, TextHAlign align, const std::string& fontName,
                      float fontSize, Color4B color, FontRasterizer& rasterizer, Image& out) {
    out = Image{};
    int width = pixels(layout.size.width);
    int height = pixels(layout.size.height);
    if (width <= 0 || height <= 0)
        return false;
    out.width = width;
    out.height = height;
    // Four bytes per pixel, all zero, so whatever no line covers stays transparent.
    out.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    float top = 0;
    bool drewAny = false;
    for (const TextLine& line : layout.lines) {
        if (!line.text.empty()) {
            Image lineImage;
            std::string error;
            if (rasterizer.render(line.text, fontName, fontSize, color, lineImage, error)) {
                float slack = layout.size.width - line.size.width;
                float left = align == TextHAlign::Left    ? 0
                             : align == TextHAlign::Right ? slack
                                                          : slack * 0.5f;
                // Only the position is rounded, not the running sum, so errors do not pile up:
                // heights of 12.4 put three lines at 0, 12 and 25.
                blit(lineImage, static_cast<int>(std::round(left)),
                     static_cast<int>(std::round(top)), out);
                drewAny = true;
            } else {
                reportContentError(fontName, "text could not be drawn (" + error + ")");
            }
        }
        // Advances for blank and failed lines too, so the lines below keep their places.
        top += line.size.height;
    }
    // With nothing but blank or failed lines the caller gets an empty image, not a transparent
    // one.
    if (!drewAny)
        out = Image{};
    return drewAny;
}

}  // namespace eng
