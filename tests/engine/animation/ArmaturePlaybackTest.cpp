#include <filesystem>

#include "AnimationFixture.h"
#include "tests/support/AllocationCounter.h"

using namespace eng;

using ArmaturePlaybackTest = AnimationTest;

TEST_F(ArmaturePlaybackTest, BonesRestAndDrawInBoneZOrderBeforeAnyPlay) {
    RefPtr<Armature> hero = addHero();
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->getArmatureName(), "hero");
    EXPECT_EQ(hero->getAnimationCount(), 2);
    EXPECT_EQ(hero->getAnimationIndex("shoot"), 1);
    EXPECT_EQ(hero->getCurrentAnimationIndex(), -1);
    ASSERT_TRUE(hero->getBone("throw"));
    EXPECT_FALSE(hero->getBone("wing"));

    std::vector<TexturedQuad> quads = draw();
    ASSERT_EQ(quads.size(), 2u) << "flash rests hidden";
    EXPECT_EQ(quads[0].source, kBowA) << "throw (z 0) is drawn before body (z 1)";
    // The hero stands at (100, 100) and the bone at x 10, so the bow's centre is (110, 100); half
    // its size, (4, 2), gives the corner (106, 98).
    EXPECT_EQ(corner(quads[0]), Vec2(106, 98)) << "an 8x4 bow centred on its bone at x 10";
    EXPECT_EQ(quads[1].source, kBody);
    EXPECT_EQ(corner(quads[1]), Vec2(96, 96));

    // The description was read once: with the file gone, the hero is still made from it.
    std::filesystem::remove(root / "anim/hero.ExportJson");
    // Succeeds without the file because the description is already registered; reading it again
    // would fail and leave a log line.
    EXPECT_TRUE(AnimationRegistry::getInstance().addDescription("anim/hero.ExportJson"));
    EXPECT_TRUE(Armature::create("hero"));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(ArmaturePlaybackTest, PlayOnceKeepsItsLastFrameAndReportsCompletionOnce) {
    RefPtr<Armature> hero = addHero();
    ASSERT_TRUE(hero);
    Bone* bow = hero->getBone("throw");
    Bone* flash = hero->getBone("flash");
    int completions = 0;
    int completedIndex = -1;
    hero->setCompletionCallback([&](Armature& armature, int index) {
        EXPECT_EQ(&armature, hero.get());
        ++completions;
        completedIndex = index;
    });

    hero->play(1, 0, false);
    EXPECT_EQ(bow->getDisplayIndex(), 0) << "the first frame shows at once";
    // Frame 1.5 lies between key 1 (rotation 90) and key 2, which gives no rotation and so means
    // 0. The display does not blend: key 1 stays in force until frame 2.
    stepFrames(9);  // 0.15 s: frame 1.5
    EXPECT_EQ(bow->getDisplayIndex(), 1);
    EXPECT_NEAR(bow->getRotation(), 45.0f, 1e-3f) << "halfway from 90 back to 0";
    // The last key is reached at 0.2 s, but the play ends at 0.3 s, so it must not count as
    // complete yet.
    stepFrames(6);  // 0.25 s: frame 2.5, the last frame still has its time to run
    EXPECT_EQ(bow->getDisplayIndex(), -1);
    EXPECT_EQ(flash->getDisplayIndex(), 0);
    EXPECT_FALSE(hero->isComplete());
    EXPECT_EQ(completions, 0);

    stepFrames(6);  // 0.35 s: past the 0.3 s the animation lasts
    EXPECT_TRUE(hero->isComplete());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completedIndex, 1);

    // A further second shows that the completion is not reported again while the last frame stays
    // up.
    stepFrames(60);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(hero->getCurrentAnimationIndex(), 1);
    EXPECT_EQ(director->getScheduler().getScheduledCount(), 0u) << "an ended play stops ticking";
    std::vector<TexturedQuad> quads = draw();
    ASSERT_EQ(quads.size(), 2u) << "body and the flash of the last frame";
    EXPECT_EQ(quads[1].source, kFlash);
    // The flash is 8x8 and its key puts it at x 20: 100 + 20 - 4 = 116 and 100 - 4 = 96.
    EXPECT_EQ(corner(quads[1]), Vec2(116, 96));
    EXPECT_EQ(quads[1].color.a, 128);

    // Playing again starts over and completes again.
    hero->play(1, 0, false);
    EXPECT_FALSE(hero->isComplete());
    EXPECT_EQ(bow->getDisplayIndex(), 0);
    stepFrames(20);
    EXPECT_EQ(completions, 2);
}

