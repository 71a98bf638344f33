#include "engine/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/content/ContentError.h"
#include "engine/content/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

// A lifetime drawn at or below zero still shows for a moment rather than vanishing unseen.
constexpr float kShortestLifetime = 0.001f;

constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;

std::uint32_t nextDefaultSeed() {
    // Distinct per emitter, so two copies of one effect side by side do not move in lockstep,
    // yet the same from run to run.
    static std::uint32_t counter = 0;
    return ++counter;
}

// Particle files usually sit beside their pictures, so that folder is tried before the search
// paths.
RefPtr<Texture> loadTexture(const std::string& name, const std::string& sourceName) {
    std::size_t slash = sourceName.rfind('/');
    if (slash != std::string::npos && !name.empty() && name.front() != '/') {
        std::string beside = sourceName.substr(0, slash + 1) + name;
        if (FileUtils::getInstance().isFileExist(beside))
            return TextureCache::getInstance().getTexture(beside);
    }
    return TextureCache::getInstance().getTexture(name);
}

float lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

std::uint8_t toByte(float unit) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

RefPtr<ParticleEmitter> ParticleEmitter::create(const std::string& plistName) {
    // Read, and reported, by its full path, as the other readers name their files.
    const std::string path = FileUtils::getInstance().fullPathForFilename(plistName);
    if (path.empty()) {
        reportContentError(plistName, "file not found");
        return nullptr;
    }
    std::optional<ValueMap> description = loadPropertyListDictionary(path);
    if (!description)
        return nullptr;  // already reported, naming the file
    return createFromDescription(*description, path);
}

RefPtr<ParticleEmitter> ParticleEmitter::createFromDescription(const ValueMap& description,
                                                               const std::string& sourceName) {
    std::optional<ParticleDescription> parsed = readParticleDescription(description, sourceName);
    if (!parsed)
        return nullptr;
    RefPtr<Texture> texture = loadTexture(parsed->texture, sourceName);
    if (!texture) {
        reportContentError(sourceName, "particle texture \"" + parsed->texture + "\" did not load");
        return nullptr;
    }
    RefPtr<ParticleEmitter> emitter = createWith(RefPtr<ParticleEmitter>(new ParticleEmitter()));
    if (emitter)
        emitter->setUp(std::move(*parsed), std::move(texture));
    return emitter;
}

void ParticleEmitter::setUp(ParticleDescription description, RefPtr<Texture> texture) {
    description_ = std::move(description);
    texture_ = std::move(texture);
    Size picture = texture_->getContentSize();
    pictureAspect_ = picture.width > 0.0f ? picture.height / picture.width : 1.0f;
    defaultSize_ = picture.width;
    // The whole pool and the quads exist from here on; the frames only reuse them.
    particles_.resize(description_.maxParticles);
    quads_.reserve(description_.maxParticles);
    setRandomSeed(nextDefaultSeed());
}

void ParticleEmitter::setRandomSeed(std::uint32_t seed) {
    seed_ = seed;
    random_.reseed(seed);
}

void ParticleEmitter::stopEmitting() {
    emitting_ = false;
}

void ParticleEmitter::resetEmitter() {
    count_ = 0;
    emitAccumulator_ = 0.0f;
    elapsed_ = 0.0f;
    emitting_ = true;
    random_.reseed(seed_);
    // A finished emitter stopped its updates; it needs them again.
    if (isRunning())
        scheduleUpdate();
}

void ParticleEmitter::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleEmitter::update(float dt) {
    advanceParticles(dt);
    if (emitting_)
        emit(dt);
    finishIfDone();
}

void ParticleEmitter::advanceParticles(float dt) {
    // Survivors are packed to the front in order, so older particles keep drawing first.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime)
            continue;
        p.velocity += description_.gravity * dt;
        p.position += p.velocity * dt;
        if (kept != i)
            particles_[kept] = p;
        ++kept;
    }
    count_ = kept;
}

