// The real screens drawn as the desktop draws them (SDL's software renderer, the design
// stretched over the output), read back and checked pixel by pixel: the main menu under the
// launch gift, and a battle with its backdrop, ground, archer and controls where the layout and
// the battle put them, at the window's own size and stretched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/GameApplication.h"
#include "battle/ArcherSprite.h"
#include "battle/GameMap.h"
#include "battle/SpriteManager.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/backends/sdl/SdlOffscreen.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/sprite/SpriteBatch.h"
#include "platform/UIUtils.h"
#include "screens/GameLayer.h"
#include "screens/JoyStick.h"
#include "tests/game/app/AppTestSupport.h"

namespace vantorel::test {
namespace {

// Pixels, right- and bottom-exclusive.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    float midX() const { return (x0 + x1) * 0.5f; }
    float midY() const { return (y0 + y1) * 0.5f; }
};

std::ostream& operator<<(std::ostream& out, const PixelBox& b) {
    return out << "[" << b.x0 << ", " << b.y0 << " .. " << b.x1 << ", " << b.y1 << ")";
}

int difference(const eng::Image& a, const eng::Image& b, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return std::abs(a.pixels[i] - b.pixels[i]) + std::abs(a.pixels[i + 1] - b.pixels[i + 1]) +
           std::abs(a.pixels[i + 2] - b.pixels[i + 2]);
}

// Where two frames differ.
PixelBox changed(const eng::Image& a, const eng::Image& b) {
    PixelBox box{a.width, a.height, 0, 0};
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (difference(a, b, x, y) > 24) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
    return box;
}

bool isOrange(eng::Color4B c) {
    return c.r == 255 && c.g == 140 && c.b == 0;
}

class DesktopRenderTest : public AppTest {
  protected:
    // Starts the game as the desktop does, drawing into `width` x `height` pixels.
    void launch(int width, int height) {
        offscreen = std::make_unique<eng::SdlOffscreen>(width, height);
        ASSERT_TRUE(offscreen->isReady());
        runner = launchDrawnGame(*offscreen);
        ASSERT_NE(runner, nullptr);
    }
    void TearDown() override {
        detachRenderer();
        offscreen.reset();
        AppTest::TearDown();
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            offscreen->drawFrame(*eng::Director::getInstance(), dt);
    }
    // The same moment drawn again: nothing is stepped, so only what the test changed differs.
    eng::Image redraw() {
        offscreen->redraw(*eng::Director::getInstance());
        return offscreen->image();
    }
    // A node's box on the canvas, in output pixels.
    PixelBox pixelsOf(const eng::Node* node) const {
        const eng::Size size = node->getContentSize();
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (eng::Vec2 corner : {eng::Vec2{0, 0}, eng::Vec2{size.width, 0},
                                 eng::Vec2{0, size.height}, eng::Vec2{size.width, size.height}}) {
            const eng::Vec2 p = toPixels(node->convertToWorldSpace(corner));
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        return {static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
                static_cast<int>(std::ceil(maxX)), static_cast<int>(std::ceil(maxY))};
    }
    eng::Vec2 toPixels(eng::Vec2 design) const {
        const float kx = static_cast<float>(offscreen->image().width) / 960.0f;
        const float ky = static_cast<float>(offscreen->image().height) / 540.0f;
        return {design.x * kx, (540.0f - design.y) * ky};
    }
    // Hides the node for one redraw: what changes is where it was drawn.
    PixelBox drawnArea(eng::Node* node) {
        const eng::Image with = redraw();
        node->setVisible(false);
        const eng::Image without = redraw();
        node->setVisible(true);
        return changed(with, without);
    }
    void expectDrawnOver(eng::Node* node, const char* name, PixelBox expected, float slack) {
        ASSERT_NE(node, nullptr) << name;
        const PixelBox drawn = drawnArea(node);
        ASSERT_FALSE(drawn.empty()) << name << " is not drawn";
        EXPECT_NEAR(drawn.midX(), expected.midX(), slack)
            << name << " " << drawn << " vs " << expected;
        EXPECT_NEAR(drawn.midY(), expected.midY(), slack)
            << name << " " << drawn << " vs " << expected;
        // Pictures may leave a transparent margin inside the node's box, never spill far out.
        const int drawnWidth = drawn.x1 - drawn.x0, drawnHeight = drawn.y1 - drawn.y0;
        const int width = expected.x1 - expected.x0, height = expected.y1 - expected.y0;
        EXPECT_TRUE(drawnWidth >= width * 8 / 10 && drawnWidth <= width + 2 * slack)
            << name << " " << drawn << " vs " << expected;
        EXPECT_TRUE(drawnHeight >= height * 8 / 10 && drawnHeight <= height + 2 * slack)
            << name << " " << drawn << " vs " << expected;
    }

    // The design's own size, and stretched.
    struct Output {
        int w, h;
    };
    static constexpr Output kOutputs[] = {{960, 540}, {1200, 600}};

    // A fresh game drawing into `output`, in a battle.
    GameLayer* startBattleAt(Output output) {
        resetGameSingletons();
        eng::FileUtils::getInstance().setContentRoot(VANTOREL_CONTENT_DIR);
        launch(output.w, output.h);
        return startBattle();
    }

    GameLayer* startBattle() {
        SceneManager::getInstance()->addLayer(GameLayer::createLayer(1).get());
        frames(2);
        auto* battle =
            dynamic_cast<GameLayer*>(SceneManager::getInstance()->findLayer("GameLayer"));
        if (battle)
            battle->showProp(false);  // the opening prop choice would cover the archer
        frames(1);
        return battle;
    }

    std::unique_ptr<eng::SdlOffscreen> offscreen;
    std::unique_ptr<eng::HeadlessRunner> runner;
};

TEST_F(DesktopRenderTest, TheMainMenuShowsUnderTheLaunchGift) {
    launch(960, 540);
    eng::Node* gift = SceneManager::getInstance()->findLayer("GiftLayer");
    ASSERT_NE(gift, nullptr);
    eng::Node* dialog = UIUtils::seekNodeByName(gift, "img_gift");
    eng::Node* claim = UIUtils::seekNodeByName(gift, "btn_lingqu");
    eng::Node* shop =
        UIUtils::seekNodeByName(SceneManager::getInstance()->findLayer("MainLayer"), "btn_shop");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(claim, nullptr);
    ASSERT_NE(shop, nullptr);
    const eng::Image withGift = redraw();

    // The dialog's panel is a blue card over the menu, with the green claim button on it.
    const PixelBox card = pixelsOf(dialog);
    int samples = 0, blue = 0;
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) {
            const int x = card.x0 + (card.x1 - card.x0) * i / 10;
            const int y = card.y0 + (card.y1 - card.y0) * j / 10;
            const eng::Color4B c = offscreen->pixel(x, y);
            ++samples;
            blue += c.b > c.r + 30 && c.b > c.g ? 1 : 0;
        }
    EXPECT_GT(blue * 100 / samples, 50) << blue << " of " << samples << " in " << card;
    const eng::Vec2 claimAt = toPixels(claim->convertToWorldSpace(
        {claim->getContentSize().width / 2, claim->getContentSize().height / 2}));
    const eng::Color4B button =
        offscreen->pixel(static_cast<int>(claimAt.x), static_cast<int>(claimAt.y) + 12);
    EXPECT_TRUE(button.g > button.r + 40 && button.g > button.b + 40)
        << "claim button " << int(button.r) << "," << int(button.g) << "," << int(button.b);

