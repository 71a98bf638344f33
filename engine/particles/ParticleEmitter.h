#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/particles/ParticleDescription.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

// A particle effect on the screen: emits, moves and fades particles of one picture around its
// position, as its description says. It simulates while it is in the running scene; all its
// particles live in one pool sized at creation, so a running effect never allocates.
class ParticleEmitter : public Node {
  public:
    // A ".plist" particle file found through the search paths ("lizi_21.plist"). Null, with one
    // error naming the file, when it is missing, broken, or its texture does not load.
    static RefPtr<ParticleEmitter> create(const std::string& plistName);
    // The same from a dictionary already in memory; `sourceName` names it in error reports.
    static RefPtr<ParticleEmitter> createFromDescription(
        const ValueMap& description, const std::string& sourceName = "particle description");

    // No new particles; those alive finish their lives.
    void stopEmitting();
    // Clears all particles and starts the effect over, replaying the same random draws.
    void resetEmitter();
    // Live particles.
    std::size_t getActiveCount() const { return count_; }
    // Still emitting: its duration has not run out and stopEmitting() was not called.
    bool isActive() const { return emitting_; }

    // Once emission has ended and the last particle is gone, leave the parent (one-shot bursts).
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    // Each emitter gets its own seed; setting one restarts its random sequence.
    void setRandomSeed(std::uint32_t seed);
    std::uint32_t getRandomSeed() const { return seed_; }

    const ParticleDescription& getDescription() const { return description_; }
    Texture* getTexture() const { return texture_.get(); }
    std::size_t getMaxParticles() const { return particles_.size(); }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& worldTransform,
              std::uint8_t opacity) override;

  protected:
    ParticleEmitter() = default;

  private:
    struct Particle {
        Vec2 position;  // emitter space, relative to `origin`
        Vec2 velocity;
        Vec2 origin;  // world point the emitter stood at when this was emitted (free particles)
        float age = 0.0f;
        float lifetime = 0.0f;
        float startSize = 0.0f, endSize = 0.0f;
        Color4F startColor, endColor;
        float startRotation = 0.0f, endRotation = 0.0f;
    };

    void setUp(ParticleDescription description, RefPtr<Texture> texture);
    void advanceParticles(float dt);
    void emit(float dt);
    void emitOne(Vec2 worldOrigin);
    void finishIfDone();

    ParticleDescription description_;
    RefPtr<Texture> texture_;
    float pictureAspect_ = 1.0f;  // height / width of the texture
    float defaultSize_ = 0.0f;

    std::vector<Particle> particles_;  // sized once to the maximum; the first count_ are alive
    std::size_t count_ = 0;
    std::vector<TexturedQuad> quads_;  // reused every frame

    ParticleRandom random_;
    std::uint32_t seed_ = 0;
    float emitAccumulator_ = 0.0f;  // fractional particles carried between frames
    float elapsed_ = 0.0f;
    bool emitting_ = true;
    bool autoRemoveOnFinish_ = false;
};

}  // namespace eng
