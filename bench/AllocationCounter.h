#pragma once

#include <cstddef>

// Counts global heap allocations, so benchmarks can report allocations per frame.
namespace bench {
std::size_t allocationCount();
}
