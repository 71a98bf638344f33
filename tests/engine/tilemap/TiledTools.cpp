#include "tests/engine/tilemap/TiledTools.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace eng::test {

namespace {

// Inside single quotes the shell expands nothing, and only a quote needs care: it closes the
// string, adds an escaped quote and reopens it, so it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool onPath(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a command of the editor's with Qt drawing offscreen (no display needed); its output
// goes to a log file whose text is returned on failure.
std::string runTiled(const std::string& command, const std::string& produced) {
    const std::filesystem::path runtime =
        std::filesystem::temp_directory_path() / "vantorel-tiled-runtime";
    std::filesystem::create_directories(runtime);
    // Qt complains about a runtime directory that other users can access.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const std::string log = produced + ".log";
    // An output left from an earlier run would let the existence check below pass although this
    // run wrote nothing.
    std::filesystem::remove(produced);
    // The command goes in as it stands, so callers must already have quoted the paths and layer
    // names in it.
    const std::string line =
        "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + quoted(runtime.string()) + " " + command +
        " >" + quoted(log) + " 2>&1";
    const int status = std::system(line.c_str());
    std::ifstream in(log);
    std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (status != 0 || !std::filesystem::exists(produced))
        return command + " failed: " + (output.empty() ? "(no output)" : output);
    return {};
}

}  // namespace

std::string tiledMissingReason() {
    if (!onPath("tiled") || !onPath("tmxrasterizer"))
        return "the Tiled map editor (Debian package \"tiled\": tiled, tmxrasterizer) is not "
               "installed, so the maps are not compared with Tiled's own";
    return {};
}

std::string tiledResave(const std::string& from, const std::string& to) {
    return runTiled("tiled --export-map tmx " + quoted(from) + " " + quoted(to), to);
}

std::string tiledResaveTileset(const std::string& from, const std::string& to) {
    return runTiled("tiled --export-tileset tsx " + quoted(from) + " " + quoted(to), to);
}

std::string tiledDetachTemplates(const std::string& from, const std::string& to) {
    return runTiled("tiled --export-map tmx --detach-templates " + quoted(from) + " " + quoted(to),
                    to);
}

std::string tmxRasterize(const std::string& map, const std::string& png,
                         const std::vector<std::string>& hidden,
                         const std::vector<std::string>& shown) {
    std::string command = "tmxrasterizer --no-smoothing";
    for (const std::string& layer : hidden)
        command += " --hide-layer " + quoted(layer);
    for (const std::string& layer : shown)
        command += " --show-layer " + quoted(layer);
    return runTiled(command + " " + quoted(map) + " " + quoted(png), png);
}

Image readPng(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    Image image;
    // A missing file and an empty one both give no bytes and share this message.
    if (bytes.empty()) {
        error = path + ": no such picture";
        return image;
    }
    // Whatever a failed decode left in the image is dropped, so the caller gets size 0.
    if (!decodeImage(bytes, image, error))
        image = Image();
    return image;
}

}  // namespace eng::test
