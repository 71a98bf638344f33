// A recording for --replay: read whole, the way the replayer reads it before it plays.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/LaunchOptions.h"
#include "fuzz/FuzzSupport.h"
#include "replay/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::inputFolder() + "/" + fuzz::useInput("fuzz.rec", data, size);
    std::string error;
    vantorel::readRecording(path, vantorel::kProgramVersion, error);
    return 0;
}
