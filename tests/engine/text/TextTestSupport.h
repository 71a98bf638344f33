#pragma once

#include <memory>
#include <string>

#include "engine/text/FontRasterizer.h"
#include "tests/engine/ContentFixture.h"

namespace text_test {

// Counts what labels ask of a rasterizer. With an inner rasterizer it passes every call on;
// without one it fakes a monospaced font: each code point is size / 2 wide, a line is size high,
// and rendered lines are solid rectangles of the colour, so tests can find them in an image.
class CountingRasterizer : public eng::FontRasterizer {
  public:
    explicit CountingRasterizer(std::shared_ptr<eng::FontRasterizer> inner = nullptr)
        : inner_(std::move(inner)) {}

    eng::Size measure(const std::string& text, const std::string& fontName,
                      float fontSize) override {
        ++measures;
        if (inner_)
            return inner_->measure(text, fontName, fontSize);
        return {static_cast<float>(codePoints(text)) * fontSize / 2, fontSize};
    }

    bool render(const std::string& text, const std::string& fontName, float fontSize,
                eng::Color4B color, eng::Image& out, std::string& error) override {
        ++renders;
        lastRendered = text;
        if (inner_)
            return inner_->render(text, fontName, fontSize, color, out, error);
        eng::Size size = measure(text, fontName, fontSize);
        out.width = static_cast<int>(size.width);
        out.height = static_cast<int>(size.height);
        out.pixels.clear();
        for (int i = 0; i < out.width * out.height; ++i)
            out.pixels.insert(out.pixels.end(), {color.r, color.g, color.b, color.a});
        return true;
    }

    int renders = 0;
    int measures = 0;
    std::string lastRendered;

  private:
    static int codePoints(const std::string& text) {
        int n = 0;
        for (char c : text)
            n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return n;
    }

    std::shared_ptr<eng::FontRasterizer> inner_;
};

// Pixels with any coverage: a rendered word has many, a failed one none.
inline int inkedPixels(const eng::Image& image) {
    int n = 0;
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        n += image.pixels[i] > 0;
    return n;
}

inline std::uint8_t alphaAt(const eng::Image& image, int x, int y) {
    return image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3];
}

}  // namespace text_test
