#include "engine/particles/ParticleEmitter.h"

#include <cmath>
#include <cstdlib>

#include "engine/platform/Random.h"
#include "engine/render/RecordingRenderer.h"
#include "tests/engine/ContentFixture.h"
#include "tests/support/AllocationCounter.h"

using namespace eng;

namespace {

// Keeps every quad of every batch, where the recording renderer keeps only the first.
class QuadCapture : public Renderer {
  public:
    void fillRect(const AffineTransform&, Size, Color4B) override {}
    void drawQuad(const Texture&, const TexturedQuad& quad) override { quads.push_back(quad); }
    void drawQuads(const Texture&, std::span<const TexturedQuad> batch) override {
        // A span does not own its elements, so the quads are copied out to be inspected after the
        // draw call.
        quads.insert(quads.end(), batch.begin(), batch.end());
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}

    std::vector<TexturedQuad> quads;
};

// Counts without storing, so a frame drawn into it allocates nothing of its own.
class CountingRenderer : public Renderer {
  public:
    void fillRect(const AffineTransform&, Size, Color4B) override {}
    void drawQuad(const Texture&, const TexturedQuad&) override { ++quads; }
    void drawQuads(const Texture&, std::span<const TexturedQuad> batch) override {
        quads += batch.size();
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}

    std::size_t quads = 0;
};

// Channels run from 0 to 1, as descriptions expect them; 1 comes out as 255 in the drawn quad.
Value color(double r, double g, double b, double a) {
    return ValueMap{{"r", r}, {"g", g}, {"b", b}, {"a", a}};
}

Value vec(double x, double y) {
    return ValueMap{{"x", x}, {"y", y}};
}

// Goes through the quad's transform, so the result is in the space the renderer draws in and not
// in the particle's own.
Vec2 centreOf(const TexturedQuad& quad) {
    return quad.transform.apply({quad.area.getMidX(), quad.area.getMidY()});
}

// Floats are compared exactly, without a tolerance: the same seed and the same frames must repeat
// the same arithmetic. Order counts too, so equal particles in different slots do not match.
bool sameQuads(const std::vector<TexturedQuad>& a, const std::vector<TexturedQuad>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const AffineTransform& x = a[i].transform;
        const AffineTransform& y = b[i].transform;
        if (x.a != y.a || x.b != y.b || x.c != y.c || x.d != y.d || x.tx != y.tx || x.ty != y.ty ||
            a[i].area != b[i].area || a[i].color != b[i].color)
            return false;
    }
    return true;
}

}  // namespace

// Emitters drawn from one 8 x 8 picture; each test overrides what it is about.
class ParticleTest : public ContentTest {
  protected:
    // The base set-up comes first, then the picture, then the search path that lets descriptions
    // name it as plain "dot.png".
    void SetUp() override {
        ContentTest::SetUp();
        writePng("fx/dot.png", 8, 8);
        FileUtils::getInstance().setSearchPaths({"fx"});
    }

    // The default lifetime of 100 seconds outlasts every test here, so unless a test shortens it
    // no particle dies and the live count equals the number emitted.
    static ValueMap description(std::initializer_list<std::pair<const std::string, Value>> with) {
        ValueMap d{{"texture", "dot.png"},
                   {"maxParticles", 100},
                   {"emissionRate", 10.0},
                   {"lifetime", 100.0}};
        // Assigning by key replaces a default or adds a new entry, so the overrides win.
        for (const auto& [key, value] : with)
            d[key] = value;
        return d;
    }

    // May return null: the failed expectation reports the last log line but does not stop the
    // calling test, which has to check if it can go on.
    RefPtr<ParticleEmitter> add(const ValueMap& d) {
        RefPtr<ParticleEmitter> emitter = ParticleEmitter::createFromDescription(d);
        EXPECT_TRUE(emitter) << (logLines.empty() ? "" : logLines.back());
        if (emitter)
            scene->addChild(emitter);
        return emitter;
    }

    static std::vector<TexturedQuad> quadsOf(ParticleEmitter& emitter) {
        QuadCapture capture;
        // Draws the emitter alone, with no parent transform and full parent opacity, so positions
        // are relative to the emitter's parent and only its own tint applies.
        emitter.visit(capture, AffineTransform::identity(), 255);
        return capture.quads;
    }
};

