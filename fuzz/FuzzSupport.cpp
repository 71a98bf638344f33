/*
 * Gives fuzz targets a temporary folder for their input and a clean start for each one. The first
 * call of inputFolder makes the folder, silences the log and sets the search paths; useInput
 * relies on that, writes the bytes and then drops the content caches.
 */
#include "fuzz/FuzzSupport.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/animation/AnimationRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace fuzz {

namespace {

std::string makeFolder() {
    // Memory-backed where there is one: every input is a file write.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "vantorel-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here on pattern is the real folder's path.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    // The profile goes there too, so no target touches the player's.
    ::setenv("VANTOREL_PROFILE_DIR", (pattern + "/profile").c_str(), 1);
    return pattern;
}

// Removes the folder when the process ends.
struct Folder {
    std::string path;
    ~Folder() {
        // The overload with an error code is used because an exception leaving a destructor would
        // end the process.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

const std::string& inputFolder() {
    // A function-local static: the lambda runs once, on the first call, and the destructor removes
    // the folder at normal exit.
    static const Folder folder{[] {
        std::string made = makeFolder();
        eng::setLogSink([](eng::LogPriority, std::string_view, std::string_view) {});
        eng::FileUtils& files = eng::FileUtils::getInstance();
        const char* content = std::getenv("VANTOREL_CONTENT_DIR");
        files.setContentRoot(content != nullptr && *content != '\0' ? content
                                                                    : VANTOREL_CONTENT_DIR);
        files.setSearchPaths({made, "data", "img", "ui", "figure", "effect", "map"});
        return made;
    }()};
    return folder.path;
}

std::string useInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
    // The name may hold a subfolder, as in "anim/fuzz.ExportJson", so the parent folders are
    // created before the file is opened.
    const std::filesystem::path path = std::filesystem::path(inputFolder()) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    eng::clearReportedContentErrors();
    // Targets reuse one name for every input, so an entry cached under it would hide the new
    // bytes.
    eng::AnimationRegistry::destroyInstance();
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
    return name;
}

}  // namespace fuzz
