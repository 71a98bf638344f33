/*
 * Turns a dictionary of effect settings into a ParticleDescription, or into nothing when a value
 * is missing, of the wrong type or out of range. readParticleDescription() runs straight through
 * the keys with one Reader, which hands back a stand-by value after a problem so that reading can
 * go on. The Reader's ok flag is the shared state: the first failure clears it, later ones stay
 * silent, and the result is judged on it at the end. Which problem gets logged therefore follows
 * the order of the reads, not the order in the dictionary.
 */
#include "engine/particles/ParticleDescription.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "engine/content/ContentError.h"

namespace eng {

namespace {

// Has to match the keys read below: one that is read but not listed here would take effect and
// still be logged as ignored.
constexpr std::array kKnownKeys = {
    "texture",       "maxParticles",          "emissionRate", "duration",
    "lifetime",      "lifetimeVariance",      "startSize",    "startSizeVariance",
    "endSize",       "endSizeVariance",       "startColor",   "startColorVariance",
    "endColor",      "endColorVariance",      "speed",        "speedVariance",
    "angle",         "angleVariance",         "gravity",      "positionVariance",
    "rotationStart", "rotationStartVariance", "rotationEnd",  "rotationEndVariance",
    "positionType",
};

// Reads typed values out of the dictionary, keeping only the first problem so the log gets one
// clear line about the file rather than a cascade.
class Reader {
  public:
    // Keeps a reference and a view, not copies, so the map and the file name must outlive the
    // Reader.
    Reader(const ValueMap& map, std::string_view file) : map_(map), file_(file) {}

    bool ok() const { return ok_; }

    // Does not stop the caller; each read still has to return something usable after calling this.
    void fail(const std::string& problem) {
        if (!ok_)
            return;
        reportContentError(file_, problem);
        ok_ = false;
    }

    // The pointer leads into the map itself; null means the key is absent, which is not a problem
    // by itself.
    const Value* find(const char* key) const {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : &it->second;
    }

    // Nothing comes back both for an absent key and for a bad value; only the bad value clears
    // ok().
    std::optional<float> optionalNumber(const char* key) {
        const Value* v = find(key);
        if (!v)
            return std::nullopt;
        std::optional<float> n = toNumber(*v);
        if (!n) {
            fail(std::string("\"") + key + "\" must be a number");
            return std::nullopt;
        }
        return n;
    }

    // The fallback also replaces a value that is not a number, but then the failure is already
    // recorded.
    float number(const char* key, float fallback) { return optionalNumber(key).value_or(fallback); }

    // Returns 0 after a failure, so a caller's own range check may fail as well; that second
    // message is dropped.
    float requiredNumber(const char* key) {
        if (!find(key)) {
            fail(std::string("particle description needs \"") + key + "\"");
            return 0.0f;
        }
        return number(key, 0.0f);
    }

    // A negative value is still returned after the failure; the final ok() test keeps it from
    // getting out.
    float nonNegative(const char* key, float fallback = 0.0f) {
        float n = number(key, fallback);
        if (n < 0.0f)
            fail(std::string("\"") + key + "\" must not be negative");
        return n;
    }

    std::optional<Color4F> optionalColor(const char* key) {
        const Value* v = find(key);
        if (!v)
            return std::nullopt;
        const char* problem = "must be a <dict> with r, g, b and a from 0 to 1";
        if (v->getType() != Value::Type::Map) {
            fail(std::string("\"") + key + "\" " + problem);
            return std::nullopt;
        }
        const ValueMap& m = v->asValueMap();
        std::array<float, 4> channels{};
        const char* names[] = {"r", "g", "b", "a"};
        // All four channels are needed: a dictionary with r, g and b but no a is refused rather
        // than treated as opaque.
        for (std::size_t i = 0; i < channels.size(); ++i) {
            auto it = m.find(names[i]);
            std::optional<float> n = it == m.end() ? std::nullopt : toNumber(it->second);
            if (!n || *n < 0.0f || *n > 1.0f) {
                fail(std::string("\"") + key + "\" " + problem);
                return std::nullopt;
            }
            channels[i] = *n;
        }
        return Color4F{channels[0], channels[1], channels[2], channels[3]};
    }

    // An absent key gives the zero vector, while a dictionary with only one usable coordinate
    // falls through to the failure.
    Vec2 vec(const char* key) {
        const Value* v = find(key);
        if (!v)
            return {};
        if (v->getType() == Value::Type::Map) {
            const ValueMap& m = v->asValueMap();
            auto x = m.find("x");
            auto y = m.find("y");
            std::optional<float> nx = x == m.end() ? std::nullopt : toNumber(x->second);
            std::optional<float> ny = y == m.end() ? std::nullopt : toNumber(y->second);
            if (nx && ny)
                return {*nx, *ny};
        }
        fail(std::string("\"") + key + "\" must be a <dict> with x and y");
        return {};
    }

  private:
    static std::optional<float> toNumber(const Value& v) {
        double d = 0.0;
        switch (v.getType()) {
            case Value::Type::Int:
            case Value::Type::Double:
                d = v.asDouble();
                break;
            case Value::Type::String: {
                // Hand-edited files sometimes hold numbers as <string>; only whole numbers count.
                const std::string s = v.asString();
                char* end = nullptr;
                // Parsing stops at the first character that cannot belong to the number: "1.5"
                // ends at the terminator and passes, "12px" ends at the p and is refused.
                d = std::strtod(s.c_str(), &end);
                // For an empty string the end is the terminator too, so it needs its own test or
                // it would read as 0.
                if (s.empty() || *end != '\0')
                    return std::nullopt;
                break;
            }
            default:
                return std::nullopt;
        }
        // strtod accepts "nan" and "inf", and overflows to infinity on text such as "1e999"; none
        // of these may reach the simulation.
        if (!std::isfinite(d))
            return std::nullopt;
        return static_cast<float>(d);
    }