TEST_F(ParticleTest, EmitsAtItsRateCappedAtTheMaximum) {
    struct Case {
        double rate;
        int maxParticles;
        int frames;
        double expected;
    };
    for (const Case& c : {
             Case{30.0, 100, 60, 30.0},  // half a particle a frame: fractions must carry over
             Case{7.5, 100, 120, 15.0}, Case{1.0, 100, 150, 2.5},
             Case{200.0, 50, 60, 50.0},  // the pool is full
         }) {
        RefPtr<ParticleEmitter> emitter =
            add(description({{"emissionRate", c.rate}, {"maxParticles", c.maxParticles}}));
        ASSERT_TRUE(emitter);
        // Expected is rate times frames / 60, limited by the pool: 7.5 x 120 / 60 = 15, and 200
        // particles due in one second are cut to 50. The tolerance of 1 covers a fraction such as
        // 2.5, which can only show as 2 or 3.
        stepFrames(c.frames);
        auto count = static_cast<double>(emitter->getActiveCount());
        EXPECT_LE(std::abs(count - c.expected), 1.0) << "rate " << c.rate << " gave " << count;
        EXPECT_LE(emitter->getActiveCount(), static_cast<std::size_t>(c.maxParticles));
        EXPECT_EQ(emitter->getMaxParticles(), static_cast<std::size_t>(c.maxParticles));
        // Takes the emitter out, so that it does not keep running through the remaining cases.
        emitter->removeFromParent();
    }
}

TEST_F(ParticleTest, AFullPoolDropsParticlesInsteadOfSavingThemUp) {
    // One particle every ten frames into a pool of one that stays full for 63 frames.
    RefPtr<ParticleEmitter> emitter =
        add(description({{"emissionRate", 6.0}, {"maxParticles", 1}, {"lifetime", 1.05}}));
    stepFrames(12);
    ASSERT_EQ(emitter->getActiveCount(), 1u);
    stepFrames(64);  // it died around frame 73; the next one is due at frame 80, not at once
    // This is frame 76. The particles due at frames 20 to 70 met a full pool; had they been saved
    // up, one would have filled the gap as soon as the first died.
    EXPECT_EQ(emitter->getActiveCount(), 0u);
    // Runs on to frame 82, just past the emission due at frame 80.
    stepFrames(6);
    EXPECT_EQ(emitter->getActiveCount(), 1u);
}

TEST_F(ParticleTest, ParticlesExpireAfterTheirLifetime) {
    // One a frame living half a second: the pool settles at about thirty.
    RefPtr<ParticleEmitter> steady = add(description({{"emissionRate", 60.0}, {"lifetime", 0.5}}));
    // Six lifetimes, long enough for births and deaths to balance at 60 x 0.5 = 30.
    stepFrames(180);
    EXPECT_LE(std::abs(static_cast<double>(steady->getActiveCount()) - 30.0), 1.0)
        << steady->getActiveCount();

    // A single particle emitted in the first frame is gone half a second later, not before.
    RefPtr<ParticleEmitter> single = add(description({{"emissionRate", 1000.0},
                                                      {"maxParticles", 1},
                                                      {"duration", 1.0 / 60.0},
                                                      {"lifetime", 0.5}}));
    // At 1000 a second some sixteen particles are due in this frame, but the pool holds one, and
    // the duration ends with the frame, so nothing replaces it later. Other tests use the same
    // recipe to follow a single particle.
    stepFrames(1);
    EXPECT_EQ(single->getActiveCount(), 1u);
    // The particle was born at age 0 in the first frame, so it is now 28 / 60, about 0.47 seconds
    // old. Four more frames make it 0.53, past its lifetime.
    stepFrames(28);
    EXPECT_EQ(single->getActiveCount(), 1u) << "still young";
    stepFrames(4);
    EXPECT_EQ(single->getActiveCount(), 0u) << "outlived its half second";
}

