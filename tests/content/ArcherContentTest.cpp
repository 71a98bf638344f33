// The archers, arrows and effects as the build generates them, played the way the battle plays
// them: by number, with the weapon sets on their bones, one-shot effects that must leave nothing
// behind, and arrow pictures whose boxes are their hit boxes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/animation/AnimationRegistry.h"
#include "engine/animation/Armature.h"
#include "engine/animation/Bone.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/content/ContentError.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "tables/ArrowTypeTable.h"
#include "tables/SkinTable.h"
#include "tests/engine/EngineFixture.h"

namespace {

class ArcherContentTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::installSdlImageDecoder();
        eng::clearReportedContentErrors();
        eng::setLogSink([this](eng::LogPriority, std::string_view tag, std::string_view text) {
            log.push_back(std::string(tag) + ": " + std::string(text));
        });
        eng::FileUtils& files = eng::FileUtils::getInstance();
        files.setContentRoot(VANTOREL_CONTENT_DIR);
        files.setSearchPaths({"music", "img", "figure", "ui", "effect", "prop", "data", "img_en"});
    }
    void TearDown() override {
        eng::setLogSink(nullptr);
        EngineTest::TearDown();
    }

    // Registered and made the way the game's getArmature does it.
    eng::RefPtr<eng::Armature> make(const std::string& stem) {
        if (!eng::AnimationRegistry::getInstance().addDescription(stem + ".ExportJson"))
            return nullptr;
        eng::RefPtr<eng::Armature> armature = eng::Armature::create(stem);
        if (armature)
            scene->addChild(armature.get());
        return armature;
    }

    float duration(const std::string& stem, int animation) const {
        return eng::AnimationRegistry::getInstance()
            .find(stem)
            ->animations[static_cast<std::size_t>(animation)]
            .getDuration();
    }

    // Frames of 1/60 s that cover `seconds`, plus one.
    static int framesFor(float seconds) { return static_cast<int>(std::ceil(seconds * 60.0f)) + 1; }

    std::vector<std::string> log;
};

// "Archer%02d" for every skin.
std::vector<std::string> archerStems() {
    std::vector<std::string> stems;
    for (const vantorel::SkinRow& skin : vantorel::kSkins) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "Archer%02d", skin.id);
        stems.emplace_back(stem);
    }
    return stems;
}

struct Description {
    std::string stem;
    int animations;
    std::vector<int> once;  // played without looping by the game
};

TEST_F(ArcherContentTest, EveryDescriptionLoadsAndEveryAnimationPlaysToItsEnd) {
    std::vector<Description> all;
    for (const std::string& archer : archerStems())
        all.push_back({archer, 19, {2, 5, 6, 11, 16, 17, 18}});
    all.push_back({"zidantexiao", 5, {0, 1, 2, 4}});
    // One arrow animation per arrow type, numbered by it; strikes play theirs once.
    Description effect{"effect", vantorel::kArrowTypeCount, {}};
    for (const vantorel::ArrowTypeRow& type : vantorel::kArrowTypes)
        if (type.motion == vantorel::ArrowMotion::Stays)
            effect.once.push_back(type.id);
    all.push_back(effect);
    for (const Description& d : all) {
        eng::RefPtr<eng::Armature> armature = make(d.stem);
        ASSERT_TRUE(armature) << d.stem;
        EXPECT_EQ(armature->getAnimationCount(), d.animations) << d.stem;
        for (int i = 0; i < d.animations; ++i) {
            bool once = std::find(d.once.begin(), d.once.end(), i) != d.once.end();
            armature->play(i, 0.0f, !once);
            EXPECT_EQ(armature->getCurrentAnimationIndex(), i) << d.stem << " " << i;
            stepFrames(framesFor(duration(d.stem, i)));
            EXPECT_EQ(armature->isComplete(), once) << d.stem << " animation " << i;
        }
    }
    EXPECT_TRUE(log.empty()) << log.front();
}

// The shooting pose lasts 0.3 s in the game; its animation should fill it, not run past it.
TEST_F(ArcherContentTest, ShootingAnimationsLastAboutTheShootingPose) {
    for (const std::string& archer : archerStems()) {
        ASSERT_TRUE(make(archer)) << archer;
        for (int shot : {5, 6, 11, 16, 17, 18}) {
            EXPECT_GE(duration(archer, shot), 0.25f) << archer << " " << shot;
            EXPECT_LE(duration(archer, shot), 0.35f) << archer << " " << shot;
        }
    }
}

// Set A holds the plain bow, set B whatever the game put on "throw", set C the spear; the
// other weapons stay out of sight while the game has not forced a display.
TEST_F(ArcherContentTest, EachWeaponSetShowsItsOwnWeapon) {
    struct SetCase {
        std::vector<int> animations;
        bool bow, thrown, spear;
    };
    const SetCase sets[] = {
        {{0, 1, 5, 6}, true, false, false},
        {{7, 8, 11, 18}, false, true, false},
        {{12, 13, 16, 17}, false, false, true},
    };
    for (const std::string& archer : archerStems()) {
        eng::RefPtr<eng::Armature> armature = make(archer);
        ASSERT_TRUE(armature) << archer;
        eng::Bone* bow = armature->getBone("bow");
        eng::Bone* thrown = armature->getBone("throw");
        eng::Bone* spear = armature->getBone("spear");
        ASSERT_TRUE(bow && thrown && spear && armature->getBone("body")) << archer;
        EXPECT_EQ(thrown->getDisplayCount(), 3) << archer;
        for (const SetCase& set : sets)
            for (int animation : set.animations) {
                armature->play(animation, 0.0f, true);
                stepFrames(3);
                EXPECT_EQ(bow->getDisplay() != nullptr, set.bow) << archer << " " << animation;
                EXPECT_EQ(thrown->getDisplay() != nullptr, set.thrown)
                    << archer << " " << animation;
                EXPECT_EQ(spear->getDisplay() != nullptr, set.spear) << archer << " " << animation;
            }
    }
}

