/*
 * Launches GameApplication through a headless runner and checks what the launch leaves in the
 * engine: window, search paths, atlases, random sequence and frame loop. The fixture holds the
 * application but builds the runner only when a test calls launch(), so a test can first put a
 * view, a language, a content root or director settings in place and see how the launch treats
 * them. The results are read back from singletons such as Director, FileUtils and
 * SpriteFrameCache, which carry state from one launch to the next unless they are reset. The last
 * test comes in through the start hook instead, which makes an application but does not launch it.
 */
#include "app/GameApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainScene.h"
#include "app/StartHook.h"
#include "engine/app/View.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/render/Image.h"
#include "screens/GameLayer.h"
#include "tests/game/app/AppTestSupport.h"

namespace vantorel::test {
namespace {

using Names = std::vector<std::string>;

// The language code is compared whole: "zho" begins with "zh" and still gets the English folders,
// and so does an empty code.
TEST(SearchPathsTest, ChineseGetsTheChineseFoldersAndEveryOtherLanguageTheEnglishOnes) {
    const Names common{"music", "img", "figure", "ui", "effect", "prop"};
    struct Case {
        const char* language;
        Names tail;
    };
    const Case cases[] = {
        {"zh", {"img_zh", "data_zh"}}, {"en", {"data", "img_en"}}, {"fr", {"data", "img_en"}},
        {"ja", {"data", "img_en"}},    {"", {"data", "img_en"}},   {"zho", {"data", "img_en"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Names expected = common;
        // The language folders go behind the common ones. Vectors compare element by element, so
        // the order is part of the check: the Chinese list has its picture folder before its data
        // folder, the English list the other way round.
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(GameApplication::searchPathsFor(c.language), expected);
    }
}

class GameApplicationTest : public AppTest {
  protected:
    // Launches as the engine would on a desktop: no view yet.
    // Seeded, so that a match started here plays the same every run.
    bool launch(GameApplication& launched) {
        // The seed has to be in before the launch, because the launch is what starts the random
        // sequence over.
        launched.setRandomSeed(20250101);
        // Kept in a member so that a test can go on stepping frames and switching to the
        // background after launch() has returned.
        runner = std::make_unique<eng::HeadlessRunner>(launched);
        return runner->launch();
    }
    // Declared before the runner, so it is destroyed after it; the runner is built on a reference
    // to this object.
    GameApplication app;
    std::unique_ptr<eng::HeadlessRunner> runner;
};

TEST_F(GameApplicationTest, TheSurfaceHasEightBitColourTwentyFourBitDepthAndEightBitStencil) {
    eng::SurfaceAttributes attributes;
    // Each field starts at 1, which is none of the expected values, so a field that
    // configureSurface() leaves alone makes the test fail.
    attributes.red = attributes.green = attributes.blue = attributes.alpha = 1;
    attributes.depth = attributes.stencil = 1;
    app.configureSurface(attributes);
    EXPECT_EQ(attributes.red, 8);
    EXPECT_EQ(attributes.green, 8);
    EXPECT_EQ(attributes.blue, 8);
    EXPECT_EQ(attributes.alpha, 8);
    EXPECT_EQ(attributes.depth, 24);
    EXPECT_EQ(attributes.stencil, 8);
}

TEST_F(GameApplicationTest, LaunchOnADesktopMakesTheWindowAndOpensOnTheMainMenu) {
    eng::Director* director = eng::Director::getInstance();
    // The overlay and the frame interval start out opposite to what is expected below, so the
    // checks prove that the launch sets them and does not merely find them at their defaults.
    director->setStatsOverlayVisible(true);
    director->setFrameInterval(1.0 / 30.0);
    eng::setLanguageOverride("fr");

    ASSERT_TRUE(launch(app));
    eng::View* view = director->getView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getTitle(), "Vantorel");
    EXPECT_EQ(view->getFrameSize().width, 960.0f);
    EXPECT_EQ(view->getFrameSize().height, 540.0f);
    EXPECT_EQ(view->getDesignResolutionSize().width, 960.0f);
    EXPECT_EQ(view->getDesignResolutionSize().height, 540.0f);
    EXPECT_EQ(view->getResolutionPolicy(), eng::ResolutionPolicy::Stretch);
    EXPECT_FALSE(director->isStatsOverlayVisible());
    EXPECT_DOUBLE_EQ(director->getFrameInterval(), 1.0 / 60.0);
    EXPECT_EQ(eng::FileUtils::getInstance().getSearchPaths(),
              GameApplication::searchPathsFor("fr"));

    ASSERT_NE(MainScene::getRootScene(), nullptr);
    runner->stepFrame();  // the engine takes the scene in at its next frame
    EXPECT_EQ(director->getRunningScene(), MainScene::getRootScene());
    EXPECT_EQ(shownLayers(), (Names{"MainLayer", "GiftLayer"}));
    EXPECT_EQ(hostCalls, (Names{"setIsShowExitDialog 1"}));
}

TEST_F(GameApplicationTest, AViewTheHostSuppliedIsKeptAndStretchedOverTheDesign) {
    // The frame and the design differ in shape on purpose: 2400 / 960 gives a scale of 2.5 across
    // and 1080 / 540 one of 2.0 upward. A policy that kept the proportions would give two equal
    // scales.
    eng::RefPtr<eng::View> phone = eng::View::create("phone", {2400, 1080});
    // The view has to be in place before the launch, which makes a window of its own only when the
    // director has none.
    eng::Director::getInstance()->setView(phone.get());
    ASSERT_TRUE(launch(app));
    EXPECT_EQ(eng::Director::getInstance()->getView(), phone.get());
    // Both directions filled: the whole design is visible, scaled unevenly.
    EXPECT_EQ(eng::Director::getInstance()->getVisibleSize().width, 960.0f);
    EXPECT_EQ(eng::Director::getInstance()->getVisibleSize().height, 540.0f);
    EXPECT_FLOAT_EQ(phone->getScaleX(), 2.5f);
    EXPECT_FLOAT_EQ(phone->getScaleY(), 2.0f);
}

TEST_F(GameApplicationTest, TheLanguageChoosesTheDataFolderThatTheTablesAreReadFrom) {
    eng::setLanguageOverride("zh");
    ASSERT_TRUE(launch(app));
    const Names paths = eng::FileUtils::getInstance().getSearchPaths();
    // Guards the index below: size() is unsigned, so size() - 2 would wrap round to a huge number
    // on a shorter list.
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths[paths.size() - 2], "img_zh");
    EXPECT_EQ(paths.back(), "data_zh");
    // Goes through a real lookup as well, so the folder has to exist and be searched, not just be
    // listed.
    EXPECT_NE(eng::FileUtils::getInstance().fullPathForFilename("FigureData.json").find("data_zh/"),
              std::string::npos);
}

TEST_F(GameApplicationTest, TheEightAtlasesOfTheContentArePreloaded) {
    ASSERT_TRUE(launch(app));
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    for (const char* frame : {"archer01_bow.png", "archer02_bow.png", "archer03_bow.png",
                              "archer04_bow.png", "archer05_bow.png", "effect_arrow_0.png",
                              "zidantexiao_bubble.png", "xiaoguo_dust_0.png"}) {
        SCOPED_TRACE(frame);
        EXPECT_TRUE(frames.hasFrame(frame));
    }
    // The capture also covers the launch, so a message about an atlas file shows up here even when
    // all the frames above were found.
    for (const eng::test::LogLine& line : log_.lines)
        EXPECT_EQ(line.text.find(".plist"), std::string::npos) << line.text;
}

TEST_F(GameApplicationTest, TheAtlasesAreLoadedInTheirOrder) {
    // Eight stand-in atlases in a content folder of their own. Atlas i holds the frames p_i to
    // p_7, each pointing at column i of one picture, so frame p_k ends up at column k exactly
    // when every atlas was loaded after all the ones before it.
    const std::string root = tmp_ / "content";
    eng::Image image;
    // One column for each atlas, one row, and four bytes to a pixel.
    image.width = 8;
    image.height = 1;
    image.pixels.assign(8 * 4, 255);
    std::filesystem::create_directories(root);
    std::string error;
    ASSERT_TRUE(eng::writePng(image, root + "/probe.png", error)) << error;
    const char* atlases[] = {"Archer010.plist",    "Archer020.plist", "Archer030.plist",
                             "Archer040.plist",    "Archer050.plist", "effect0.plist",
                             "zidantexiao0.plist", "xiaoguo0.plist"};
    for (int i = 0; i < 8; ++i) {
        std::string plist =
            "<plist version=\"1.0\"><dict><key>texture</key><string>probe.png</string>"
            "<key>frames</key><dict>";
        // Frame p_2, for example, is in atlases 0, 1 and 2 with x at 0, 1 and 2. The atlas loaded
        // last wins, so p_2 ends at x = 2 only if atlas 2 came after the other two.
        for (int k = i; k < 8; ++k)
            plist += "<key>p_" + std::to_string(k) + "</key><dict><key>x</key><integer>" +
                     std::to_string(i) +
                     "</integer><key>y</key><integer>0</integer><key>w</key><integer>1</integer>"
                     "<key>h</key><integer>1</integer></dict>";
        plist += "</dict></dict></plist>";
        eng::test::writeFile(root + "/" + atlases[i], plist);
    }
    // Set before the launch, since the launch does the preloading. The folder holds nothing but
    // the picture and the eight atlases, and the launch is still expected to succeed.
    eng::FileUtils::getInstance().setContentRoot(root);

    ASSERT_TRUE(launch(app));
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        eng::SpriteFrame* frame =
            eng::SpriteFrameCache::getInstance().getFrame("p_" + std::to_string(k));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRect().origin.x, static_cast<float>(k));
    }
}