    // Without it the menu shows where the card was; around the card the menu was only dimmed,
    // the shop button still there, darker.
    gift->setVisible(false);
    const eng::Image menu = redraw();
    gift->setVisible(true);
    auto pixelOf = [](const eng::Image& image, int x, int y) {
        const std::uint8_t* p = &image.pixels[static_cast<std::size_t>((y * image.width + x) * 4)];
        return eng::Color4B{p[0], p[1], p[2], 255};
    };
    int replaced = 0;
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j)
            replaced += difference(withGift, menu, card.x0 + (card.x1 - card.x0) * i / 10,
                                   card.y0 + (card.y1 - card.y0) * j / 10) > 90
                            ? 1
                            : 0;
    EXPECT_GT(replaced * 100 / samples, 60) << replaced << " of " << samples;
    const PixelBox shopBox = pixelsOf(shop);
    int dimmed = 0, shopSamples = 0;
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 5; ++j) {
            const int x = shopBox.x0 + (shopBox.x1 - shopBox.x0) * i / 6;
            const int y = shopBox.y0 + (shopBox.y1 - shopBox.y0) * j / 6;
            const eng::Color4B under = pixelOf(withGift, x, y);
            const eng::Color4B bare = pixelOf(menu, x, y);
            const int sumUnder = under.r + under.g + under.b;
            const int sumBare = bare.r + bare.g + bare.b;
            ++shopSamples;
            dimmed += sumUnder < sumBare && sumUnder * 10 >= sumBare * 3 ? 1 : 0;
        }
    EXPECT_GE(dimmed * 100 / shopSamples, 90) << dimmed << " of " << shopSamples;
}

