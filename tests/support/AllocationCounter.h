#pragma once

#include <cstddef>

// Counts global operator new calls in the program it is linked into (the tests and the
// benchmarks), so a check can see that a path does not allocate. The counter only rises; compare
// two readings.
namespace alloc_counter {
std::size_t allocationCount();
}
