// The SDL renderer drawing scenes offscreen with SDL's software renderer: where sprites land on
// the stretched canvas and which way up, tint and opacity, filled rectangles, clips in output
// pixels, culling and uploads.
#include "engine/backends/sdl/SdlRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/SdlOffscreen.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatch.h"
#include "tests/engine/EngineFixture.h"

using namespace eng;

namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

RefPtr<Texture> solidTexture(int w, int h, Color4B color) {
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = color.r;
        image.pixels[i + 1] = color.g;
        image.pixels[i + 2] = color.b;
        image.pixels[i + 3] = color.a;
    }
    return Texture::create(std::move(image));
}

// 32 x 32: red top left, green top right, blue bottom left, white bottom right.
RefPtr<Texture> quadrantTexture() {
    Image image;
    image.width = 32;
    image.height = 32;
    image.pixels.resize(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const Color4B c = y < 16 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kWhite);
            std::uint8_t* p = &image.pixels[static_cast<std::size_t>((y * 32 + x) * 4)];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
    return Texture::create(std::move(image));
}

bool near(Color4B actual, Color4B expected, int tolerance = 3) {
    return std::abs(actual.r - expected.r) <= tolerance &&
           std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

std::string show(Color4B c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

class SdlRendererTest : public EngineTest {
  protected:
    std::unique_ptr<SdlOffscreen> makeOffscreen(int w, int h) {
        auto offscreen = std::make_unique<SdlOffscreen>(w, h);
        EXPECT_TRUE(offscreen->isReady());
        offscreen->attach(*director);
        return offscreen;
    }
    void expectPixel(const SdlOffscreen& offscreen, Vec2 design, Color4B expected,
                     const std::string& what) {
        const Color4B actual = offscreen.pixelAtDesign(design);
        EXPECT_TRUE(near(actual, expected))
            << what << " at (" << design.x << ", " << design.y << "): " << show(actual)
            << " instead of " << show(expected);
    }
};

// How a sprite is reached by the renderer: on its own, or in a batch by either path.
enum class Drawn { Alone, BatchCopies, BatchGeometry };

const char* nameOf(Drawn drawn) {
    switch (drawn) {
        case Drawn::Alone:
            return "alone";
        case Drawn::BatchCopies:
            return "batch of copies";
        case Drawn::BatchGeometry:
            return "batch as geometry";
    }
    return "?";
}

// The sprites under `parent`, straight or in a batch of `texture`, as `drawn` says.
void addDrawn(Node& parent, Drawn drawn, Texture& texture, std::initializer_list<Sprite*> sprites) {
    if (drawn == Drawn::Alone) {
        for (Sprite* sprite : sprites)
            parent.addChild(sprite);
        return;
    }
    RefPtr<SpriteBatch> batch = SpriteBatch::createWithTexture(&texture);
    for (Sprite* sprite : sprites)
        batch->addChild(sprite);
    parent.addChild(batch.get());
}

TEST_F(SdlRendererTest, SpritesLandWhereTheSceneSaysWhicheverWayTheyAreTurned) {
    struct Case {
        const char* name;
        float rotation;
        bool flipX, flipY;
        float scale;
        // Design offsets of the red, green, blue and white quadrant centres from the position.
        Vec2 red, green, blue, white;
    };
    const Case cases[] = {
        {"upright", 0, false, false, 1, {-8, 8}, {8, 8}, {-8, -8}, {8, -8}},
        {"turned 90 clockwise", 90, false, false, 1, {8, 8}, {8, -8}, {-8, 8}, {-8, -8}},
        {"turned 180", 180, false, false, 1, {8, -8}, {-8, -8}, {8, 8}, {-8, 8}},
        {"mirrored", 0, true, false, 1, {8, 8}, {-8, 8}, {8, -8}, {-8, -8}},
        {"upside down", 0, false, true, 1, {-8, -8}, {8, -8}, {-8, 8}, {8, 8}},
        {"mirrored and turned 90", 90, true, false, 1, {8, -8}, {8, 8}, {-8, -8}, {-8, 8}},
        {"doubled", 0, false, false, 2, {-16, 16}, {16, 16}, {-16, -16}, {16, -16}},
    };
    // Stretched both ways, as the desktop window stretches the design.
    const struct { int w, h; } outputs[] = {{960, 540}, {1280, 600}};
    RefPtr<Texture> texture = quadrantTexture();
    const Vec2 at{300, 200};
    for (const auto& output : outputs) {
        std::unique_ptr<SdlOffscreen> offscreen = makeOffscreen(output.w, output.h);
        for (Drawn drawn : {Drawn::Alone, Drawn::BatchCopies, Drawn::BatchGeometry}) {
            offscreen->renderer().setBatchPath(drawn == Drawn::BatchGeometry
                                                   ? SdlRenderer::BatchPath::Geometry
                                                   : SdlRenderer::BatchPath::Copies);
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + ", " + nameOf(drawn) + ", " +
                             std::to_string(output.w) + "x" + std::to_string(output.h));
                scene->removeAllChildren();
                RefPtr<Sprite> sprite = Sprite::createWithTexture(texture.get());
                sprite->setPosition(at);
                sprite->setRotation(c.rotation);
                sprite->setFlippedX(c.flipX);
                sprite->setFlippedY(c.flipY);
                sprite->setScale(c.scale);
                addDrawn(*scene, drawn, *texture, {sprite.get()});
                offscreen->drawFrame(*director);
                expectPixel(*offscreen, at + c.red, kRed, "red");
                expectPixel(*offscreen, at + c.green, kGreen, "green");
                expectPixel(*offscreen, at + c.blue, kBlue, "blue");
                expectPixel(*offscreen, at + c.white, kWhite, "white");
                const float outside = 17.0f * c.scale + 2.0f;
                expectPixel(*offscreen, at + Vec2{outside, 0}, kBlack, "right of it");
                expectPixel(*offscreen, at + Vec2{0, -outside}, kBlack, "below it");
            }
        }
    }
}

