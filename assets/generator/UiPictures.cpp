
/*
 * Draws the parts shared by the user interface's pictures, buttons, ribbons and captions, and
 * hands finished pictures to the output. Each drawing function starts a canvas of the asked size,
 * derives its layout from that size and returns the canvas by value. The writers store one:
 * writePlain takes it ready made, while writeWorded calls its draw function once per language,
 * before it returns.
 */
#include <algorithm>

#include "Shapes.h"
#include "UiKit.h"
#include "UiScreens.h"

namespace gen {

namespace ui {

void writePlain(Output& out, const std::string& name, const Canvas& picture) {
    out.png("ui/" + name, picture);
}

void writeWorded(Output& out, const std::string& name, const std::function<Canvas(Lang)>& draw) {
    for (Lang lang : {Lang::En, Lang::Zh})
        out.png(langFolder(lang) + name, draw(lang));
}

Canvas labelButton(int w, int h, Rgba base, const std::string& label, const IconPainter& icon) {
    Canvas c(w, h);
    float depth = 5.0f;
    float bx = 4, by = 3, bw = static_cast<float>(w) - 8, bh = static_cast<float>(h) - 10 - depth;
    candy(c, capsule(bx, by, bw, bh), base, depth);
    // The rounded ends are kept free of text. At 184 by 72 the face is 176 by 57, so the words get
    // x 24 to 160; an icon moves the left bound to 61, and the label is then centred in what
    // remains, not on the button.
    float textLeft = bx + bh * 0.35f;
    float textRight = bx + bw - bh * 0.35f;
    if (icon) {
        float iconSize = bh * 0.62f;
        Point at{bx + bh * 0.58f, by + bh * 0.5f};
        // A darker disc seats the icon on the button face.
        c.fill(circle(at, bh * 0.36f), darken(base, 0.2f).withAlpha(0.55f));
        icon(c, at, iconSize);
        textLeft = at.x + bh * 0.42f;
    }
    float mid = (textLeft + textRight) * 0.5f;
    drawText(c, label, {mid, by + bh * 0.5f}, textRight - textLeft, buttonText(base, bh * 0.46f));
    return c;
}

Canvas iconButton(int w, int h, Rgba base, const std::string& label, const IconPainter& icon) {
    Canvas c(w, h);
    float depth = 5.0f;
    float bx = 4, by = 3, bw = static_cast<float>(w) - 8, bh = static_cast<float>(h) - 10 - depth;
    candy(c, roundedRect(bx, by, bw, bh, std::min(bw, bh) * 0.24f), base, depth);
    float labelH = bh * 0.3f;
    // The icon is called without a test, so unlike in labelButton it must be set.
    icon(c, {bx + bw * 0.5f, by + (bh - labelH) * 0.55f}, (bh - labelH) * 0.7f);
    drawText(c, label, {bx + bw * 0.5f, by + bh - labelH * 0.62f}, bw - 12,
             buttonText(base, labelH * 0.78f));
    return c;
}

Canvas titleRibbon(int w, int h, const std::string& text, Rgba base) {
    Canvas c(w, h);
    Band band = ribbon(c, 2, 2, static_cast<float>(w) - 4, static_cast<float>(h) - 6, base);
    TextStyle style = titleText((static_cast<float>(h) - 6) / 1.32f * 0.52f);
    style.outline = mix(darken(base, 0.62f), hex(0x6B2E00), 0.5f);
    // Set from the starting size, about 33 with a 4.4 outline at h = 90; if drawText shrinks the
    // words, the outline keeps this width.
    style.outlineWidth = std::max(3.5f, style.size / 7.5f);
    drawText(c, text, band.centre, band.width - 24, style);
    return c;
}

Canvas caption(int w, int h, const std::string& text, float size) {
    Canvas c(w, h);
    drawText(c, text, {static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f},
             static_cast<float>(w) - 4, panelText(size));
    return c;
}

Canvas iconCaption(int w, int h, const std::string& text, float size, const IconPainter& icon) {
    Canvas c(w, h);
    float fh = static_cast<float>(h);
    icon(c, {fh * 0.5f + 2, fh * 0.5f}, fh * 0.78f);
    float left = fh + 6;
    drawText(c, text, {(left + static_cast<float>(w)) * 0.5f, fh * 0.5f},
             static_cast<float>(w) - left - 2, panelText(size));
    return c;
}

Canvas closeButton(int size) {
    Canvas c(size, size);
    float s = static_cast<float>(size);
    float depth = std::max(3.0f, s * 0.07f);
    // Raised by half the depth plus 1, which leaves more room below the circle than above: at size
    // 46 about 8.8 pixels against 3.6.
    Point m{s * 0.5f, s * 0.5f - depth * 0.5f - 1};
    float r = s * 0.5f - depth - 3;
    candy(c, circle(m, r), kRed, depth);
    iconCross(c, m, r * 1.25f);
    return c;
}

}  // namespace ui

}  // namespace gen
