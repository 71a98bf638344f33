#pragma once

#include <string>

#include "Canvas.h"

namespace gen::ui {

// The two languages the game ships; each text picture is drawn once for each, at the same size.
enum class Lang { En, Zh };

// "img_en/" or "img_zh/": the folders the game searches last, by device language.
std::string langFolder(Lang lang);

// One piece of text in both languages.
struct Words {
    const char* en;
    const char* zh;
    const char* in(Lang lang) const { return lang == Lang::En ? en : zh; }
};

enum class Align { Left, Centre, Right };

// How a line is drawn: a filled face (a vertical gradient from top to bottom of the letters),
// a dark outline around it and a soft drop shadow, so labels read on any button colour.
struct TextStyle {
    float size = 28;
    Rgba top = {1, 1, 1, 1};
    Rgba bottom = {1, 1, 1, 1};
    Rgba outline = {0.1f, 0.16f, 0.31f, 1};
    float outlineWidth = 3;
    float shadowAlpha = 0.35f;
    float shadowDy = 2;
    Align align = Align::Centre;
};

TextStyle withSize(TextStyle style, float size);

// Draws one line of UTF-8 text. The anchor's x is the left edge, centre or right edge of the
// letters (by the style's alignment) and its y the middle of the letters (cap height for Latin
// text, the full glyph box for Chinese). A line wider than maxWidth is drawn smaller until it
// fits. Returns the font size used.
float drawText(Canvas& canvas, const std::string& text, Point anchor, float maxWidth,
               const TextStyle& style);

// Lines separated by '\n', all at one size (the largest at which every line fits maxWidth),
// `spacing` times the size apart, the block centred on anchor.y.
float drawLines(Canvas& canvas, const std::string& text, Point anchor, float maxWidth,
                const TextStyle& style, float spacing = 1.3f);

// The size at which `text` fits maxWidth, at most style.size.
float fittingSize(const std::string& text, float maxWidth, const TextStyle& style);

}  // namespace gen::ui
