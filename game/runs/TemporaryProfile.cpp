#include "runs/TemporaryProfile.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace vantorel {

namespace {
constexpr const char* kProfileFile = "settings.json";
}

TemporaryProfile::TemporaryProfile() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec)
        base = "/tmp";
    std::string pattern = (base / "vantorel-run-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()))
        folder_ = buffer.data();
}

TemporaryProfile::~TemporaryProfile() {
    if (folder_.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::optional<std::string> readProfileFile(const std::string& folder) {
    const std::filesystem::path path = std::filesystem::path(folder) / kProfileFile;
    std::error_code ec;
    // Anything but a plain file (a pipe, a device) is not read here: it could block or never end.
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeProfileFile(const std::string& folder, const std::string& bytes) {
    std::ofstream out(std::filesystem::path(folder) / kProfileFile,
                      std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out.flush());
}

void removeProfileFile(const std::string& folder) {
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(folder) / kProfileFile, ec);
}

}  // namespace vantorel
