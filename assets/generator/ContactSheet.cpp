/*
 * Draws one tall PNG of a content folder's pictures, animation poses and particle stills,
 * captioned, with load failures in red. writeContactSheet first installs the image decoder, the
 * font rasterizer and the search paths, which the later steps depend on, then sorts the files it
 * finds by kind. Animations and particles are drawn by the engine through CanvasRenderer into
 * small canvases of their own, while pictures are decoded straight into one. Sheet hands out
 * positions and stores drawing steps, and its render() replays them once the height is known, so
 * whatever a step draws has to stay alive until then.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Canvas.h"
#include "engine/animation/AnimationRegistry.h"
#include "engine/animation/Armature.h"
#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/content/PropertyList.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/text/FontRasterizer.h"

namespace gen {

namespace {

namespace fs = std::filesystem;

constexpr int kSheetWidth = 2048;
constexpr int kMargin = 24;
constexpr int kGap = 14;
constexpr float kThumb = 200;  // longest side of a picture's thumbnail
constexpr float kPose = 76;    // longest side of an animation pose
// The upper limit of poses in a strip. An animation with more frames than this is sampled evenly
// instead of shown in full.
constexpr int kPosesPerStrip = 8;
constexpr float kStill = 300;  // longest side of a particle still

const Rgba kPaper = rgb(0xF4F5F7);
const eng::Color4B kInk{36, 40, 48, 255};
const eng::Color4B kFaint{118, 124, 134, 255};
const eng::Color4B kError{196, 30, 30, 255};

// --- Drawing the engine's quads into a canvas -------------------------------------------------

// Enough of a renderer for armatures and particle effects: textured quads under an affine
// transform, sampled bilinearly, tinted, with anti-aliased edges from the canvas.
class CanvasRenderer final : public eng::Renderer {
  public:
    // Keeps only a reference, so the canvas must outlive the renderer. Both are locals of the same
    // scope where this is used.
    explicit CanvasRenderer(Canvas& canvas) : canvas_(canvas) {}

    // The rectangle is given in its own space with a corner at the origin. The transform is
    // applied to its corners, so rotation and skew come out right.
    void fillRect(const eng::AffineTransform& t, eng::Size size, eng::Color4B color) override {
        Rgba c{color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
        canvas_.fill(clipped(quadShape(t, eng::Rect(0, 0, size.width, size.height))), c);
    }

    // Works backwards: the quad's outline picks the canvas points to paint, and each point is
    // taken back through the inverse transform to find its texel.
    void drawQuad(const eng::Texture& texture, const eng::TexturedQuad& quad) override {
        const eng::Image& image = texture.getImage();
        // An empty image has no texel to read, and an area without width or height would divide by
        // zero in the mapping below.
        if (image.width == 0 || image.height == 0 || quad.area.size.width == 0 ||
            quad.area.size.height == 0)
            return;
        eng::AffineTransform toNode = quad.transform.inverse();
        const eng::Rect area = quad.area, source = quad.source;
        const eng::Color4B tint = quad.color;
        // Capturing by reference is enough because the canvas keeps only pixels, never the paint,
        // so the lambda is not called after this fill.
        canvas_.fill(clipped(quadShape(quad.transform, area)), [&, toNode](float x, float y) {
            eng::Vec2 p = toNode.apply({x, y});
            // Area is y-up from its lower-left corner; the source rows run from the top.
            float s = std::clamp((p.x - area.origin.x) / area.size.width, 0.0f, 1.0f);
            // Clamping matters at the border, where rounding can put a point slightly outside the
            // area. With origin 0 and height 10, p.y = 10 gives t = 1 and so the source's top row,
            // while p.y = 0 gives its bottom edge.
            float t = std::clamp((p.y - area.origin.y) / area.size.height, 0.0f, 1.0f);
            Rgba c = sample(image, source, source.origin.x + s * source.size.width,
                            source.origin.y + (1.0f - t) * source.size.height);
            return Rgba{c.r * tint.r / 255.0f, c.g * tint.g / 255.0f, c.b * tint.b / 255.0f,
                        c.a * tint.a / 255.0f};
        });
    }

    void drawQuads(const eng::Texture& texture, std::span<const eng::TexturedQuad> quads) override {
        for (const eng::TexturedQuad& q : quads)
            drawQuad(texture, q);
    }

    // Stores the overlap with the clip already in force, so a nested clip can only shrink the
    // region and drawing needs to look at the top entry alone.
    void pushClip(const eng::Rect& r) override {
        eng::Rect next = r;
        if (!clips_.empty()) {
            const eng::Rect& top = clips_.back();
            float x0 = std::max(top.getMinX(), r.getMinX()),
                  y0 = std::max(top.getMinY(), r.getMinY());
            float x1 = std::min(top.getMaxX(), r.getMaxX()),
                  y1 = std::min(top.getMaxY(), r.getMaxY());
            // Clips that do not meet would give a negative size. For x ranges 0..10 and 20..30, x0
            // is 20 and x1 is 10, so the width becomes 0.
            next = eng::Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
        }
        clips_.push_back(next);
    }
    // A pop with nothing pushed is ignored, since pop_back on an empty vector is undefined.
    void popClip() override {
        if (!clips_.empty())
            clips_.pop_back();
    }

  private:
    // The corners go round the rectangle in order. Swapping two of them would make the polygon
    // cross itself.
    static Shape quadShape(const eng::AffineTransform& t, const eng::Rect& r) {
        std::vector<Point> corners;
        for (eng::Vec2 v :
             {eng::Vec2{r.getMinX(), r.getMinY()}, eng::Vec2{r.getMaxX(), r.getMinY()},
              eng::Vec2{r.getMaxX(), r.getMaxY()}, eng::Vec2{r.getMinX(), r.getMaxY()}}) {
            eng::Vec2 p = t.apply(v);
            corners.push_back({p.x, p.y});
        }
        return polygon(std::move(corners));
    }

    // Narrows the shape's test to the current clip, which is compared with canvas points and not
    // with the quad's own space. The shape's bounding box stays as it was, which is still valid
    // because clipping only removes points.
    Shape clipped(Shape s) const {
        if (clips_.empty())
            return s;
        eng::Rect c = clips_.back();
        // Assigning a plain lambda also drops the shape's quick box answer. That is needed here:
        // the old answer could say Inside for a box that the clip cuts through.
        s.inside = [inner = std::move(s.inside), c](float x, float y) {
            return c.containsPoint({x, y}) && inner(x, y);
        };
        return s;
    }

    // Bilinear, on premultiplied colour so transparent texels do not darken the edges; never
    // reads outside the source rectangle, so atlas neighbours do not bleed in.
    static Rgba sample(const eng::Image& image, const eng::Rect& source, float u, float v) {
        int minX = std::max(0, static_cast<int>(source.origin.x));
        int minY = std::max(0, static_cast<int>(source.origin.y));
        // The last texel that belongs to the source. A source starting at x = 10 with width 4
        // covers texels 10 to 13, so this is 14 - 1 = 13, or less if the image ends sooner.
        int maxX = std::min(image.width - 1, static_cast<int>(source.getMaxX()) - 1);
        int maxY = std::min(image.height - 1, static_cast<int>(source.getMaxY()) - 1);
        // Texel centres lie at half coordinates. With u = 10.5, fx is 10 and ax is 0, so texel 10
        // gets the whole weight; with u = 11, texels 10 and 11 get half each.
        float fx = u - 0.5f, fy = v - 0.5f;
        int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        float ax = fx - static_cast<float>(x0), ay = fy - static_cast<float>(y0);
        float r = 0, g = 0, b = 0, a = 0;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
                // The inner max keeps the clamp's upper bound from falling below the lower one
                // when the source is narrower than a texel, which std::clamp does not allow.
                int x = std::clamp(x0 + dx, minX, std::max(minX, maxX));
                int y = std::clamp(y0 + dy, minY, std::max(minY, maxY));
                float w = (dx ? ax : 1.0f - ax) * (dy ? ay : 1.0f - ay);
                const std::uint8_t* p =
                    &image.pixels[static_cast<std::size_t>((y * image.width + x) * 4)];
                // Colour is weighted by alpha as well as distance. Halfway between opaque white
                // and a clear black texel, r and a both sum to 0.5, and the division at the end
                // gives white at half alpha, not grey.
                float pa = p[3] / 255.0f;
                r += w * pa * p[0] / 255.0f;
                g += w * pa * p[1] / 255.0f;
                b += w * pa * p[2] / 255.0f;
                a += w * pa;
            }
        // Without any alpha there is no colour to recover, and the division below would be by
        // zero.
        if (a <= 0.0f)
            return {0, 0, 0, 0};
        // Back to straight colour, which is what Rgba holds.
        return {r / a, g / a, b / a, a};
    }

    Canvas& canvas_;
    std::vector<eng::Rect> clips_;
};

// --- Text --------------------------------------------------------------------------------

eng::Image textImage(const std::string& text, float size, eng::Color4B colour) {
    // Failure is not reported: without a rasterizer, or when rendering fails, the caller gets a
    // default image. The layout code therefore sets minimum line heights of its own.
    eng::Image image;
    std::string error;
    if (eng::FontRasterizer* fonts = eng::getFontRasterizer())
        if (!fonts->render(text, "", size, colour, image, error))
            image = {};
    return image;
}

// --- Layout ------------------------------------------------------------------------------

// The sheet's height is only known once everything is placed, so placing records drawing steps
// that run on the finished canvas.
class Sheet {
  public:
    using Step = std::function<void(Canvas&)>;

    // A box of w x h in the current row, or at the start of the next row when it does not fit.
    Point place(int w, int h) {
        // The first condition lets a box wider than the sheet stay at the start of a row, where
        // breaking again would not help. At x_ = 1900 a box of width 200 would end at 2100, past
        // 2048 - 24 = 2024, so it moves to the next row.
        if (x_ > kMargin && x_ + w > kSheetWidth - kMargin)
            breakRow();
        Point p{static_cast<float>(x_), static_cast<float>(y_)};
        // The gap moves x_ off the margin even for a box of zero width, so breakRow still sees a
        // used row and steps past its height.
        x_ += w + kGap;
        rowHeight_ = std::max(rowHeight_, h);
        return p;
    }
    // Does not move down when the row is still empty, so callers may call it freely before and
    // after their content without adding blank space.
    void breakRow() {
        if (x_ > kMargin)
            y_ += rowHeight_ + kGap;
        x_ = kMargin;
        rowHeight_ = 0;
    }
    // A line of text on a row of its own.
    void line(const std::string& text, float size, eng::Color4B colour, int spaceAbove = 0) {
        breakRow();
        y_ += spaceAbove;
        // The text is rendered now because its size decides the layout, but drawn later. The
        // shared pointer keeps it alive for the step, and copies of the step share the one image.
        auto image = std::make_shared<eng::Image>(textImage(text, size, colour));
        // A text that could not be rendered still takes up a line of the font's size.
        Point p = place(image->width, std::max(image->height, static_cast<int>(size)));
        draw([image, p](Canvas& c) {
            c.blit(*image, static_cast<int>(p.x), static_cast<int>(p.y));
        });
        breakRow();
    }
    void heading(const std::string& text) {
        line(text, 22, kInk, 18);
        // line() has already moved y_ below the text and the gap, so this goes back to 2 pixels
        // under the text. The value is copied because y_ will have moved on when the step runs.
        int y = y_ - kGap + 2;
        draw([y](Canvas& c) {
            c.fill(rect(kMargin, static_cast<float>(y), kSheetWidth - 2 * kMargin, 1.5f),
                   rgb(0xB8BEC8));
        });
        // Leaves room under the rule: the next row starts kGap + 4 = 18 pixels below the heading's
        // text.
        y_ += 4;
    }
    // Steps run in the order they were added, so a later one paints over an earlier one.
    void draw(Step step) { steps_.push_back(std::move(step)); }

    Canvas render() {
        // Closes the last row, as y_ does not include the height of a row that is still open.
        // Without it the bottom of the sheet would be cut off.
        breakRow();
        Canvas canvas(kSheetWidth, y_ + kMargin);
        canvas.fill(rect(0, 0, kSheetWidth, static_cast<float>(y_ + kMargin)), kPaper);
        for (const Step& step : steps_)
            step(canvas);
        return canvas;
    }

  private:
    // The cursor: x_ and y_ are the top-left corner of the next box, and rowHeight_ is the tallest
    // box so far in the open row. x_ equal to kMargin means that the row is empty.
    int x_ = kMargin;
    int y_ = kMargin;
    int rowHeight_ = 0;
    std::vector<Step> steps_;
};

// Light and dark squares, so transparent parts of a picture show as such.
void checker(Canvas& c, Point p, float w, float h, bool dark = false) {
    Rgba a = dark ? rgb(0x1F2430) : rgb(0xFFFFFF), b = dark ? rgb(0x262C3A) : rgb(0xE3E6EB);
    c.fill(rect(p.x, p.y, w, h), [=](float x, float y) {
        // Squares are counted from the box's corner, 8 pixels each, so the pattern starts the same
        // way in each cell. A point 12 right and 3 down has cx = 1 and cy = 0, an odd sum, and
        // gets the second colour.
        int cx = static_cast<int>(std::floor((x - p.x) / 8.0f));
        int cy = static_cast<int>(std::floor((y - p.y) / 8.0f));
        return (cx + cy) % 2 == 0 ? a : b;
    });
}

// A picture, or a particle still, over its caption lines.
void captionedCell(Sheet& sheet, std::shared_ptr<Canvas> picture, float w, float h,
                   const std::vector<std::pair<std::string, eng::Color4B>>& caption,
                   bool darkBackground = false) {
    // A null picture is allowed and leaves just the checkered box above the caption. Captions are
    // rendered before placing because the cell has to be as wide as its widest line.
    std::vector<std::shared_ptr<eng::Image>> lines;
    int cellW = static_cast<int>(std::ceil(w)), textH = 0;
    for (const auto& [text, colour] : caption) {
        auto image =
            std::make_shared<eng::Image>(textImage(text, lines.empty() ? 12.0f : 11.0f, colour));
        cellW = std::max(cellW, image->width);
        // The same line height is used again when the lines are drawn below. If the two differ,
        // the text runs out of the space reserved for it.
        textH += std::max(image->height, 12) + 1;
        lines.push_back(image);
    }
    int cellH = static_cast<int>(std::ceil(h)) + 4 + textH;
    Point p = sheet.place(cellW, cellH);
    // Captures by value: the step runs long after this function has returned, and its copies of
    // the shared pointers keep the picture and the text alive.
    sheet.draw([=](Canvas& c) {
        // Centres the picture in a cell widened by its caption, on a whole pixel because blit
        // takes integers. A picture 200 wide in a cell of 251 starts at floor(25.5) = 25.
        Point box{p.x + std::floor((static_cast<float>(cellW) - w) / 2), p.y};
        checker(c, box, w, h, darkBackground);
        if (picture) {
            // At its own size the picture is copied pixel for pixel, which avoids the softening of
            // bilinear sampling.
            if (static_cast<float>(picture->width()) == w &&
                static_cast<float>(picture->height()) == h)
                c.blit(picture->toImage(), static_cast<int>(box.x), static_cast<int>(box.y));
            else
                c.drawScaled(*picture, box.x, box.y, w, h);
        }
        int y = static_cast<int>(p.y + h) + 4;
        for (const auto& line : lines) {
            c.blit(*line, static_cast<int>(p.x), y);
            y += std::max(line->height, 12) + 1;
        }
    });
}

// --- What the sheet shows ----------------------------------------------------------------

// "10xue.png" after "9xue.png": digit runs compare as numbers.
bool naturalLess(const std::string& a, const std::string& b) {
    // For "9xue.png" and "10xue.png" the runs are "9" and "10"; the shorter number is smaller, so
    // the first name comes first. Comparing lengths and then digits works for runs too long for an
    // integer type.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) &&
            std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t i2 = i, j2 = j;
            while (i2 < a.size() && std::isdigit(static_cast<unsigned char>(a[i2])))
                ++i2;
            while (j2 < b.size() && std::isdigit(static_cast<unsigned char>(b[j2])))
                ++j2;
            std::string na = a.substr(i, i2 - i), nb = b.substr(j, j2 - j);
            // Leading zeros do not count. For a run of zeros find_first_not_of gives npos, which
            // min turns into the whole length, so the run becomes empty and sorts below other
            // numbers.
            na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
            nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
            if (na.size() != nb.size())
                return na.size() < nb.size();
            if (na != nb)
                return na < nb;
            i = i2;
            j = j2;
        } else {
            if (a[i] != b[j])
                return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // At least one name is used up here, so a name that is a prefix of the other goes first. "a07"
    // and "a7" both have nothing left and count as equal, which keeps this a valid ordering for
    // std::sort.
    return a.size() - i < b.size() - j;
}

std::shared_ptr<Canvas> toCanvas(const eng::Image& image) {
    auto canvas = std::make_shared<Canvas>(image.width, image.height);
    canvas->blit(image, 0, 0);
    return canvas;
}

bool readImage(const fs::path& path, eng::Image& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    // The buffer iterators do not touch the stream's state, so a file that failed to open is still
    // marked as failed here. An empty file passes and is left to the decoder.
    if (!file && !file.eof()) {
        error = "cannot be read";
        return false;
    }
    return eng::decodeImage(bytes, out, error);
}

// White pictures (particles, which their effects tint) vanish on a light background.
bool isMostlyWhite(const eng::Image& image) {
    // The mean brightness is weighted by alpha, so the hidden colour of clear pixels has no say.
    // An opaque picture of value 240 gives 240 / 255 = 0.94 and counts as white.
    double light = 0, weight = 0;
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        double a = image.pixels[i + 3] / 255.0;
        light += a * (image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2]) / (3 * 255.0);
        weight += a;
    }
    // A fully transparent picture has no weight. It counts as not white, and the division is
    // skipped.
    return weight > 0 && light / weight > 0.9;
}

void addPicture(Sheet& sheet, const fs::path& root, const std::string& relative) {
    eng::Image image;
    std::string error;
    if (!readImage(root / relative, image, error)) {
        // A picture that fails still gets a cell, so it is visible on the sheet and does not stop
        // the run.
        captionedCell(sheet, nullptr, 48, 48, {{relative, kInk}, {"does not decode", kError}});
        return;
    }
    // Only shrinks: 800 x 100 gets scale 0.25 and becomes 200 x 25, while a picture within kThumb
    // keeps its size.
    float scale = std::min(1.0f, kThumb / static_cast<float>(std::max(image.width, image.height)));
    float w = std::max(1.0f, std::round(static_cast<float>(image.width) * scale));
    // A long thin picture would round to nothing: 2000 x 3 scales to a height of 0.3, which is
    // raised to 1.
    float h = std::max(1.0f, std::round(static_cast<float>(image.height) * scale));
    captionedCell(sheet, toCanvas(image), w, h,
                  {{relative, kInk},
                   {std::to_string(image.width) + " x " + std::to_string(image.height), kFaint}},
                  isMostlyWhite(image));
}

// Everything the engine logs while loading one file, shown in red under it when it fails.
class LogCapture {
  public:
    // The sink holds a pointer to this object, so the object must stay where it is while it
    // captures. There is one sink for the engine and the destructor clears it, so captures must
    // not be nested.
    LogCapture() {
        eng::setLogSink([this](eng::LogPriority, std::string_view tag, std::string_view text) {
            lines_.push_back(std::string(tag) + ": " + std::string(text));
        });
    }
    ~LogCapture() { eng::setLogSink(nullptr); }
    std::string last() const { return lines_.empty() ? "no reason given" : lines_.back(); }

  private:
    std::vector<std::string> lines_;
};

// The transform from a y-up space onto a box of the canvas, `scale` pixels a point, with the
// space's point (minX, maxY) at the box's top-left corner.
eng::AffineTransform onto(Point box, float minX, float maxY, float scale) {
    // Negative vertical scale turns y-up into y-down. With minX = -8, maxY = 8, scale 2 and the
    // box at (3, 3), both offsets are 19, and the point (-8, 8) lands on (-16 + 19, -16 + 19) =
    // (3, 3).
    return {scale, 0, 0, -scale, box.x - minX * scale, box.y + maxY * scale};
}

// One animation as a strip of poses under its title: every frame of a short animation, and
// evenly spaced frames (the first and the last among them) of a long one, all at one scale.
void addAnimationStrip(Sheet& sheet, eng::Armature& armature, const eng::AnimationData& animation,
                       int index) {
    // Each frame is posed fresh from the start, so poses do not depend on stepping errors.
    auto pose = [&](int frame) {
        armature.play(index, 0.0f, true);
        armature.update(static_cast<float>(frame) / animation.fps);
    };
    eng::Rect bounds;
    bool any = false;
    // Measures every frame, not just those shown, so the poses share one scale and position and
    // movement between them can be compared.
    for (int f = 0; f < animation.frameCount; ++f) {
        pose(f);
        eng::Rect box = armature.getDisplayBoundingBox();
        if (box.size.width <= 0 && box.size.height <= 0)
            continue;
        // The first box replaces the empty default. A union with that default could pull the
        // origin into the bounds.
        bounds = any ? bounds.unionWith(box) : box;
        any = true;
    }
    // Nothing visible in any frame: a small box around the origin keeps the sizes below usable.
    if (!any)
        bounds = eng::Rect(-8, -8, 16, 16);
    constexpr float kPad = 3;
    float longest = std::max({bounds.size.width, bounds.size.height, 1.0f});
    // Fits the longest side into kPose less the padding: a side of 140 gives (76 - 6) / 140 = 0.5.
    // Small figures are enlarged by at most 1.5. The floor of 1 on the longest side prevents
    // division by zero.
    float scale = std::min(1.5f, (kPose - 2 * kPad) / longest);
    float w = std::ceil(bounds.size.width * scale + 2 * kPad);
    float h = std::ceil(bounds.size.height * scale + 2 * kPad);

    std::vector<int> frames;
    int shown = std::min(animation.frameCount, kPosesPerStrip);
    for (int i = 0; i < shown; ++i)
        frames.push_back(shown == 1 ? 0 : i * (animation.frameCount - 1) / (shown - 1));

    char text[160];
    // snprintf cuts a long animation name to fit the buffer.
    std::snprintf(text, sizeof text, "%d %s  (%d frames at %g fps)", index, animation.name.c_str(),
                  animation.frameCount, animation.fps);
    auto title = std::make_shared<eng::Image>(textImage(text, 12, kInk));
    struct Pose {
        std::shared_ptr<eng::Image> picture, number;
    };
    std::vector<Pose> poses;
    for (int f : frames) {
        // The single armature is posed again for the next frame, so each pose has to be drawn to
        // pixels now and cannot wait for the sheet's drawing step.
        pose(f);
        Canvas picture(static_cast<int>(w), static_cast<int>(h));
        CanvasRenderer renderer(picture);
        armature.visit(renderer, onto({kPad, kPad}, bounds.getMinX(), bounds.getMaxY(), scale),
                       255);
        poses.push_back({std::make_shared<eng::Image>(picture.toImage()),
                         std::make_shared<eng::Image>(textImage(std::to_string(f), 10, kFaint))});
    }
    constexpr int kSpacing = 4;
    int stripW =
        std::max(title->width, static_cast<int>(poses.size()) * (static_cast<int>(w) + kSpacing));
    // Title 16, pose, a space of 2 and the frame number 12. The offsets in the step below follow
    // the same figures.
    int stripH = 16 + static_cast<int>(h) + 2 + 12;
    Point p = sheet.place(stripW, stripH);
    sheet.draw([=](Canvas& c) {
        c.blit(*title, static_cast<int>(p.x), static_cast<int>(p.y));
        for (std::size_t i = 0; i < poses.size(); ++i) {
            Point box{p.x + static_cast<float>(i) * (w + kSpacing), p.y + 16};
            checker(c, box, w, h);
            c.blit(*poses[i].picture, static_cast<int>(box.x), static_cast<int>(box.y));
            c.blit(*poses[i].number, static_cast<int>(box.x), static_cast<int>(box.y + h + 2));
        }
    });
}

void addAnimations(Sheet& sheet, const std::string& relative) {
    sheet.line(relative, 16, kInk, 8);
    // Stays in place for the whole function, so messages from loading the description and from
    // creating the armature are both caught.
    LogCapture log;
    eng::AnimationRegistry& registry = eng::AnimationRegistry::getInstance();
    std::string stem = fs::path(relative).stem().string();
    if (!registry.addDescription(relative)) {
        sheet.line("does not load: " + log.last(), 12, kError);
        return;
    }
    // The armature is looked up by the file's name without folder or ending, so a description that
    // registers under another name is shown as not loading.
    const eng::ArmatureData* data = registry.find(stem);
    eng::RefPtr<eng::Armature> armature = eng::Armature::create(stem);
    if (!data || !armature) {
        sheet.line("does not load: " + log.last(), 12, kError);
        return;
    }
    // One index serves both the armature and its data, so the two must list the animations in the
    // same order.
    for (int index = 0; index < armature->getAnimationCount(); ++index)
        addAnimationStrip(sheet, *armature, data->animations[static_cast<std::size_t>(index)],
                          index);
    sheet.breakRow();
}

// Particle files share the ".plist" ending with atlases; an effect is one with an emission rate.
bool isParticleFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    eng::PropertyListResult parsed = eng::parsePropertyList(xml);
    // The type is checked before the map is read. A file that does not parse counts as no effect.
    return parsed.error.empty() && parsed.root.getType() == eng::Value::Type::Map &&
           parsed.root.asValueMap().count("emissionRate") != 0;
}

void addParticles(Sheet& sheet, const std::string& relative) {
    LogCapture log;
    eng::RefPtr<eng::ParticleEmitter> emitter = eng::ParticleEmitter::create(relative);
    if (!emitter) {
        captionedCell(sheet, nullptr, 48, 48, {{relative, kInk}, {log.last(), kError}});
        return;
    }
    // A fixed seed, so that random particles do not change the sheet from one run to the next.
    emitter->setRandomSeed(1);
    // Drawn at full size over as far as a particle could travel in its longest life, then
    // cropped to where particles actually went, so a wide shower and a small twinkle both fill
    // their cells.
    const eng::ParticleDescription& d = emitter->getDescription();
    float life = d.lifetime + d.lifetimeVariance;
    // Distance is speed times life plus half the gravity times life squared, each at its largest.
    // With speed 100 ± 20, life 1.5 and gravity 200 that is 180 + 225 = 405, to which the spawn
    // spread and particle size are added.
    float reach = (std::fabs(d.speed) + d.speedVariance) * life;
    float size = std::max(d.startSize.value_or(32.0f) + d.startSizeVariance,
                          d.endSize.value_or(0.0f) + d.endSizeVariance);
    float ex = d.positionVariance.x + reach + 0.5f * std::fabs(d.gravity.x) * life * life + size;
    float ey = d.positionVariance.y + reach + 0.5f * std::fabs(d.gravity.y) * life * life + size;
    // Limits the working canvas to 2400 pixels a side. Particles beyond that are cut off.
    ex = std::ceil(std::min(ex, 1200.0f));
    ey = std::ceil(std::min(ey, 1200.0f));
    const float times[] = {0.5f, 1.5f, 4.0f};
    std::vector<Canvas> stills;
    std::vector<std::size_t> alive;
    // The emitter's position is always in view, marked with a small cross.
    int x0 = static_cast<int>(ex) - 6, y0 = static_cast<int>(ey) - 6;
    int x1 = static_cast<int>(ex) + 6, y1 = static_cast<int>(ey) + 6;
    float shownAt = 0.0f;
    for (float at : times) {
        // shownAt carries over between stills, so the three show one continuous run of the effect
        // and not three fresh starts. Small steps make it move as it would at 60 frames a second.
        for (; shownAt < at; shownAt += 1.0f / 60.0f)
            emitter->update(1.0f / 60.0f);
        Canvas full(static_cast<int>(2 * ex), static_cast<int>(2 * ey));
        CanvasRenderer renderer(full);
        // Puts the emitter's origin at pixel (ex, ey), the middle of the canvas, at one pixel a
        // point.
        emitter->visit(renderer, onto({0, 0}, -ex, ey, 1.0f), 255);
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x)
                if (full.pixel(x, y).a > 0.02f) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        stills.push_back(std::move(full));
        alive.push_back(emitter->getActiveCount());
    }
    // One crop box covers the three stills, so they share a scale and the emitter stays in the
    // same spot. The border can push x0 or y0 below zero, which only shifts the blit further in.
    x0 -= 8, y0 -= 8, x1 += 8, y1 += 8;
    // Both ends are inclusive, hence the + 1.
    int cw = x1 - x0 + 1, ch = y1 - y0 + 1;
    float scale = std::min(1.0f, kStill / static_cast<float>(std::max(cw, ch)));
    float w = std::max(1.0f, std::round(static_cast<float>(cw) * scale));
    float h = std::max(1.0f, std::round(static_cast<float>(ch) * scale));
    for (std::size_t i = 0; i < stills.size(); ++i) {
        auto picture = std::make_shared<Canvas>(cw, ch);
        Point mid{ex - static_cast<float>(x0), ey - static_cast<float>(y0)};
        Rgba cross = rgb(0x7FD4FF, 0.7f);
        // The cross goes in before the still, so particles cover it and not the other way round.
        picture->fill(rect(mid.x - 6, mid.y - 0.5f, 12, 1), cross);
        picture->fill(rect(mid.x - 0.5f, mid.y - 6, 1, 12), cross);
        // Moves the crop's corner to the origin: with x0 = 92, column 92 of the still lands in
        // column 0.
        picture->blit(stills[i].toImage(), -x0, -y0);
        char when[64];
        std::snprintf(when, sizeof when, "after %.1f s, %zu alive", times[i], alive[i]);
        captionedCell(sheet, picture, w, h, {{relative, kInk}, {when, kFaint}}, true);
    }
    sheet.breakRow();
}

}  // namespace

// Returns 0 on success and 1 when the folder cannot be listed or the PNG cannot be written. Single
// files that fail to load are shown on the sheet and do not change the result.
int writeContactSheet(const std::string& contentFolder, const std::string& outPng) {
    std::error_code ec;
    if (!fs::is_directory(contentFolder, ec)) {
        std::fprintf(stderr, "contact sheet: %s is not a folder\n", contentFolder.c_str());
        return 1;
    }
    // The engine's file lookup wants the content root as a full path.
    fs::path root = fs::absolute(contentFolder).lexically_normal();
    // Must come before the first picture is decoded and the first line of text is laid out,
    // because Sheet renders text while placing it.
    eng::installSdlImageDecoder();
    eng::installSdlFontRasterizer();
    // As the game sets them up (in English), so descriptions find what they name.
    eng::FileUtils::getInstance().setContentRoot(root.string());
    eng::FileUtils::getInstance().setSearchPaths(
        {"music", "img", "figure", "ui", "effect", "prop", "data", "img_en"});

    // An ordered map, so the folders appear in the same order whatever order the file system lists
    // them in.
    std::map<std::string, std::vector<std::string>> pictures;  // folder -> relative paths
    std::vector<std::string> animations, particles;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root, ec)) {
        if (!entry.is_regular_file())
            continue;
        // Forward slashes on every platform, so captions, sorting and the names passed to the
        // engine do not vary.
        std::string relative = fs::relative(entry.path(), root).generic_string();
        std::string ext = entry.path().extension().string();
        // Endings are compared exactly, including case. Files of other kinds are passed over.
        if (ext == ".png")
            pictures[fs::path(relative).parent_path().generic_string()].push_back(relative);
        else if (ext == ".ExportJson")
            animations.push_back(relative);
        else if (ext == ".plist" && isParticleFile(entry.path()))
            particles.push_back(relative);
    }
    if (ec) {
        std::fprintf(stderr, "contact sheet: cannot list %s: %s\n", contentFolder.c_str(),
                     ec.message().c_str());
        return 1;
    }
    std::size_t pictureCount = 0;
    for (auto& [folder, list] : pictures) {
        // Directory iteration has no defined order, so the sort is what keeps the sheet stable.
        std::sort(list.begin(), list.end(), naturalLess);
        pictureCount += list.size();
    }
    std::sort(animations.begin(), animations.end(), naturalLess);
    std::sort(particles.begin(), particles.end(), naturalLess);

    Sheet sheet;
    sheet.line("Vantorel content", 28, kInk);
    char summary[200];
    std::snprintf(summary, sizeof summary,
                  "%zu pictures, %zu animation files, %zu particle effects. Made by "
                  "vantorel_content_gen --contact-sheet <content-folder> <out.png>",
                  pictureCount, animations.size(), particles.size());
    sheet.line(summary, 13, kFaint);
    for (const auto& [folder, list] : pictures) {
        // Pictures directly in the content folder have an empty parent path and need a name of
        // their own.
        sheet.heading((folder.empty() ? std::string("(content root)") : folder + "/") + "   " +
                      std::to_string(list.size()) + " pictures");
        for (const std::string& relative : list)
            addPicture(sheet, root, relative);
    }
    if (!animations.empty()) {
        sheet.heading("Animations: every pose, frame by frame");
        for (const std::string& relative : animations)
            addAnimations(sheet, relative);
    }
    if (!particles.empty()) {
        sheet.heading("Particle effects: stills of the running effect");
        for (const std::string& relative : particles)
            addParticles(sheet, relative);
    }

    // Nothing has been painted on the sheet until here; additions must be placed before this call
    // to appear.
    Canvas canvas = sheet.render();
    std::string error;
    if (!eng::writePng(canvas.toImage(), outPng, error)) {
        std::fprintf(stderr, "contact sheet: cannot write %s: %s\n", outPng.c_str(), error.c_str());
        return 1;
    }
    std::printf("contact sheet: %zu pictures, %zu animation files, %zu particle effects -> %s\n",
                pictureCount, animations.size(), particles.size(), outPng.c_str());
    return 0;
}

}  // namespace gen