TEST_F(SdlRendererTest, ARotatedStripLiesAlongItsTurnedAxis) {
    RefPtr<Texture> strip = solidTexture(64, 6, kWhite);
    std::unique_ptr<SdlOffscreen> offscreen = makeOffscreen(960, 540);
    const Vec2 at{480, 270};
    for (Drawn drawn : {Drawn::Alone, Drawn::BatchCopies, Drawn::BatchGeometry}) {
        SCOPED_TRACE(nameOf(drawn));
        offscreen->renderer().setBatchPath(drawn == Drawn::BatchGeometry
                                               ? SdlRenderer::BatchPath::Geometry
                                               : SdlRenderer::BatchPath::Copies);
        scene->removeAllChildren();
        RefPtr<Sprite> sprite = Sprite::createWithTexture(strip.get());
        sprite->setPosition(at);
        sprite->setRotation(30.0f);  // clockwise: the right end dips
        addDrawn(*scene, drawn, *strip, {sprite.get()});
        offscreen->drawFrame(*director);
        const float radians = 30.0f * 3.14159265f / 180.0f;
        const Vec2 along{std::cos(radians), -std::sin(radians)};
        expectPixel(*offscreen, at + along * 26.0f, kWhite, "right end");
        expectPixel(*offscreen, at - along * 26.0f, kWhite, "left end");
        expectPixel(*offscreen, at + Vec2{26.0f, 0.0f}, kBlack, "where an unturned end would be");
        expectPixel(*offscreen, at + Vec2{-26.0f, 0.0f}, kBlack, "the other unturned end");
    }
}

TEST_F(SdlRendererTest, ColourAndOpacityTintTheTextureInEveryPath) {
    RefPtr<Texture> white = solidTexture(32, 32, kWhite);
    std::unique_ptr<SdlOffscreen> offscreen = makeOffscreen(960, 540);
    for (Drawn drawn : {Drawn::Alone, Drawn::BatchCopies, Drawn::BatchGeometry}) {
        SCOPED_TRACE(nameOf(drawn));
        offscreen->renderer().setBatchPath(drawn == Drawn::BatchGeometry
                                               ? SdlRenderer::BatchPath::Geometry
                                               : SdlRenderer::BatchPath::Copies);
        scene->removeAllChildren();
        RefPtr<ColorLayer> backdrop = ColorLayer::create(kBlue, 960, 540);
        scene->addChild(backdrop.get());
        RefPtr<Node> holder = Node::create();
        scene->addChild(holder.get());
        RefPtr<Sprite> tinted = Sprite::createWithTexture(white.get());
        tinted->setPosition(100, 100);
        tinted->setColor({255, 128, 0});
        tinted->setOpacity(128);
        RefPtr<Sprite> plain = Sprite::createWithTexture(white.get());
        plain->setPosition(200, 100);
        addDrawn(*holder, drawn, *white, {tinted.get(), plain.get()});
        offscreen->drawFrame(*director);
        // Half of (255, 128, 0) over half of the blue backdrop.
        expectPixel(*offscreen, {100, 100}, {128, 64, 127, 255}, "tinted, half transparent");
        // A plain sprite after a tinted one of the same texture is not tinted.
        expectPixel(*offscreen, {200, 100}, kWhite, "plain");
        expectPixel(*offscreen, {300, 100}, kBlue, "backdrop");
    }
}