TEST_F(ParticleTest, SizeColourAndRotationRunFromStartToEnd) {
    RefPtr<ParticleEmitter> emitter = add(description({{"emissionRate", 1000.0},
                                                       {"maxParticles", 1},
                                                       {"duration", 1.0 / 60.0},
                                                       {"lifetime", 1.0},
                                                       {"startSize", 10.0},
                                                       {"endSize", 30.0},
                                                       {"startColor", color(1, 0, 0, 1)},
                                                       {"endColor", color(0, 0, 1, 0)},
                                                       {"rotationStart", 0.0},
                                                       {"rotationEnd", 90.0}}));
    emitter->setPosition(50, 60);
    stepFrames(1);  // emitted, age 0
    std::vector<TexturedQuad> born = quadsOf(*emitter);
    ASSERT_EQ(born.size(), 1u);
    EXPECT_FLOAT_EQ(born[0].area.size.width, 10.0f);
    EXPECT_EQ(born[0].color, (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(born[0].source, Rect(0, 0, 8, 8)) << "the whole picture";

    stepFrames(30);  // half its life
    // At half its life each value lies midway: size 10 + (30 - 10) / 2 = 20, and red, blue and
    // alpha at 127.5. Rounding may go either way, hence the tolerance of 1.
    std::vector<TexturedQuad> half = quadsOf(*emitter);
    ASSERT_EQ(half.size(), 1u);
    EXPECT_NEAR(half[0].area.size.width, 20.0f, 0.1f);
    EXPECT_NEAR(half[0].area.size.height, 20.0f, 0.1f) << "square picture, square particle";
    EXPECT_NEAR(half[0].color.r, 128, 1);
    EXPECT_EQ(half[0].color.g, 0);
    EXPECT_NEAR(half[0].color.b, 128, 1);
    EXPECT_NEAR(half[0].color.a, 128, 1);
    // 45 degrees clockwise turns +x towards -y; the particle stays centred on the emitter.
    Vec2 right = half[0].transform.apply({1, 0}) - half[0].transform.apply({0, 0});
    EXPECT_NEAR(right.x, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(right.y, -std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(centreOf(half[0]).x, 50.0f, 1e-3f);
    EXPECT_NEAR(centreOf(half[0]).y, 60.0f, 1e-3f);

    // The node's opacity and colour tint what it draws.
    emitter->setOpacity(128);
    emitter->setColor({0, 255, 255});
    // No frame passes since the last capture, so only the tint differs. Alpha becomes 128 x 128 /
    // 255, about 64; red is multiplied by 0, and blue by full strength stays at 128.
    std::vector<TexturedQuad> tinted = quadsOf(*emitter);
    EXPECT_NEAR(tinted[0].color.a, 64, 1);
    EXPECT_EQ(tinted[0].color.r, 0);
    EXPECT_NEAR(tinted[0].color.b, 128, 1);
}

TEST_F(ParticleTest, ParticlesMoveWithSpeedAngleAndGravity) {
    RefPtr<ParticleEmitter> emitter = add(description({{"emissionRate", 1000.0},
                                                       {"maxParticles", 1},
                                                       {"duration", 1.0 / 60.0},
                                                       {"speed", 60.0},
                                                       {"angle", 90.0},
                                                       {"gravity", vec(-120, 0)}}));
    stepFrames(61);  // one second of flight after the frame it was born in
    std::vector<TexturedQuad> quads = quadsOf(*emitter);
    ASSERT_EQ(quads.size(), 1u);
    // Straight up at 60 points a second, pulled left at 120 per second squared: x ≈ -60.
    EXPECT_NEAR(centreOf(quads[0]).y, 60.0f, 0.5f);
    // After one second the pull gives half of 120 x 1 x 1, so 60 to the left. Adding up the
    // acceleration frame by frame can miss the exact curve by about a point, so x gets a wider
    // tolerance than y, whose speed is constant.
    EXPECT_NEAR(centreOf(quads[0]).x, -60.0f, 2.0f);
}

TEST_F(ParticleTest, FreeParticlesStayBehindAndRelativeOnesFollow) {
    struct Case {
        const char* positionType;
        Vec2 expected;
    };
    for (const Case& c : {Case{"free", {100, 100}}, Case{"relative", {300, 150}}}) {
        RefPtr<Node> holder = Node::create();
        holder->setPosition(60, 40);
        scene->addChild(holder);
        RefPtr<ParticleEmitter> emitter =
            ParticleEmitter::createFromDescription(description({{"emissionRate", 1000.0},
                                                                {"maxParticles", 1},
                                                                {"duration", 1.0 / 60.0},
                                                                {"positionType", c.positionType}}));
        ASSERT_TRUE(emitter);
        emitter->setPosition(40, 60);  // (100, 100) on the screen
        holder->addChild(emitter);
        // The particle has to be born before the nodes move, so that there is an old place for it
        // to stay behind at.
        stepFrames(1);
        // Both the emitter and its parent move: a free particle must ignore the shift of an
        // ancestor as well, and a relative one must follow both.
        holder->setPosition(160, 40);
        emitter->setPosition(140, 110);  // now (300, 150)

        std::vector<TexturedQuad> quads;
        QuadCapture capture;
        // Rendered from the scene and not through quadsOf, because the holder's transform has to
        // be part of the drawn position.
        scene->render(capture);
        ASSERT_EQ(capture.quads.size(), 1u) << c.positionType;
        EXPECT_NEAR(centreOf(capture.quads[0]).x, c.expected.x, 1e-3f) << c.positionType;
        EXPECT_NEAR(centreOf(capture.quads[0]).y, c.expected.y, 1e-3f) << c.positionType;
        holder->removeFromParent();
    }
}

TEST_F(ParticleTest, FiniteDurationStopsEmissionAndAutoRemoveWaitsForTheLastParticle) {
    for (bool autoRemove : {true, false}) {
        RefPtr<ParticleEmitter> emitter =
            add(description({{"emissionRate", 20.0}, {"duration", 0.5}, {"lifetime", 1.0}}));
        emitter->setAutoRemoveOnFinish(autoRemove);
        // One second in. Emission ended after half a second with about 10 particles, and the
        // first, born at about 0.05, lives until about 1.05, so none has died yet.
        stepFrames(60);
        EXPECT_FALSE(emitter->isActive());
        EXPECT_LE(std::abs(static_cast<double>(emitter->getActiveCount()) - 10.0), 1.0)
            << "half a second at 20 a second, all still alive";
        EXPECT_EQ(emitter->getParent(), scene.get()) << "particles are still alive";

        // Now at 100 frames, about 1.67 seconds. The last particle, born by 0.5, was gone by 1.5,
        // so the emitter has finished.
        stepFrames(40);
        EXPECT_EQ(emitter->getActiveCount(), 0u);
        if (autoRemove) {
            // The scene has let go of the emitter, but the local RefPtr still holds it, so it can
            // be queried.
            EXPECT_EQ(emitter->getParent(), nullptr);
        } else {
            EXPECT_EQ(emitter->getParent(), scene.get());
            // A finished emitter can be started again.
            emitter->resetEmitter();
            EXPECT_TRUE(emitter->isActive());
            stepFrames(30);
            EXPECT_GT(emitter->getActiveCount(), 0u);
            // Without auto-remove it would stay in the scene, so the test takes it out itself.
            emitter->removeFromParent();
        }
    }
}

TEST_F(ParticleTest, StopEmittingLetsParticlesFinishAndResetReplaysTheEffect) {
    RefPtr<ParticleEmitter> emitter = add(description({{"emissionRate", 30.0},
                                                       {"lifetime", 0.5},
                                                       {"lifetimeVariance", 0.2},
                                                       {"speed", 50.0},
                                                       {"angleVariance", 180.0}}));
    stepFrames(20);
    // Kept as the reference for the replay at the end, so it must be taken after the same number
    // of frames from a fresh start.
    std::vector<TexturedQuad> firstRun = quadsOf(*emitter);
    ASSERT_FALSE(firstRun.empty());

    emitter->stopEmitting();
    EXPECT_FALSE(emitter->isActive());
    std::size_t before = emitter->getActiveCount();
    stepFrames(5);
    EXPECT_LE(emitter->getActiveCount(), before) << "no new particles";
    EXPECT_GT(emitter->getActiveCount(), 0u) << "the live ones go on";
    // The longest life is 0.5 + 0.2 = 0.7 seconds, and 65 frames since the stop are more than one
    // second.
    stepFrames(60);
    EXPECT_EQ(emitter->getActiveCount(), 0u);
    EXPECT_EQ(emitter->getParent(), scene.get()) << "no auto-remove asked for";

    emitter->resetEmitter();
    // A reset clears the pool at once and does not emit until the next frame.
    EXPECT_EQ(emitter->getActiveCount(), 0u);
    stepFrames(20);
    // Lifetimes and angles are random, so an equal picture needs the reset to restart the random
    // sequence and the emission timing, not just the pool.
    EXPECT_TRUE(sameQuads(quadsOf(*emitter), firstRun));
}

TEST_F(ParticleTest, DrawsAllLiveParticlesInOneCall) {
    RefPtr<ParticleEmitter> emitter = add(description({{"emissionRate", 60.0}}));
    RecordingRenderer renderer;
    scene->render(renderer);
    EXPECT_TRUE(renderer.calls().empty()) << "nothing alive, nothing drawn";

    stepFrames(25);
    ASSERT_GT(emitter->getActiveCount(), 1u);
    // The same renderer is used again. Its earlier frame recorded no call, so the single call
    // counted below belongs to this frame.
    scene->render(renderer);
    ASSERT_EQ(renderer.calls().size(), 1u);
    EXPECT_EQ(renderer.calls()[0].kind, RecordingRenderer::Kind::Quads);
    EXPECT_EQ(renderer.calls()[0].texture, emitter->getTexture());
    EXPECT_EQ(renderer.calls()[0].quadCount, emitter->getActiveCount());
}

TEST_F(ParticleTest, ARunningEffectDoesNotAllocate) {
    RefPtr<ParticleEmitter> emitter = add(description({{"emissionRate", 120.0},
                                                       {"maxParticles", 40},
                                                       {"lifetime", 0.3},
                                                       {"lifetimeVariance", 0.2},
                                                       {"speed", 40.0},
                                                       {"angleVariance", 180.0}}));
    CountingRenderer renderer;
    stepFrames(2);  // the scheduler settles its first frames
    scene->render(renderer);
    // Taken after a few frames and one render, so that one-time set-up is not counted. From here
    // to the comparison nothing in the loop but the engine itself could allocate.
    std::size_t before = alloc_counter::allocationCount();
    for (int i = 0; i < 120; ++i) {  // fills the pool, then particles die and are replaced
        stepFrames(1);
        scene->render(renderer);
    }
    EXPECT_EQ(alloc_counter::allocationCount() - before, 0u);
    // Guards against an empty success: an effect that drew nothing would also allocate nothing.
    EXPECT_GT(renderer.quads, 0u);
}

TEST_F(ParticleTest, SameSeedSameEffectAndTheGameRandomSourceIsUntouched) {
    ValueMap busy = description({{"emissionRate", 40.0},
                                 {"lifetime", 1.0},
                                 {"lifetimeVariance", 0.5},
                                 {"speed", 80.0},
                                 {"speedVariance", 40.0},
                                 {"angleVariance", 180.0},
                                 {"startSize", 6.0},
                                 {"startSizeVariance", 3.0},
                                 {"startColorVariance", color(0.5, 0.5, 0.5, 0)},
                                 {"positionVariance", vec(10, 5)}});
    seedRandom(7);
    // Peeks at the first draw after seeding with 7, then the seeding below rewinds the source so
    // that this draw is still to come.
    const float nextGameDraw = randomFloat();
    seedRandom(7);

    RefPtr<ParticleEmitter> a = add(busy);
    RefPtr<ParticleEmitter> b = add(busy);
    RefPtr<ParticleEmitter> other = add(busy);
    // Seeds are set before the first frame, so no particle has yet been made from an emitter's own
    // default seed.
    a->setRandomSeed(42);
    b->setRandomSeed(42);
    other->setRandomSeed(43);
    stepFrames(45);
    std::vector<TexturedQuad> quadsA = quadsOf(*a);
    // With about 30 particles emitted, a match or a mismatch means something; two nearly empty
    // lists could agree by chance.
    ASSERT_GT(quadsA.size(), 10u);
    EXPECT_TRUE(sameQuads(quadsA, quadsOf(*b)));
    EXPECT_FALSE(sameQuads(quadsA, quadsOf(*other))) << "the seed decides the draws";

    // Creating, seeding and running three emitters lies between the seeding and this draw. If any
    // of it had taken a number from the game's source, this would be a later value of the
    // sequence.
    EXPECT_EQ(randomFloat(), nextGameDraw) << "effects must not draw from the game's source";
}

TEST_F(ParticleTest, EmittersWithoutASeedDifferFromEachOther) {
    ValueMap busy =
        description({{"emissionRate", 40.0}, {"speed", 80.0}, {"angleVariance", 180.0}});
    RefPtr<ParticleEmitter> a = add(busy);
    RefPtr<ParticleEmitter> b = add(busy);
    // The default seeds must differ even for identical descriptions, or two equal effects side by
    // side would move in step. The angle variance then makes the difference visible in the quads.
    EXPECT_NE(a->getRandomSeed(), b->getRandomSeed());
    stepFrames(30);
    EXPECT_FALSE(sameQuads(quadsOf(*a), quadsOf(*b)));
}