TEST_F(GameApplicationTest, AFixedSeedReplaysTheSameRandomNumbers) {
    // Each run starts from reset singletons with an application and a runner of its own, so that
    // the seed is the only thing that differs between two runs.
    auto drawsAfterLaunch = [](long seed) {
        resetGameSingletons();
        eng::FileUtils::getInstance().setContentRoot(VANTOREL_CONTENT_DIR);
        eng::randomFloat();  // whatever was drawn before, the launch starts the sequence over
        GameApplication application;
        application.setRandomSeed(seed);
        eng::HeadlessRunner headless(application);
        // EXPECT and not ASSERT, because an ASSERT returns without a value and this lambda has to
        // return its draws.
        EXPECT_TRUE(headless.launch());
        std::vector<float> draws;
        for (int i = 0; i < 4; ++i)
            draws.push_back(eng::randomFloat());
        return draws;
    };
    const std::vector<float> first = drawsAfterLaunch(42);
    EXPECT_EQ(drawsAfterLaunch(42), first);
    // Without this a launch that ignored the seed and used a constant one would pass the check
    // above.
    EXPECT_NE(drawsAfterLaunch(43), first);
}

TEST_F(GameApplicationTest, TheBackgroundStopsTheFrameLoopAndTheMatchGoesOnWhereItStood) {
    ASSERT_TRUE(launch(app));
    runner->stepFrame();
    // The reference returned by createLayer() is a temporary that ends with this statement, so the
    // match is fetched again by its name.
    SceneManager::getInstance()->addLayer(GameLayer::createLayer(1).get());
    auto* game = dynamic_cast<GameLayer*>(SceneManager::getInstance()->findLayer("GameLayer"));
    ASSERT_NE(game, nullptr);
    runner->stepFrames(60);
    const float remaining = game->getRemainingTime();
    // Shows that the match clock was running before the background stops it; otherwise the
    // equality further down would prove nothing.
    EXPECT_LT(remaining, GameLayer::kMatchSeconds);
    const std::uint64_t frames = eng::Director::getInstance()->getTotalFrames();

    runner->enterBackground();
    EXPECT_FALSE(eng::Director::getInstance()->isFrameLoopRunning());
    EXPECT_FALSE(runner->stepFrame());
    // At 60 frames a second this would be two seconds of play. Neither the frame count nor the
    // clock may move, which is why the remaining time is compared exactly.
    runner->stepFrames(120);
    EXPECT_EQ(eng::Director::getInstance()->getTotalFrames(), frames);
    EXPECT_EQ(game->getRemainingTime(), remaining);
    EXPECT_FALSE(game->getIsPause());  // not paused, only not stepped

    runner->enterForeground();
    EXPECT_TRUE(eng::Director::getInstance()->isFrameLoopRunning());
    runner->stepFrames(60);
    EXPECT_EQ(SceneManager::getInstance()->findLayer("GameLayer"), game);
    // Sixty frames of 1/60 s take one second off, and the time spent in the background is not made
    // up. The tolerance is for the rounding of many small steps.
    EXPECT_NEAR(game->getRemainingTime(), remaining - 1.0f, 1e-3f);
    EXPECT_EQ(shownLayers(), (Names{"GameLayer"}));
}

