// A UI layout file, built into nodes the way every screen builds its own.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ui/LayoutLoader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::useInput("fuzz.csb", data, size);
    eng::loadLayoutFromString(std::string(fuzz::asText(data, size)), "fuzz.csb");
    return 0;
}
