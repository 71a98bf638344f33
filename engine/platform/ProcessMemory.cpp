/*
 * Multiplies the resident page count from /proc/self/statm by the page size in kilobytes: 500
 * pages of 4096 bytes give 500 * 4 = 2000.
 */
#include "engine/platform/ProcessMemory.h"

#include <unistd.h>

#include <cstdio>

namespace eng {

long residentMemoryKilobytes() {
    // statm: total and resident size, in pages.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    long total = 0;
    long resident = 0;
    const bool read = std::fscanf(statm, "%ld %ld", &total, &resident) == 2;
    std::fclose(statm);
    const long pageBytes = ::sysconf(_SC_PAGESIZE);
    return read && pageBytes > 0 ? resident * (pageBytes / 1024) : 0;
}

}  // namespace eng
