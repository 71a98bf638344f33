#include "engine/base/StableMath.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace eng {

namespace {

// The classic rational approximation of fdlibm's acosf (Sun Microsystems, freely
// distributable), in float arithmetic with each operation rounded on its own: the build turns
// off contraction (-ffp-contract=off), so no step becomes a fused multiply-add.
constexpr float kPi = std::bit_cast<float>(0x40490fdau);
constexpr float kHalfPiHigh = std::bit_cast<float>(0x3fc90fdau);
constexpr float kHalfPiLow = std::bit_cast<float>(0x33a22168u);
constexpr float kP0 = std::bit_cast<float>(0x3e2aaaabu);
constexpr float kP1 = std::bit_cast<float>(0xbea6b090u);
constexpr float kP2 = std::bit_cast<float>(0x3e4e0aa8u);
constexpr float kP3 = std::bit_cast<float>(0xbd241146u);
constexpr float kP4 = std::bit_cast<float>(0x3a4f7f04u);
constexpr float kP5 = std::bit_cast<float>(0x3811ef08u);
constexpr float kQ1 = std::bit_cast<float>(0xc019d139u);
constexpr float kQ2 = std::bit_cast<float>(0x4001572du);
constexpr float kQ3 = std::bit_cast<float>(0xbf303361u);
constexpr float kQ4 = std::bit_cast<float>(0x3d9dc62eu);

// The quotient of polynomials in z that every part of the range shares.
float ratio(float z) {
    const float p = z * (kP0 + z * (kP1 + z * (kP2 + z * (kP3 + z * (kP4 + z * kP5)))));
    const float q = 1.0f + z * (kQ1 + z * (kQ2 + z * (kQ3 + z * kQ4)));
    return p / q;
}

}  // namespace

float stableAcos(float x) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    const std::uint32_t magnitude = bits & 0x7fffffffu;
    const bool negative = (bits >> 31) != 0;
    if (magnitude == 0x3f800000u)  // |x| == 1
        return negative ? kPi + 2.0f * kHalfPiLow : 0.0f;
    if (magnitude > 0x3f800000u)  // |x| > 1 or NaN: no value
        return (x - x) / (x - x);
    if (magnitude < 0x3f000000u) {     // |x| < 0.5
        if (magnitude <= 0x23000000u)  // |x| < 2^-57
            return kHalfPiHigh + kHalfPiLow;
        const float r = ratio(x * x);
        return kHalfPiHigh - (x - (kHalfPiLow - x * r));
    }
    if (negative) {  // x < -0.5
        const float z = (1.0f + x) * 0.5f;
        const float s = std::sqrt(z);
        const float w = ratio(z) * s - kHalfPiLow;
        return kPi - 2.0f * (s + w);
    }
    // x > 0.5: sqrt z split into a head with a short mantissa and a correction.
    const float z = (1.0f - x) * 0.5f;
    const float s = std::sqrt(z);
    const float head = std::bit_cast<float>(std::bit_cast<std::uint32_t>(s) & 0xfffff000u);
    const float c = (z - head * head) / (s + head);
    const float w = ratio(z) * s + c;
    return 2.0f * (head + w);
}

}  // namespace eng
