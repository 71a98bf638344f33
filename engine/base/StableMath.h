#pragma once

namespace eng {

// Math functions whose results are the same bits on every processor, for the rules that a
// recording replays. The C library's float acos is not: Debian's ARM64 glibc gives other bits
// than its x86-64 one for 218,096 of the 2,130,706,434 floats in [-1, 1] (its build fuses
// multiplies and adds). This one gives exactly x86-64 glibc's acosf for every one of them, on
// both processors, so recordings made before it still replay. sqrtf, sinf and cosf agree.
float stableAcos(float x);

}  // namespace eng