TEST_F(ArmaturePlaybackTest, CompletionCallbackMayStartTheNextAnimation) {
    RefPtr<Armature> hero = addHero();
    ASSERT_TRUE(hero);
    int completions = 0;
    hero->setCompletionCallback([&](Armature& armature, int) {
        ++completions;
        // Starts a new play while the old one is still reporting its end. The armature must not
        // mark itself complete or stop ticking after this call, or the new play would stand still.
        armature.play(0, 0, true);
    });
    hero->play(1, 0, false);
    // One frame at a time, so that the loop stops in the very frame that completes; the 6 frames
    // below then count from the start of "stand". Completion is due after about 18 frames, and 30
    // is the limit.
    for (int i = 0; i < 30 && completions == 0; ++i)
        stepFrames(1);
    ASSERT_EQ(completions, 1);
    EXPECT_EQ(hero->getCurrentAnimationIndex(), 0);
    EXPECT_FALSE(hero->isComplete());
    stepFrames(6);  // 0.1 s into "stand": frame 1
    EXPECT_NEAR(hero->getBone("body")->getPositionY(), 2.0f, 1e-3f) << "the new play advances";
    EXPECT_EQ(completions, 1);
}

TEST_F(ArmaturePlaybackTest, LoopingWrapsAndNeverCompletes) {
    RefPtr<Armature> hero = addHero();
    ASSERT_TRUE(hero);
    bool completed = false;
    hero->setCompletionCallback([&](Armature&, int) { completed = true; });
    hero->play(0, 0, true);
    Bone* body = hero->getBone("body");

    // "stand" lasts 0.4 s; body y is 2 per frame up to frame 2, then holds 4.
    struct Step {
        float dt;
        float expectedY;
    };
    float total = 0;
    // Totals and times within the 0.4 s loop: 0.1 is frame 1 (y 2); 0.3 is frame 3 (held at 4);
    // 0.45 and 0.85 are both 0.05 into a loop, frame 0.5 (y 1); 1.85 is 0.25 in, frame 2.5 (y 4);
    // 2.05 is 0.05 in again. The step of 1.0 s passes several ends at once, so wrapping must take
    // off whole loops, not just one.
    for (const Step& step : {Step{0.1f, 2}, Step{0.2f, 4}, Step{0.15f, 1}, Step{0.4f, 1},
                             Step{1.0f, 4}, Step{0.2f, 1.0f}}) {
        director->drawFrame(step.dt);
        total += step.dt;
        EXPECT_NEAR(body->getPositionY(), step.expectedY, 1e-3f) << "at " << total << " s";
    }
    EXPECT_FALSE(completed);
    EXPECT_FALSE(hero->isComplete());
    EXPECT_EQ(hero->getCurrentAnimationIndex(), 0);
}

TEST_F(ArmaturePlaybackTest, SwitchingAnimationsRestsWhatTheNewOneDoesNotMove) {
    RefPtr<Armature> hero = addHero();
    ASSERT_TRUE(hero);
    bool completed = false;
    hero->setCompletionCallback([&](Armature&, int) { completed = true; });
    Bone* bow = hero->getBone("throw");
    hero->play(1, 0, false);
    // 0.15 s into "shoot", which leaves the bow with display 1 and a rotation of 45 degrees: both
    // must be undone by "stand", which has no keys for this bone.
    stepFrames(9);
    ASSERT_EQ(bow->getDisplayIndex(), 1);

    hero->play(0, 0, true);
    EXPECT_EQ(hero->getCurrentAnimationIndex(), 0);
    EXPECT_EQ(bow->getDisplayIndex(), 0) << "back to the bone's rest display";
    EXPECT_EQ(bow->getRotation(), 0.0f);
    EXPECT_EQ(hero->getBone("flash")->getDisplayIndex(), -1);
    // 0.5 s is longer than "shoot" would have needed to finish.
    stepFrames(30);
    EXPECT_FALSE(completed) << "the interrupted play never completes";

    // Numbers outside the animations change nothing.
    for (int index : {2, -1}) {
        hero->play(index, 0, false);
        EXPECT_EQ(hero->getCurrentAnimationIndex(), 0);
        // The refused call asked for no looping, so this shows that its other arguments were
        // dropped along with the index.
        EXPECT_TRUE(hero->isLooping());
    }
    EXPECT_TRUE(loggedAbout("hero.ExportJson: has no animation 2"));
}

