// The game's screens drawn by the OpenGL ES 2 renderer (Mesa's software rasteriser, through an
// EGL pbuffer) against the very same moments drawn by the desktop's software renderer: the main
// menu under the launch gift, the bare menu, the shop, a gift dialog and three moments of a
// battle, at the design's size and stretched.
#include "engine/backends/gles/GlesRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "app/GameApplication.h"
#include "battle/ArcherSprite.h"
#include "battle/SpriteManager.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/backends/hosted/HostedRunner.h"
#include "engine/backends/sdl/SdlOffscreen.h"
#include "engine/scene/Scene.h"
#include "screens/GameLayer.h"
#include "screens/GiftLayer.h"
#include "screens/ShopLayer.h"
#include "tests/engine/backends/gles/EglPbuffer.h"
#include "tests/game/app/AppTestSupport.h"

namespace vantorel::test {
namespace {

// How far two drawings of one moment are apart.
struct Comparison {
    std::size_t pixels = 0;
    std::size_t pixelsOver = 0;  // a channel more than kTolerance off the same pixel
    // ... and off every pixel around it as well: not a boundary between two texels that the
    // rasterisers put on either side.
    std::size_t pixelsWrong = 0;
    int largestWrong = 0;
    std::string firstWrong;  // where, for the message
};

// SDL's software renderer blends in integers that round down: a partly transparent pixel may
// come out up to 3/255 darker than exact arithmetic (GL's) gives.
constexpr int kTolerance = 3;

int channelDifference(const eng::Image& a, std::size_t i, const eng::Image& b, std::size_t j) {
    int worst = 0;
    for (std::size_t channel = 0; channel < 3; ++channel)
        worst = std::max(worst, std::abs(a.pixels[i * 4 + channel] - b.pixels[j * 4 + channel]));
    return worst;
}

Comparison compare(const eng::Image& expected, const eng::Image& drawn) {
    Comparison result;
    const int w = expected.width, h = expected.height;
    result.pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto at = [w](int px, int py) {
                return static_cast<std::size_t>(py) * static_cast<std::size_t>(w) +
                       static_cast<std::size_t>(px);
            };
            const int same = channelDifference(expected, at(x, y), drawn, at(x, y));
            if (same <= kTolerance)
                continue;
            ++result.pixelsOver;
            int nearest = same;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h)
                        nearest = std::min(
                            nearest, channelDifference(expected, at(nx, ny), drawn, at(x, y)));
                }
            if (nearest <= kTolerance)
                continue;
            if (result.pixelsWrong++ == 0) {
                std::ostringstream where;
                where << "(" << x << ", " << y << ") off by " << nearest;
                result.firstWrong = where.str();
            }
            result.largestWrong = std::max(result.largestWrong, nearest);
        }
    }
    return result;
}

class GlesRendererTest : public AppTest {
  protected:
    void start(int width, int height) {
        context.reset();  // one context at a time: the old one's teardown would undo the new
        context = std::make_unique<eng::test::EglPbuffer>(width, height);
        if (!context->ready())
            GTEST_SKIP() << "no OpenGL ES 2 context here: " << context->whyNot();
        gles = eng::GlesRenderer::create();
        ASSERT_NE(gles, nullptr);
        software = std::make_unique<eng::SdlOffscreen>(width, height);
        ASSERT_TRUE(software->isReady());
        runner = launchDrawnGame(*software);
        ASSERT_NE(runner, nullptr);
    }
    void TearDown() override {
        detachRenderer();
        software.reset();
        AppTest::TearDown();  // textures go while the context is still there
        gles.reset();
        context.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            software->drawFrame(*eng::Director::getInstance());
    }

    // The scene as it stands, drawn by both, nothing stepped in between.
    void expectSameDrawing(const std::string& moment) {
        SCOPED_TRACE(moment);
        eng::Director* director = eng::Director::getInstance();
        software->redraw(*director);
        const eng::Image& expected = software->image();
        gles->beginFrame(software->view(), expected.width, expected.height);
        director->getRunningScene()->render(*gles);
        eng::Image drawn;
        ASSERT_TRUE(gles->readPixels(drawn));
        ASSERT_EQ(drawn.width, expected.width);
        ASSERT_EQ(drawn.height, expected.height);
        const Comparison c = compare(expected, drawn);
        // Every pixel within 3/255 of the software renderer's or, where a picture is scaled by a
        // fraction, of one of its neighbours': both sample the nearest texel, but where a
        // boundary between two texels falls near a pixel's centre the two may land on either
        // side of it. Turned pictures (the archers' limbs, particles, spinning pellets) the
        // software renderer rotates with an algorithm of its own, which puts their edges up to
        // two pixels elsewhere: half a percent of the picture may differ there (the most seen
        // is a third of a percent, the pulsing title of the main menu).
        EXPECT_LE(c.pixelsWrong * 200, c.pixels)
            << c.pixelsWrong << " pixels off, first at " << c.firstWrong << ", largest "
            << c.largestWrong << " (" << c.pixelsOver << " of " << c.pixels
            << " off the same pixel)";
        std::cout << "[ gles     ] " << moment << ": " << c.pixelsOver << " of " << c.pixels
                  << " pixels more than 3/255 off the same pixel, " << c.pixelsWrong
                  << " off every neighbour too\n";
    }