TEST_F(DesktopRenderTest, ABattleShowsItsFieldArcherAndControlsWhereTheyBelong) {
    for (const Output& output : kOutputs) {
        SCOPED_TRACE(std::to_string(output.w) + "x" + std::to_string(output.h));
        GameLayer* battle = startBattleAt(output);
        ASSERT_NE(battle, nullptr);

        // Beyond the battlefield's lower-left corner the backdrop is orange.
        for (eng::Vec2 p : {eng::Vec2{300, 180}, eng::Vec2{380, 400}, eng::Vec2{250, 40}})
            EXPECT_TRUE(isOrange(offscreen->pixelAtDesign(p))) << p.x << ", " << p.y;

        // Inside it, the ground tiles: each pixel is the tile picture's pixel at that place.
        eng::SpriteBatch* ground = battle->getGameMap()->getGroundBatchNode();
        const eng::Image& tile = ground->getTexture()->getImage();
        int samples = 0, matching = 0;
        for (float x = 560; x <= 700; x += 7)
            for (float y = 232; y <= 330; y += 7) {
                const eng::Vec2 local = ground->convertToNodeSpace({x, y});
                const int tx = static_cast<int>(std::fmod(local.x, 72.0f));
                const int ty = 71 - static_cast<int>(std::fmod(local.y, 72.0f));
                const std::uint8_t* texel =
                    &tile.pixels[static_cast<std::size_t>((ty * tile.width + tx) * 4)];
                const eng::Color4B c = offscreen->pixelAtDesign({x, y});
                ++samples;
                matching += std::abs(c.r - texel[0]) + std::abs(c.g - texel[1]) +
                                        std::abs(c.b - texel[2]) <=
                                    40
                                ? 1
                                : 0;
            }
        EXPECT_GT(matching * 100 / samples, 85) << matching << " of " << samples;

        // The player's archer is drawn at (470, 270).
        ArcherSprite* player = battle->getPlayerArcher();
        ASSERT_NE(player, nullptr);
        const PixelBox archer = drawnArea(player);
        const eng::Vec2 at = toPixels({470, 270});
        EXPECT_TRUE(archer.x0 <= at.x && at.x < archer.x1 && archer.y0 <= at.y && at.y < archer.y1)
            << archer;
        EXPECT_LT(archer.x1 - archer.x0, 130 * output.w / 960) << archer;

        // The joystick and the buttons where the layout puts them.
        JoyStick* stick = battle->getJoyStick();
        ASSERT_NE(stick, nullptr);
        eng::Node* base = stick->getChildByTag(JoyStick::kBackgroundTag);
        ASSERT_NE(base, nullptr);
        expectDrawnOver(stick, "joystick", pixelsOf(base), 3);
        const eng::Vec2 centre = toPixels(
            UIUtils::seekNodeByName(battle, "panel_joystick")->convertToWorldSpace({140, 100}));
        const PixelBox baseBox = pixelsOf(base);
        EXPECT_NEAR(baseBox.midX(), centre.x, 1.5f);
        EXPECT_NEAR(baseBox.midY(), centre.y, 1.5f);
        for (const char* name : {"btn_shoot", "btn_daoju_1", "btn_daoju_2", "btn_set"}) {
            eng::Node* node = UIUtils::seekNodeByName(battle, name);
            ASSERT_NE(node, nullptr) << name;
            expectDrawnOver(node, name, pixelsOf(node), 6);
        }
    }
}

