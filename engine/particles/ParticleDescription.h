#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Color.h"
#include "engine/base/Value.h"
#include "engine/base/Vec2.h"

namespace eng {

// Where live particles are kept: Free particles stay where they were emitted when the emitter
// moves (trails); Relative particles move along with it (a glow around a button).
enum class ParticlePositionType { Free, Relative };

// One particle effect as its ".plist" file describes it (docs/formats/particles.md). Every
// "variance" widens its value to value ± variance, drawn per particle.
struct ParticleDescription {
    static constexpr std::size_t kMaxParticlesLimit = 10000;

    std::string texture;
    std::size_t maxParticles = 0;
    float emissionRate = 0.0f;  // particles per second
    float duration = -1.0f;     // seconds; negative = forever

    float lifetime = 0.0f;  // seconds
    float lifetimeVariance = 0.0f;

    // Missing start size: the picture's width. Missing end values: the particle keeps its start.
    std::optional<float> startSize;
    float startSizeVariance = 0.0f;
    std::optional<float> endSize;
    float endSizeVariance = 0.0f;

    Color4F startColor;  // channels 0..1
    Color4F startColorVariance{0, 0, 0, 0};
    std::optional<Color4F> endColor;
    Color4F endColorVariance{0, 0, 0, 0};

    float speed = 0.0f;  // points per second
    float speedVariance = 0.0f;
    float angle = 0.0f;  // degrees, counter-clockwise from +x
    float angleVariance = 0.0f;
    Vec2 gravity;           // points per second², in the emitter's space
    Vec2 positionVariance;  // spawn box half-extent around the emitter

    float rotationStart = 0.0f;  // degrees, clockwise like nodes
    float rotationStartVariance = 0.0f;
    std::optional<float> rotationEnd;
    float rotationEndVariance = 0.0f;

    ParticlePositionType positionType = ParticlePositionType::Free;
};

// Reads a description from its dictionary. The first problem is reported naming `file` and
// yields nothing; unknown keys are reported too (typos) but do not stop the effect.
std::optional<ParticleDescription> readParticleDescription(const ValueMap& map,
                                                           std::string_view file);

}  // namespace eng