    std::unique_ptr<eng::test::EglPbuffer> context;
    std::unique_ptr<eng::GlesRenderer> gles;
    std::unique_ptr<eng::SdlOffscreen> software;
    std::unique_ptr<eng::HeadlessRunner> runner;
};

TEST_F(GlesRendererTest, TheMenusAndDialogsDrawAsTheDesktopDrawsThem) {
    start(960, 540);
    if (IsSkipped())
        return;
    expectSameDrawing("the main menu under the launch gift");
    eng::Node* gift = SceneManager::getInstance()->findLayer("GiftLayer");
    ASSERT_NE(gift, nullptr);
    gift->removeFromParent();
    frames(2);
    expectSameDrawing("the bare main menu");
    SceneManager::getInstance()->addLayer(ShopLayer::createLayer().get());
    frames(30);
    expectSameDrawing("the shop");
    SceneManager::getInstance()->addDialog(GiftLayer::createLayer(1).get());
    frames(30);
    expectSameDrawing("a gift dialog over the shop");
}

TEST_F(GlesRendererTest, ABattleDrawsAsTheDesktopDrawsIt) {
    for (const auto& [width, height] : {std::pair{960, 540}, std::pair{1200, 600}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        resetGameSingletons();
        eng::FileUtils::getInstance().setContentRoot(VANTOREL_CONTENT_DIR);
        gles.reset();
        start(width, height);
        if (IsSkipped())
            return;
        SceneManager::getInstance()->addLayer(GameLayer::createLayer(1).get());
        frames(2);
        expectSameDrawing(size + " the opening prop choice");
        auto* battle =
            dynamic_cast<GameLayer*>(SceneManager::getInstance()->findLayer("GameLayer"));
        ASSERT_NE(battle, nullptr);
        battle->showProp(false);
        frames(1);
        expectSameDrawing(size + " the field's corner");
        ArcherSprite* me = SpriteManager::getInstance()->getPlayerArcher();
        for (int i = 0; i < 120; ++i) {
            me->move(0.6f);
            frames(1);
        }
        expectSameDrawing(size + " two seconds in, the player walked into the field");
    }
}

// As on a phone: the hosted runner, on a surface twice the design's size, draws each frame it
// is given through the renderer, at the surface's own size, and follows the surface when it turns.
TEST_F(GlesRendererTest, TheHostedRunnerDrawsItsFramesThroughIt) {
    context = std::make_unique<eng::test::EglPbuffer>(1920, 1080);
    if (!context->ready())
        GTEST_SKIP() << "no OpenGL ES 2 context here: " << context->whyNot();
    ASSERT_TRUE(eng::GlesRenderer::hasCurrentContext());
    gles = eng::GlesRenderer::create();
    ASSERT_NE(gles, nullptr);
    vantorel_main(nullptr);
    eng::HostedRunner hosted(*getStartedApplication());
    ASSERT_TRUE(hosted.launch({1920, 1080}));
    hosted.setRenderer(gles.get());
    for (int i = 0; i < 30; ++i)
        hosted.frame(1.0 / 60.0);
    eng::Image shown;
    ASSERT_TRUE(gles->readPixels(shown));
    EXPECT_EQ(shown.width, 1920);
    EXPECT_EQ(shown.height, 1080);
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < shown.pixels.size(); i += 4 * 97)
        colours.insert(static_cast<std::uint32_t>(shown.pixels[i]) << 16 |
                       static_cast<std::uint32_t>(shown.pixels[i + 1]) << 8 | shown.pixels[i + 2]);
    EXPECT_GT(colours.size(), 200u) << "the menu is drawn, not a cleared surface";

    // The very moment drawn straight onto the surface: the same pixels.
    eng::Director* director = eng::Director::getInstance();
    gles->beginFrame(*director->getView(), 1920, 1080);
    director->getRunningScene()->render(*gles);
    eng::Image direct;
    ASSERT_TRUE(gles->readPixels(direct));
    EXPECT_TRUE(direct.pixels == shown.pixels);

    hosted.launch({960, 540});  // the surface changed size
    hosted.frame(1.0 / 60.0);
    ASSERT_TRUE(gles->readPixels(shown));
    EXPECT_EQ(shown.width, 960);
    EXPECT_EQ(shown.height, 540);
    hosted.setRenderer(nullptr);
}

}  // namespace
}  // namespace vantorel::test