TEST_F(SdlRendererTest, FilledRectanglesBlendAndTurn) {
    std::unique_ptr<SdlOffscreen> offscreen = makeOffscreen(480, 270);
    RefPtr<ColorLayer> half = ColorLayer::create({255, 0, 0, 128}, 100, 50);
    half->setPosition(10, 10);
    scene->addChild(half.get());
    // A square turned 45 degrees clockwise about its lower-left corner: a diamond with its
    // left tip at (480, 270).
    RefPtr<ColorLayer> diamond = ColorLayer::create(kBlue, 100, 100);
    diamond->setPosition(480, 270);
    diamond->setRotation(45);
    scene->addChild(diamond.get());
    offscreen->drawFrame(*director);

    expectPixel(*offscreen, {60, 30}, {128, 0, 0, 255}, "half-transparent red over black");
    expectPixel(*offscreen, {120, 30}, kBlack, "past its right edge");
    expectPixel(*offscreen, {550, 270}, kBlue, "diamond's middle");
    expectPixel(*offscreen, {610, 270}, kBlue, "near its right tip");
    expectPixel(*offscreen, {495, 330}, kBlack, "inside its box but outside the diamond");
}

TEST_F(SdlRendererTest, ClipsAreWindowPixelsOfTheStretchedDesignAndNest) {
    std::unique_ptr<SdlOffscreen> offscreen = makeOffscreen(480, 270);  // half size
    SdlRenderer& renderer = offscreen->renderer();
    renderer.beginFrame(offscreen->view());
    const Size everything{960, 540};
    renderer.pushClip(Rect(100, 100, 200, 100));
    renderer.fillRect(AffineTransform::identity(), everything, kRed);
    renderer.pushClip(Rect(250, 0, 500, 540));
    renderer.fillRect(AffineTransform::identity(), everything, kGreen);
    renderer.popClip();
    renderer.pushClip(Rect(700, 400, 50, 50));  // misses the outer clip: nothing at all
    const std::size_t callsBefore = renderer.frameStats().drawCalls;
    renderer.fillRect(AffineTransform::identity(), everything, kBlue);
    EXPECT_EQ(renderer.frameStats().drawCalls, callsBefore);
    renderer.popClip();
    renderer.popClip();
    renderer.popClip();  // one too many is ignored
    renderer.fillRect(AffineTransform::identity(), Size(40, 40), kWhite);
    Image image;
    ASSERT_TRUE(renderer.readPixels(image));
    ASSERT_EQ(image.width, 480);
    ASSERT_EQ(image.height, 270);
    auto at = [&](int x, int y) {
        const std::uint8_t* p = &image.pixels[static_cast<std::size_t>((y * 480 + x) * 4)];
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    // Design (100..300, 100..200) is pixels x 50..150, y 170..220 at half size.
    EXPECT_TRUE(near(at(50, 170), kRed)) << show(at(50, 170));
    EXPECT_TRUE(near(at(124, 219), kRed)) << show(at(124, 219));
    EXPECT_TRUE(near(at(49, 190), kBlack)) << show(at(49, 190));
    EXPECT_TRUE(near(at(100, 169), kBlack)) << show(at(100, 169));
    EXPECT_TRUE(near(at(100, 220), kBlack)) << show(at(100, 220));
    // The inner clip is the overlap: design x 250..300 is pixels 125..150.
    EXPECT_TRUE(near(at(125, 190), kGreen)) << show(at(125, 190));
    EXPECT_TRUE(near(at(149, 190), kGreen)) << show(at(149, 190));
    EXPECT_TRUE(near(at(150, 190), kBlack)) << show(at(150, 190));
    EXPECT_TRUE(near(at(360, 50), kBlack)) << "the missed clip drew nothing";
    // After the last pop nothing is clipped.
    EXPECT_TRUE(near(at(5, 265), kWhite)) << show(at(5, 265));
}

TEST_F(SdlRendererTest, QuadsOutsideTheOutputAreCulledAndTheRestDrawn) {
    RefPtr<Texture> white = solidTexture(32, 32, kWhite);
    std::unique_ptr<SdlOffscreen> offscreen = makeOffscreen(480, 270);
    RefPtr<SpriteBatch> batch = SpriteBatch::createWithTexture(white.get());
    scene->addChild(batch.get());
    int expectedVisible = 0;
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 10; ++column) {
            const Vec2 p{-500.0f + 200.0f * static_cast<float>(column),
                         -500.0f + 200.0f * static_cast<float>(row)};
            RefPtr<Sprite> sprite = Sprite::createWithTexture(white.get());
            sprite->setPosition(p);
            batch->addChild(sprite.get());
            if (p.x + 16 > 0 && p.x - 16 < 960 && p.y + 16 > 0 && p.y - 16 < 540)
                ++expectedVisible;
        }
    // Straddling the left edge: mostly outside, but it shows.
    RefPtr<Sprite> edge = Sprite::createWithTexture(white.get());
    edge->setPosition(-10, 400);
    batch->addChild(edge.get());
    ++expectedVisible;
    // Invisible by opacity: nothing to draw.
    RefPtr<Sprite> clear = Sprite::createWithTexture(white.get());
    clear->setPosition(600, 200);
    clear->setOpacity(0);
    batch->addChild(clear.get());
    ASSERT_EQ(expectedVisible, 16);

    for (auto path : {SdlRenderer::BatchPath::Copies, SdlRenderer::BatchPath::Geometry}) {
        SCOPED_TRACE(path == SdlRenderer::BatchPath::Copies ? "copies" : "geometry");
        offscreen->renderer().setBatchPath(path);
        offscreen->drawFrame(*director);
        const SdlRenderer::FrameStats& stats = offscreen->renderer().frameStats();
        EXPECT_EQ(stats.quadsSubmitted, 102u);
        EXPECT_EQ(stats.quadsDrawn, static_cast<std::size_t>(expectedVisible));
        EXPECT_EQ(stats.quadsCulled, 102u - static_cast<std::size_t>(expectedVisible));
        expectPixel(*offscreen, {100, 100}, kWhite, "a sprite inside");
        expectPixel(*offscreen, {2, 400}, kWhite, "the part of the edge sprite that shows");
        expectPixel(*offscreen, {600, 200}, kBlack, "the transparent one");
    }
    EXPECT_EQ(offscreen->renderer().frameStats().drawCalls, 1u) << "one geometry call";
}

