#include "engine/platform/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace eng {

void seedRandom(long seed) {
    srand48(seed);
}

float randomFloatFrom(long raw) {
    const float r = static_cast<float>(static_cast<double>(raw) / 2147483648.0);
    // A float keeps 24 bits, so raw values in the top 2^7 below 2^31 round to exactly 1.0f,
    // and int(r * n) would then return n, one past the end of whatever it indexes.
    return std::min(r, std::nextafter(1.0f, 0.0f));
}

int randomIntFrom(long raw, int n) {
    // The product is taken in double: in float a large n could round it back up to n.
    return static_cast<int>(static_cast<double>(randomFloatFrom(raw)) * n);
}

float randomFloat() {
    return randomFloatFrom(lrand48());
}

int randomInt(int n) {
    return randomIntFrom(lrand48(), n);
}

}  // namespace eng
