#include "engine/base/StableMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace eng {
namespace {

// Bits that x86-64 glibc's acosf gives, which recordings were made with; among them arguments
// where Debian's ARM64 glibc gives others (the first four), and each branch of the function.
TEST(StableMathTest, AcosGivesTheSameBitsAsTheRecordingsWereMadeWith) {
    struct Case {
        std::uint32_t argument;
        std::uint32_t result;
    };
    const Case cases[] = {
        {0xbc5e5daf, 0x3fcacc9a},  // -0x1.bcbb5ep-7: ARM64 glibc gives ...99
        {0x3c6caf76, 0x3fc73678},  // 0x1.d95eecp-7: ...77
        {0x3ca42679, 0x3fc67f36},  // 0x1.484cf2p-6: ...35
        {0xbcaa0317, 0x3fcbb7f4},  // -0x1.54062ep-6: ...f3
        {0x00000000, 0x3fc90fdb},  // 0: pi/2
        {0x3f800000, 0x00000000},  // 1
        {0xbf800000, 0x40490fdb},  // -1: pi
        {0x3f000000, 0x3f860a92},  // 0.5: pi/3
        {0xbf000000, 0x40060a92},  // -0.5: 2pi/3
        {0x3f7fffff, 0x39b504f3},  // just below 1
        {0xbf7fffff, 0x40490a32},  // just above -1
        {0x20000000, 0x3fc90fdb},  // tiny
    };
    for (const Case& c : cases) {
        const float x = std::bit_cast<float>(c.argument);
        SCOPED_TRACE(x);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(stableAcos(x)), c.result);
    }
}

TEST(StableMathTest, AcosIsWithinAUnitOfTheLastPlaceEverywhereAndNaNOutside) {
    // A sweep through the whole range against the double function.
    for (std::uint32_t bits = 0; bits <= 0x3f800000u; bits += 4099) {
        for (const float x : {std::bit_cast<float>(bits), -std::bit_cast<float>(bits)}) {
            const auto exact = static_cast<float>(std::acos(static_cast<double>(x)));
            const float got = stableAcos(x);
            ASSERT_LE(std::fabs(got - exact), std::fabs(std::nextafter(exact, 4.0f) - exact))
                << "acos(" << x << ")";
        }
    }
    for (const float outside : {1.0000001f, -1.5f, std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN()})
        EXPECT_TRUE(std::isnan(stableAcos(outside))) << outside;
}

}  // namespace
}  // namespace eng