TEST_F(SdlRendererTest, TexturesUploadOnceAndOutliveTheirRenderer) {
    RefPtr<Texture> red = solidTexture(16, 16, kRed);
    RefPtr<Texture> green = solidTexture(16, 16, kGreen);
    for (auto [texture, x] : {std::pair{red.get(), 100.0f}, std::pair{red.get(), 200.0f},
                              std::pair{green.get(), 300.0f}}) {
        RefPtr<Sprite> sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(x, 100);
        scene->addChild(sprite.get());
    }
    {
        std::unique_ptr<SdlOffscreen> first = makeOffscreen(960, 540);
        first->drawFrame(*director);
        EXPECT_EQ(first->renderer().frameStats().uploads, 2u);
        first->drawFrame(*director);
        EXPECT_EQ(first->renderer().frameStats().uploads, 0u);
        director->setRenderer(nullptr);
    }
    // The first renderer is gone with its uploads; a second one makes its own.
    std::unique_ptr<SdlOffscreen> second = makeOffscreen(960, 540);
    second->drawFrame(*director);
    EXPECT_EQ(second->renderer().frameStats().uploads, 2u);
    expectPixel(*second, {200, 100}, kRed, "red");
    expectPixel(*second, {300, 100}, kGreen, "green");
    director->setRenderer(nullptr);
    second.reset();
    // Released after every renderer: only the bookkeeping is left to free.
    scene->removeAllChildren();
    red = nullptr;
    green = nullptr;
}

}  // namespace
