#pragma once

#include <cstddef>

// Counts global operator new calls in the test program, so a test can check that a path does not
// allocate. The counter only rises; compare two readings.
namespace input_test {
std::size_t allocationCount();
}