void ParticleEmitter::emit(float dt) {
    float emitTime = dt;
    if (description_.duration >= 0.0f) {
        // Only the part of the frame before the duration ran out emits.
        emitTime = std::clamp(description_.duration - elapsed_, 0.0f, dt);
        if (elapsed_ + dt >= description_.duration)
            emitting_ = false;
    }
    elapsed_ += dt;
    emitAccumulator_ += description_.emissionRate * emitTime;
    if (emitAccumulator_ < 1.0f)
        return;
    Vec2 worldOrigin;
    if (description_.positionType == ParticlePositionType::Free)
        worldOrigin = getNodeToWorldTransform().apply({0, 0});
    while (emitAccumulator_ >= 1.0f && count_ < particles_.size()) {
        emitOne(worldOrigin);
        emitAccumulator_ -= 1.0f;
    }
    // A full pool drops what it cannot hold instead of bursting once room frees up.
    if (count_ == particles_.size())
        emitAccumulator_ -= std::floor(emitAccumulator_);
}

void ParticleEmitter::emitOne(Vec2 worldOrigin) {
    const ParticleDescription& d = description_;
    Particle& p = particles_[count_++];
    p.age = 0.0f;
    p.lifetime = std::max(random_.vary(d.lifetime, d.lifetimeVariance), kShortestLifetime);
    p.origin = worldOrigin;
    p.position = {random_.vary(0.0f, d.positionVariance.x),
                  random_.vary(0.0f, d.positionVariance.y)};
    float angle = random_.vary(d.angle, d.angleVariance) * kDegreesToRadians;
    float speed = random_.vary(d.speed, d.speedVariance);
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};

    p.startSize =
        std::max(random_.vary(d.startSize.value_or(defaultSize_), d.startSizeVariance), 0.0f);
    p.endSize =
        d.endSize ? std::max(random_.vary(*d.endSize, d.endSizeVariance), 0.0f) : p.startSize;

    auto varyColor = [this](const Color4F& base, const Color4F& variance) {
        return Color4F{random_.vary(base.r, variance.r), random_.vary(base.g, variance.g),
                       random_.vary(base.b, variance.b), random_.vary(base.a, variance.a)};
    };
    p.startColor = varyColor(d.startColor, d.startColorVariance);
    p.endColor = d.endColor ? varyColor(*d.endColor, d.endColorVariance) : p.startColor;

    p.startRotation = random_.vary(d.rotationStart, d.rotationStartVariance);
    p.endRotation =
        d.rotationEnd ? random_.vary(*d.rotationEnd, d.rotationEndVariance) : p.startRotation;
}

void ParticleEmitter::finishIfDone() {
    if (emitting_ || count_ > 0)
        return;
    if (autoRemoveOnFinish_)
        removeFromParent();  // the scheduler keeps this alive until the update returns
    else
        unscheduleUpdate();  // nothing left to simulate until resetEmitter()
}

void ParticleEmitter::draw(Renderer& renderer, const AffineTransform& worldTransform,
                           std::uint8_t opacity) {
    if (count_ == 0)
        return;
    const bool free = description_.positionType == ParticlePositionType::Free;
    // Free particles were placed relative to where the emitter stood; bring that point into the
    // emitter's present space.
    AffineTransform worldToNode = free ? getWorldToNodeTransform() : AffineTransform{};
    Color3B tint = getColor();

    quads_.clear();
    for (std::size_t i = 0; i < count_; ++i) {
        const Particle& p = particles_[i];
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        Vec2 at = p.position;
        if (free)
            at += worldToNode.apply(p.origin);

        float radians = -lerp(p.startRotation, p.endRotation, t) * kDegreesToRadians;
        float cosR = std::cos(radians);
        float sinR = std::sin(radians);
        AffineTransform local{cosR, sinR, -sinR, cosR, at.x, at.y};

        float width = lerp(p.startSize, p.endSize, t);
        float height = width * pictureAspect_;
        TexturedQuad& quad = quads_.emplace_back();
        quad.transform = worldTransform.concat(local);
        quad.source = Rect({0, 0}, texture_->getContentSize());
        quad.area = Rect(-width * 0.5f, -height * 0.5f, width, height);
        quad.color = {
            toByte(lerp(p.startColor.r, p.endColor.r, t) * tint.r / 255.0f),
            toByte(lerp(p.startColor.g, p.endColor.g, t) * tint.g / 255.0f),
            toByte(lerp(p.startColor.b, p.endColor.b, t) * tint.b / 255.0f),
            toByte(lerp(p.startColor.a, p.endColor.a, t) * opacity / 255.0f),
        };
    }
    renderer.drawQuads(*texture_, quads_);
}

}  // namespace eng
