#include "runs/ProfileFiles.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vantorel {

namespace {

constexpr const char* kProfileFile = "settings.json";
constexpr const char* kRunFolderPrefix = "vantorel-run-";
constexpr std::size_t kRunFolderSuffixLength = 6;  // mkdtemp's XXXXXX

// Only what a run folder ever held: the profile and the store's temporaries beside it. A folder
// with anything else in it is not ours to remove.
bool holdsOnlyProfileFiles(const std::string& folder, std::time_t& newest) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return false;
    bool ours = true;
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const std::string path = folder + '/' + name;
        struct stat st;
        if (std::strncmp(name, kProfileFile, std::strlen(kProfileFile)) != 0 ||
            ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            ours = false;
            break;
        }
        newest = std::max(newest, st.st_mtime);
    }
    ::closedir(listing);
    return ours;
}

}  // namespace

std::string temporaryDirectory() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    return ec ? std::string("/tmp") : base.string();
}

int sweepStaleRunFolders(const std::string& temporaryDirectory, std::time_t idleSeconds) {
    DIR* listing = ::opendir(temporaryDirectory.c_str());
    if (!listing)
        return 0;
    const std::time_t now = std::time(nullptr);
    const std::size_t prefixLength = std::strlen(kRunFolderPrefix);
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, kRunFolderPrefix, prefixLength) != 0 ||
            std::strlen(name) != prefixLength + kRunFolderSuffixLength)
            continue;
        const std::string folder = temporaryDirectory + '/' + name;
        struct stat st;
        // A link is never followed, and another user's folder is theirs.
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        std::time_t newest = st.st_mtime;
        if (!holdsOnlyProfileFiles(folder, newest) || now - newest < idleSeconds)
            continue;
        std::error_code ec;
        if (std::filesystem::remove_all(folder, ec) > 0 && !ec)
            ++removed;
    }
    ::closedir(listing);
    return removed;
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

}  // namespace vantorel
