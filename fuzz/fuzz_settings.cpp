// The player's settings file: read, queried as the profile does, and written back.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/platform/SettingsStore.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = std::filesystem::path(fuzz::inputFolder()) / "settings";
    // A fresh folder every time: corrupt inputs are moved aside, and their copies would pile up.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "settings.json").string();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    eng::SettingsStore store(file);
    store.getBoolForKey("isMusic", true);
    const int played = store.getIntegerForKey("playTimes", 0);
    store.getIntegerForKey("daoju_num_1", 1);
    store.setIntegerForKey("playTimes", played == 0 ? 1 : 0);
    return 0;
}