// The game adds the javelin picture as display 3 of "throw" and forces it; it must stay in the
// hand through the second set's animations.
TEST_F(ArcherContentTest, TheAddedJavelinStaysOnTheThrowBone) {
    eng::RefPtr<eng::Armature> armature = make("Archer03");
    ASSERT_TRUE(armature);
    eng::RefPtr<eng::Sprite> javelin = eng::Sprite::create("img/archer01_022.png");
    ASSERT_TRUE(javelin);
    eng::Bone* thrown = armature->getBone("throw");
    thrown->addDisplay(javelin.get(), 3);
    thrown->changeDisplay(3, true);
    for (int animation : {7, 8, 11, 18}) {
        armature->play(animation, 0.0f, animation == 7 || animation == 8);
        stepFrames(5);
        EXPECT_EQ(thrown->getDisplay(), javelin.get()) << animation;
    }
}

// The eat and level-up effects stay on the archer after playing once, so their last frame
// must show nothing.
TEST_F(ArcherContentTest, OneShotEffectsLeaveNothingBehind) {
    eng::RefPtr<eng::Armature> effect = make("zidantexiao");
    ASSERT_TRUE(effect);
    for (int animation : {0, 1, 4}) {
        effect->play(animation, 0.0f, false);
        stepFrames(2);
        EXPECT_FALSE(effect->getDisplayBoundingBox().size.width == 0) << animation << " shows";
        stepFrames(framesFor(duration("zidantexiao", animation)));
        ASSERT_TRUE(effect->isComplete()) << animation;
        for (const char* bone : {"glow", "ring", "ring2", "bubble", "glint", "arrow", "p0", "p1",
                                 "p2", "p3", "p4", "p5", "p6", "p7"}) {
            eng::Bone* b = effect->getBone(bone);
            ASSERT_NE(b, nullptr) << bone;
            EXPECT_TRUE(b->getDisplay() == nullptr || b->getOpacity() == 0)
                << "animation " << animation << " leaves " << bone << " showing";
        }
    }
}

// The shield surrounds the archer (its hit square is 70 x 70) and keeps showing as it loops.
TEST_F(ArcherContentTest, TheShieldLoopsAroundTheArcher) {
    eng::RefPtr<eng::Armature> effect = make("zidantexiao");
    ASSERT_TRUE(effect);
    effect->play(3, 0.0f, true);
    for (int second = 0; second < 3; ++second) {
        stepFrames(47);
        eng::Rect box = effect->getDisplayBoundingBox();
        EXPECT_GE(box.size.width, 90.0f);
        EXPECT_GE(box.size.height, 90.0f);
        EXPECT_FALSE(effect->isComplete());
    }
}

// An arrow's hit box is its effect's bounding box: flying box-shaped arrows stay slim, round
// ones cover their hit circle without being much larger, and the strikes cover ground.
TEST_F(ArcherContentTest, ArrowPicturesFitTheirHitShapes) {
    struct ArrowCase {
        int type;
        float minW, maxW, minH, maxH;
    };
    const ArrowCase arrows[] = {
        {0, 40, 56, 6, 14},     // plain arrow
        {1, 39, 60, 39, 60},    // circle of radius 20
        {2, 59, 80, 39, 70},    // radius 30
        {3, 60, 130, 40, 110},  // blade strike
        {4, 50, 110, 50, 110},  // thunder strike
        {5, 79, 125, 79, 125},  // radius 40, turning
        {6, 48, 64, 10, 20},    // flaming javelin
    };
    eng::RefPtr<eng::Armature> effect = make("effect");
    ASSERT_TRUE(effect);
    for (const ArrowCase& a : arrows) {
        bool once = a.type == 3 || a.type == 4;
        effect->play(a.type, 0.0f, !once);
        for (int frame = 0; frame < 40; frame += 7) {
            eng::Rect box = effect->getDisplayBoundingBox();
            EXPECT_GE(box.size.width, a.minW) << "type " << a.type << " frame " << frame;
            EXPECT_LE(box.size.width, a.maxW) << "type " << a.type << " frame " << frame;
            EXPECT_GE(box.size.height, a.minH) << "type " << a.type << " frame " << frame;
            EXPECT_LE(box.size.height, a.maxH) << "type " << a.type << " frame " << frame;
            // Centred on the arrow, so the box turns with it about its position.
            EXPECT_NEAR(box.getMinX() + box.getMaxX(), 0.0f, 3.0f) << "type " << a.type;
            EXPECT_NEAR(box.getMinY() + box.getMaxY(), 0.0f, 3.0f) << "type " << a.type;
            stepFrames(7);
        }
    }
}

}  // namespace