TEST_F(GameApplicationTest, TheStartHookLogsItsLineAndMakesTheOneApplication) {
    // Drops whatever the set-up logged, so that the count of one below is the hook's line alone.
    log_.lines.clear();
    vantorel_main(nullptr);
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_EQ(log_.lines[0].priority, eng::LogPriority::Debug);
    EXPECT_EQ(log_.lines[0].tag, "main");
    EXPECT_NE(log_.lines[0].text.find("vantorel_main"), std::string::npos);

    GameApplication* started = getStartedApplication();
    ASSERT_NE(started, nullptr);
    // The fixture's own application was constructed earlier, yet the engine's current one has to
    // be the one the hook made.
    EXPECT_EQ(eng::Application::getInstance(), started);
    // Nothing launched yet: that is the engine's call.
    EXPECT_EQ(MainScene::getRootScene(), nullptr);
    EXPECT_EQ(eng::Director::getInstance()->getView(), nullptr);

    // A second call has to keep the first application: the same pointer comes back.
    vantorel_main(nullptr);
    EXPECT_EQ(getStartedApplication(), started);
    // The started application is not the fixture's, so the test ends it by hand.
    destroyStartedApplication();
    EXPECT_EQ(getStartedApplication(), nullptr);
}

}  // namespace
}  // namespace vantorel::test