TEST_F(ArmaturePlaybackTest, BlendTimeCrossFadesFromTheCurrentPose) {
    RefPtr<Armature> hero = addHero();
    ASSERT_TRUE(hero);
    Bone* body = hero->getBone("body");
    hero->play(0, 0, true);
    // Frame 3 of "stand", where the body holds y 4; this is the pose the blend starts from.
    director->drawFrame(0.3f);
    ASSERT_NEAR(body->getPositionY(), 4.0f, 1e-3f);

    // "shoot" leaves the body at rest (y 0): a 0.2 s blend gets there in a straight line.
    hero->play(1, 0.2f, false);
    EXPECT_NEAR(body->getPositionY(), 4.0f, 1e-3f);
    EXPECT_EQ(hero->getBone("throw")->getDisplayIndex(), 0) << "displays switch at once";
    // Half of the 0.2 s blend: halfway from 4 to 0 is 2.
    director->drawFrame(0.1f);
    EXPECT_NEAR(body->getPositionY(), 2.0f, 1e-3f);
    director->drawFrame(0.1f);
    EXPECT_NEAR(body->getPositionY(), 0.0f, 1e-3f);

    // Without a blend time the new pose is taken at once.
    hero->play(0, 0, true);
    director->drawFrame(0.3f);
    // The body is at y 4 again, and a blend time of 0 must put it at 0 within the call itself,
    // with no frame in between.
    hero->play(1, 0, false);
    EXPECT_EQ(body->getPositionY(), 0.0f);
}

TEST_F(ArmaturePlaybackTest, SteadyPlaybackAllocatesNothing) {
    RefPtr<Armature> hero = addHero();
    ASSERT_TRUE(hero);
    hero->play(1, 0, true);  // every frame poses bones; displays change at each key and wrap
    RecordingRenderer renderer;
    director->setRenderer(&renderer);
    auto frame = [&] {
        renderer.clear();
        director->drawFrame(1.0f / 60.0f);
    };
    // Half a second of warm-up covers a whole loop of 0.3 s, so buffers that grow on first use
    // have reached their size before counting starts.
    for (int i = 0; i < 30; ++i)
        frame();
    std::size_t before = alloc_counter::allocationCount();
    // Two seconds, more than six loops, so each display change and the wrap come up repeatedly
    // while counting.
    for (int i = 0; i < 120; ++i)
        frame();
    std::size_t after = alloc_counter::allocationCount();
    // The renderer is a local, and the director would otherwise keep a pointer to it after the
    // test returns.
    director->setRenderer(nullptr);
    EXPECT_EQ(after, before);
    // Guards against an empty success: without drawing, the equal counts would prove little.
    EXPECT_GT(renderer.quadsDrawn(), 0u);
}

TEST_F(ArmaturePlaybackTest, DisplayBoundingBoxEnclosesWhatIsShown) {
    RefPtr<Armature> hero = addHero();
    ASSERT_TRUE(hero);
    hero->setPosition(100, 50);
    hero->setScale(2);
    // Body (-4, -4)-(4, 4) and the bow (6, -2)-(14, 2), doubled, around (100, 50).
    EXPECT_EQ(hero->getDisplayBoundingBox(), Rect(92, 42, 36, 16));
    hero->getBone("throw")->changeDisplay(-1, true);
    EXPECT_EQ(hero->getDisplayBoundingBox(), Rect(92, 42, 16, 16));
    hero->getBone("body")->changeDisplay(-1, true);
    // With nothing shown, the box has no size and sits at the hero's own position.
    EXPECT_EQ(hero->getDisplayBoundingBox(), Rect(100, 50, 0, 0));
}