    const ValueMap& map_;
    std::string_view file_;
    bool ok_ = true;
};

void reportUnknownKeys(const ValueMap& map, std::string_view file) {
    for (const auto& [key, value] : map) {
        bool known = false;
        for (const char* k : kKnownKeys)
            known = known || key == k;
        if (!known)
            reportContentError(file, "unknown particle key \"" + key + "\" (ignored)");
    }
}

}  // namespace

std::optional<ParticleDescription> readParticleDescription(const ValueMap& map,
                                                           std::string_view file) {
    Reader r(map, file);
    ParticleDescription d;

    const Value* texture = r.find("texture");
    if (!texture || texture->getType() != Value::Type::String || texture->asString().empty())
        r.fail("particle description needs \"texture\", the picture's file name");
    else
        d.texture = texture->asString();

    // 250 passes; 2.5 fails because its floor is 2; a missing key arrives as 0 and fails the lower
    // bound without a second message.
    const float maxParticles = r.requiredNumber("maxParticles");
    // Checked whatever came before: an earlier problem must not let a negative or huge count
    // reach the conversion below.
    if (maxParticles >= 1.0f &&
        maxParticles <= static_cast<float>(ParticleDescription::kMaxParticlesLimit) &&
        maxParticles == std::floor(maxParticles))
        d.maxParticles = static_cast<std::size_t>(maxParticles);
    else
        r.fail("\"maxParticles\" must be a whole number from 1 to " +
               std::to_string(ParticleDescription::kMaxParticlesLimit));

    d.emissionRate = r.requiredNumber("emissionRate");
    if (r.ok() && d.emissionRate < 0.0f)
        r.fail("\"emissionRate\" must not be negative");
    // No sign check, as negative means endless. With 0 the emitter's first update has no time to
    // emit in and ends the emission.
    d.duration = r.number("duration", -1.0f);
    d.lifetime = r.requiredNumber("lifetime");
    if (r.ok() && d.lifetime <= 0.0f)
        r.fail("\"lifetime\" must be above 0");
    // May exceed the lifetime: 1 with a variance of 2 can draw -1, which the emitter raises to its
    // shortest lifetime.
    d.lifetimeVariance = r.nonNegative("lifetimeVariance");

    // Stays optional because the default, the picture's width, is known only once the emitter has
    // its texture.
    d.startSize = r.optionalNumber("startSize");
    if (d.startSize && *d.startSize < 0.0f)
        r.fail("\"startSize\" must not be negative");
    d.startSizeVariance = r.nonNegative("startSizeVariance");
    // Left empty, each particle ends at the start size it drew, variance included, and
    // endSizeVariance has no effect.
    d.endSize = r.optionalNumber("endSize");
    if (d.endSize && *d.endSize < 0.0f)
        r.fail("\"endSize\" must not be negative");
    d.endSizeVariance = r.nonNegative("endSizeVariance");

    d.startColor = r.optionalColor("startColor").value_or(Color4F{});
    // Variances pass the same 0 to 1 check as colours, so they cannot be negative; absent ones are
    // zero in every channel.
    d.startColorVariance = r.optionalColor("startColorVariance").value_or(Color4F{0, 0, 0, 0});
    d.endColor = r.optionalColor("endColor");
    d.endColorVariance = r.optionalColor("endColorVariance").value_or(Color4F{0, 0, 0, 0});

    // May be negative, which sends particles opposite to their angle.
    d.speed = r.number("speed", 0.0f);
    d.speedVariance = r.nonNegative("speedVariance");
    d.angle = r.number("angle", 0.0f);
    d.angleVariance = r.nonNegative("angleVariance");
    d.gravity = r.vec("gravity");
    d.positionVariance = r.vec("positionVariance");
    if (d.positionVariance.x < 0.0f || d.positionVariance.y < 0.0f)
        r.fail("\"positionVariance\" must not be negative");

    d.rotationStart = r.number("rotationStart", 0.0f);
    d.rotationStartVariance = r.nonNegative("rotationStartVariance");
    d.rotationEnd = r.optionalNumber("rotationEnd");
    d.rotationEndVariance = r.nonNegative("rotationEndVariance");

    if (const Value* type = r.find("positionType")) {
        // A value that is not a string becomes an empty name, which matches neither choice and
        // fails like a misspelt one.
        std::string name = type->getType() == Value::Type::String ? type->asString() : "";
        if (name == "free")
            d.positionType = ParticlePositionType::Free;
        else if (name == "relative")
            d.positionType = ParticlePositionType::Relative;
        else
            r.fail("\"positionType\" must be \"free\" or \"relative\"");
    }

    // The one gate for everything above: d may hold stand-by or rejected values until this passes.
    // Unknown keys are looked for only afterwards, so a refused description logs a single line.
    if (!r.ok())
        return std::nullopt;
    reportUnknownKeys(map, file);
    return d;
}

}  // namespace eng
