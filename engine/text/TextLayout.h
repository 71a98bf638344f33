#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Size.h"
#include "engine/render/Image.h"

namespace eng {

class FontRasterizer;

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct TextLine {
    std::string text;
    Size size;
};

// A text broken into the lines it is drawn as, with their measured sizes. `size` is the widest
// line by the sum of the line heights; empty text has no lines and no size.
struct TextLayout {
    std::vector<TextLine> lines;
    Size size;
};

// Breaks at '\n' and, when wrapWidth > 0, at spaces so that lines fit that width. A word wider
// than the width on its own is broken between characters, which is also how text without
// spaces (Chinese) wraps.
TextLayout layOutText(const std::string& text, const std::string& fontName, float fontSize,
                      float wrapWidth, FontRasterizer& rasterizer);

// Renders the lines into one image of the layout's size, each line aligned inside it. A line
// that fails to render is reported naming the font and left blank. False when there is no
// pixel to draw.
bool renderTextLayout(const TextLayout& layout, TextHAlign align, const std::string& fontName,
                      float fontSize, Color4B color, FontRasterizer& rasterizer, Image& out);

}  // namespace eng