TEST_F(DesktopRenderTest, SavingPixelsDrawsTheVeryPixelsOfTheFullDrawing) {
    // Two moments of a battle, one at the field's corner (backdrop, ground, controls) and one
    // after the player walked in and the HUD changed, at the design's size and stretched: every
    // pixel is the same either way.
    for (const Output& output : kOutputs) {
        SCOPED_TRACE(std::to_string(output.w) + "x" + std::to_string(output.h));
        GameLayer* battle = startBattleAt(output);
        ASSERT_NE(battle, nullptr);
        for (int moment = 0; moment < 2; ++moment) {
            if (moment == 1) {
                ArcherSprite* me = SpriteManager::getInstance()->getPlayerArcher();
                for (int i = 0; i < 90; ++i) {
                    me->move(0.6f);
                    frames(1);
                }
            }
            offscreen->renderer().setPixelSavings(true);
            const eng::Image saved = redraw();
            offscreen->renderer().setPixelSavings(false);
            const eng::Image full = redraw();
            offscreen->renderer().setPixelSavings(true);
            ASSERT_EQ(saved.pixels.size(), full.pixels.size());
            EXPECT_TRUE(saved.pixels == full.pixels)
                << "moment " << moment << ": " << changed(saved, full);
        }
    }
}

TEST_F(DesktopRenderTest, GroundTilesOffScreenAreNotDrawn) {
    launch(960, 540);
    GameLayer* battle = startBattle();
    ASSERT_NE(battle, nullptr);
    // Only the ground is left to draw.
    battle->getLayoutRoot()->setVisible(false);
    GameMap* map = battle->getGameMap();
    eng::SpriteBatch* ground = map->getGroundBatchNode();
    for (const auto& child : map->getChildren())
        child->setVisible(child.get() == ground);
    ASSERT_EQ(ground->getChildrenCount(), 1521u);

    // At the start, and with the view in the middle of the field.
    for (eng::Vec2 mapAt : {map->getPosition(), eng::Vec2{-1000, -1000}}) {
        SCOPED_TRACE(std::to_string(mapAt.x));
        map->setPosition(mapAt);
        redraw();
        const eng::Vec2 origin = ground->convertToWorldSpace({0, 0});
        std::size_t onScreen = 0;
        for (int row = 0; row < 39; ++row)
            for (int column = 0; column < 39; ++column) {
                const float x = origin.x + 72.0f * static_cast<float>(column);
                const float y = origin.y + 72.0f * static_cast<float>(row);
                onScreen += x + 72 > 0 && x < 960 && y + 72 > 0 && y < 540 ? 1 : 0;
            }
        const eng::SdlRenderer::FrameStats& stats = offscreen->renderer().frameStats();
        EXPECT_EQ(stats.quadsSubmitted, 1521u);
        EXPECT_EQ(stats.quadsDrawn, onScreen);
        EXPECT_EQ(stats.quadsCulled, 1521u - onScreen);
        EXPECT_LT(onScreen, 200u);
    }
    // Filled to the edges: no tile at the border was dropped.
    for (auto [x, y] :
         {std::pair{0, 0}, std::pair{959, 0}, std::pair{0, 539}, std::pair{959, 539}}) {
        const eng::Color4B c = offscreen->pixel(x, y);
        EXPECT_GT(c.r + c.g + c.b, 100) << x << ", " << y;
    }
}

}  // namespace
}  // namespace vantorel::test
