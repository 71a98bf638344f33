/*
 * Turns paths relative to the content root into files on disk, creating parent folders on the way.
 * Each writer first goes through prepare(), and a reported failure ends the whole process with
 * status 1, so callers get no error to handle. Only PNGs are remembered in the picture list.
 */
#include "Output.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/backends/sdl/SdlImageCodec.h"

namespace gen {

std::string Output::prepare(const std::string& relativePath) {
    // The path must be relative: joining an absolute one would discard the root. Folders that
    // already exist are no error.
    std::filesystem::path path = std::filesystem::path(root_) / relativePath;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "content generator: cannot create %s: %s\n",
                     path.parent_path().c_str(), ec.message().c_str());
        std::exit(1);
    }
    return path.string();
}

void Output::png(const std::string& relativePath, const Canvas& canvas) {
    std::string path = prepare(relativePath);
    std::string error;
    if (!eng::writePng(canvas.toImage(), path, error)) {
        std::fprintf(stderr, "content generator: cannot write %s: %s\n", path.c_str(),
                     error.c_str());
        std::exit(1);
    }
    // Recorded after the write has succeeded, so the list and its size count finished pictures
    // only.
    pictures_.push_back(relativePath);
}

void Output::text(const std::string& relativePath, const std::string& contents) {
    std::string path = prepare(relativePath);
    std::ofstream out(path, std::ios::binary);
    out << contents;
    if (!out) {
        std::fprintf(stderr, "content generator: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void Output::bytes(const std::string& relativePath, const std::vector<unsigned char>& contents) {
    std::string path = prepare(relativePath);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(contents.data()),
              static_cast<std::streamsize>(contents.size()));
    if (!out) {
        std::fprintf(stderr, "content generator: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

}  // namespace gen
