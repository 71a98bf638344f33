#include "AnimationFixture.h"
#include "engine/sprite/Sprite.h"

using namespace eng;

using BoneDisplayTest = AnimationTest;

TEST_F(BoneDisplayTest, SwitchingHidingAndAddingDisplays) {
    writePng("img/gem.png", 6, 6);
    RefPtr<Armature> hero = addHero();
    ASSERT_TRUE(hero);
    Bone* bow = hero->getBone("throw");
    ASSERT_EQ(bow->getDisplayCount(), 2);
    EXPECT_EQ(bow->getDisplayIndex(), 0);

    bow->changeDisplay(1, true);
    EXPECT_EQ(bow->getDisplayIndex(), 1);
    EXPECT_EQ(draw()[0].source, kBowB);

    bow->changeDisplay(-1, true);
    EXPECT_EQ(bow->getDisplay(), nullptr);
    ASSERT_EQ(draw().size(), 1u);
    EXPECT_EQ(draw()[0].source, kBody);
    for (int outside : {2, -2}) {
        bow->changeDisplay(outside, true);
        EXPECT_EQ(bow->getDisplayIndex(), -1) << outside;
    }

    // Added past the end: the slots in between are empty and show nothing.
    RefPtr<Sprite> gem = Sprite::create("img/gem.png");
    ASSERT_TRUE(gem);
    bow->addDisplay(gem.get(), 3);
    EXPECT_EQ(bow->getDisplayCount(), 4);
    EXPECT_EQ(gem->getParent(), bow);
    EXPECT_EQ(draw().size(), 1u) << "slot 3 is not the one showing";
    bow->changeDisplay(2, true);
    EXPECT_EQ(bow->getDisplayIndex(), 2);
    EXPECT_EQ(draw().size(), 1u);
    bow->changeDisplay(3, true);
    std::vector<TexturedQuad> quads = draw();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].source, Rect(0, 0, 6, 6));
    EXPECT_EQ(corner(quads[0]), Vec2(107, 97)) << "centred on the bone like the frames";

    // Replacing the slot that shows swaps the picture at once and lets the old one go.
    RefPtr<Sprite> flash = Sprite::createWithFrameName("flash.png");
    bow->addDisplay(flash.get(), 3);
    EXPECT_EQ(draw()[0].source, kFlash);
    EXPECT_EQ(gem->getParent(), nullptr);
    EXPECT_EQ(bow->getChildrenCount(), 2u) << "the flash, and one sprite for both bows";
}

TEST_F(BoneDisplayTest, ForcedDisplaySurvivesAnimationPlayback) {
    writePng("img/gem.png", 6, 6);
    RefPtr<Armature> hero = addHero();
    ASSERT_TRUE(hero);
    Bone* bow = hero->getBone("throw");
    bow->addDisplay(Sprite::create("img/gem.png").get(), 3);
    bow->changeDisplay(3, true);
    EXPECT_TRUE(bow->isDisplayForced());

    // "shoot" keys this bone's display at every frame; "stand" rests it.
    for (bool loop : {false, true}) {
        for (int index : {1, 0}) {
            hero->play(index, 0, loop);
            for (int i = 0; i < 4; ++i) {
                stepFrames(5);
                ASSERT_EQ(bow->getDisplayIndex(), 3) << "animation " << index << " step " << i;
            }
        }
    }
    std::vector<TexturedQuad> quads = draw();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].source, Rect(0, 0, 6, 6)) << "still drawn, in the bone's place";

    // An unforced switch holds only until the animation reaches its next key of the bone.
    bow->changeDisplay(0, false);
    EXPECT_FALSE(bow->isDisplayForced());
    hero->play(1, 0, false);
    EXPECT_EQ(bow->getDisplayIndex(), 0);
    bow->changeDisplay(-1, false);
    director->drawFrame(0.05f);
    EXPECT_EQ(bow->getDisplayIndex(), -1) << "key 0 is still the one in force";
    director->drawFrame(0.07f);
    EXPECT_EQ(bow->getDisplayIndex(), 1) << "key 1 takes over";
}
