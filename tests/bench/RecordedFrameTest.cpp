// The render benchmark's floor: a frame recorded through RecordedFrame and replayed draws the
// same pixels, and keeps only the calls that drew something.
#include "bench/RecordedFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/backends/sdl/SdlOffscreen.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatch.h"
#include "tests/engine/EngineFixture.h"

using namespace eng;

namespace {

// 32 x 32 in four colours, so that a turned or mirrored copy shows.
RefPtr<Texture> quadrantTexture() {
    Image image;
    image.width = 32;
    image.height = 32;
    image.pixels.resize(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            std::uint8_t* p = &image.pixels[static_cast<std::size_t>((y * 32 + x) * 4)];
            p[0] = x < 16 ? 255 : 0;
            p[1] = y < 16 ? 255 : 0;
            p[2] = (x + y) % 7 == 0 ? 255 : 60;
            p[3] = 255;
        }
    return Texture::create(std::move(image));
}

using RecordedFrameTest = EngineTest;

TEST_F(RecordedFrameTest, ReplayDrawsTheRecordedFrameAgainWithoutTheCulledQuads) {
    RefPtr<Texture> texture = quadrantTexture();
    scene->addChild(ColorLayer::create({40, 80, 120, 255}, 960, 540).get());
    RefPtr<SpriteBatch> batch = SpriteBatch::createWithTexture(texture.get());
    scene->addChild(batch.get());
    for (int i = 0; i < 12; ++i) {
        RefPtr<Sprite> sprite = Sprite::createWithTexture(texture.get());
        sprite->setPosition(60.0f + 70.0f * static_cast<float>(i), 270.0f);
        sprite->setRotation(static_cast<float>(i * 30));
        sprite->setFlippedX(i % 3 == 0);
        sprite->setOpacity(static_cast<std::uint8_t>(255 - i * 15));
        batch->addChild(sprite.get());
    }
    // Off the output: drawn by the scene, culled by the renderer, not part of the floor.
    RefPtr<Sprite> outside = Sprite::createWithTexture(texture.get());
    outside->setPosition(-500.0f, 270.0f);
    batch->addChild(outside.get());

    SdlOffscreen offscreen(960, 540);
    ASSERT_TRUE(offscreen.isReady());
    offscreen.attach(*director);
    SdlRenderer& renderer = offscreen.renderer();
    bench::RecordedFrame frame(renderer);
    renderer.beginFrame(offscreen.view());
    scene->render(frame);
    Image drawn;
    ASSERT_TRUE(renderer.readPixels(drawn));
    EXPECT_EQ(frame.calls(), 1u + 12u) << "the backdrop and the 12 sprites on the output";

    renderer.beginFrame(offscreen.view());
    frame.replay();
    Image replayed;
    ASSERT_TRUE(renderer.readPixels(replayed));
    EXPECT_TRUE(drawn.pixels == replayed.pixels);
    EXPECT_EQ(renderer.frameStats().quadsDrawn, 12u);
    EXPECT_EQ(renderer.frameStats().quadsCulled, 0u);

    frame.clear();
    EXPECT_EQ(frame.calls(), 0u);
}

}  // namespace