TEST_F(ArmaturePlaybackTest, PosingOnDemandShowsWhatEagerPosingWould) {
    // Two heroes play the same script, one posed on demand; whatever is read or drawn agrees.
    RefPtr<Armature> eager = addHero();
    RefPtr<Armature> lazy = addHero();
    ASSERT_TRUE(eager && lazy);
    lazy->setPoseOnDemand(true);
    auto bodyY = [](Armature& a) { return a.getBone("body")->getPositionY(); };
    for (Armature* a : {eager.get(), lazy.get()})
        a->play(0, 0, true);
    stepFrames(5);
    // Reading the box must bring the lazy pose up to date first, or it would still be that of an
    // earlier frame.
    EXPECT_EQ(lazy->getDisplayBoundingBox(), eager->getDisplayBoundingBox());
    // Nothing reads the lazy hero during these 7 frames, so its bones may lag behind when the next
    // play begins. After 12 frames, 0.2 s, the body should be at y 4, and the blend must start
    // from there.
    stepFrames(7);
    // A cross-fade starts from the pose reached, which the lazy hero applies only now.
    for (Armature* a : {eager.get(), lazy.get()})
        a->play(1, 0.2f, false);
    stepFrames(4);
    EXPECT_EQ(bodyY(*lazy), bodyY(*eager));
    EXPECT_EQ(lazy->getBone("throw")->getDisplayIndex(),
              eager->getBone("throw")->getDisplayIndex());
    // Together with the 4 frames before, about 0.57 s, so "shoot" is over for both.
    stepFrames(30);
    std::vector<TexturedQuad> quads = draw();  // both drawn at the same place, so pairs agree
    ASSERT_EQ(quads.size() % 2, 0u);
    // Each hero draws its bones as one block, the eager one first because it was added first, so
    // quad i belongs with quad half + i.
    const std::size_t half = quads.size() / 2;
    for (std::size_t i = 0; i < half; ++i) {
        EXPECT_EQ(quads[i].source, quads[half + i].source);
        EXPECT_EQ(corner(quads[i]), corner(quads[half + i]));
    }
    EXPECT_TRUE(lazy->isComplete());
}

TEST_F(ArmaturePlaybackTest, PosingOnDemandKeepsNoCallbackAndReadsWhatTickingWouldHaveLeft) {
    RefPtr<Armature> eager = addHero();
    RefPtr<Armature> lazy = addHero();
    ASSERT_TRUE(eager && lazy);
    const std::size_t idle = director->getScheduler().getScheduledCount();
    lazy->setPoseOnDemand(true);
    for (Armature* a : {eager.get(), lazy.get()})
        a->play(0, 0, true);
    EXPECT_EQ(director->getScheduler().getScheduledCount(), idle + 1) << "only the eager one";

    // Hundreds of looping frames, read once: the time summed and wrapped step by step, bit for bit.
    stepFrames(997);
    EXPECT_EQ(lazy->getPoseFrame(), eager->getPoseFrame());
    stepFrames(1);
    EXPECT_EQ(lazy->getPoseFrame(), eager->getPoseFrame());

    // Frames away from the scene are not owed, as a scheduled update skips them.
    for (Armature* a : {eager.get(), lazy.get()})
        a->removeFromParent(false);
    stepFrames(3);
    for (Armature* a : {eager.get(), lazy.get()})
        scene->addChild(a);
    stepFrames(2);
    EXPECT_EQ(lazy->getPoseFrame(), eager->getPoseFrame());

    // A completion callback needs its moment: the armature is scheduled again and calls on time.
    int eagerDone = -1;
    int lazyDone = -1;
    int frame = 0;
    eager->setCompletionCallback([&](Armature&, int) { eagerDone = frame; });
    lazy->setCompletionCallback([&](Armature&, int) { lazyDone = frame; });
    for (Armature* a : {eager.get(), lazy.get()})
        a->play(1, 0, false);
    EXPECT_EQ(director->getScheduler().getScheduledCount(), idle + 2);
    for (frame = 0; frame < 40; ++frame)
        stepFrames(1);
    EXPECT_GE(eagerDone, 0);
    EXPECT_EQ(lazyDone, eagerDone);
}
