#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>

namespace eng {

namespace {

constexpr std::size_t kMaxCachedPaths = 1024;
// No content file comes near this (the largest is well under a megabyte); the bound keeps a
// file that grows while it is read, or a huge one in the content's place, from filling memory.
constexpr std::size_t kMaxContentFileBytes = 64u << 20;

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string joinPath(const std::string& dir, const std::string& rest) {
    if (dir.empty())
        return rest;
    if (dir.back() == '/')
        return dir + rest;
    return dir + '/' + rest;
}

// Drops "." and empty segments and folds "..". Returns nothing when the name climbs above
// where it starts or names no file at all.
std::optional<std::string> cleanRelativeName(std::string_view name) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") {
            if (parts.empty())
                return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    if (parts.empty())
        return std::nullopt;
    std::string cleaned;
    for (const std::string_view part : parts) {
        if (!cleaned.empty())
            cleaned += '/';
        cleaned += part;
    }
    return cleaned;
}

template <class Container>
std::optional<Container> readWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    Container data;
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size > 0 &&
        static_cast<std::size_t>(st.st_size) <= kMaxContentFileBytes)
        data.reserve(static_cast<std::size_t>(st.st_size));
    // Read to the end rather than trusting the size: it can change under us, and some files
    // report none.
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0 || data.size() + static_cast<std::size_t>(got) > kMaxContentFileBytes) {
            if (got < 0 && errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        data.insert(data.end(), buffer, buffer + got);
    }
    ::close(fd);
    return data;
}

}  // namespace

std::string FileUtils::defaultContentRoot() {
    if (const char* dir = std::getenv("VANTOREL_CONTENT_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path beside = exe.parent_path() / "content";
        if (std::filesystem::is_directory(beside, ec))
            return beside.string();
    }
    return "./content";
}

FileUtils::FileUtils() : root_(defaultContentRoot()) {}

void FileUtils::setContentRoot(std::string dir) {
    std::lock_guard lock(mutex_);
    root_ = std::move(dir);
    cache_.clear();
}

std::string FileUtils::getContentRoot() const {
    std::lock_guard lock(mutex_);
    return root_;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    std::lock_guard lock(mutex_);
    searchPaths_ = std::move(paths);
    cache_.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(mutex_);
    return searchPaths_;
}

std::string FileUtils::fullPathForFilename(std::string_view name) {
    std::lock_guard lock(mutex_);
    std::string key(name);
    if (const auto it = cache_.find(key); it != cache_.end())
        return it->second;
    std::string found = lookUp(name);
    if (!found.empty()) {
        if (cache_.size() >= kMaxCachedPaths)
            cache_.clear();
        cache_.emplace(std::move(key), found);
    }
    return found;
}

std::string FileUtils::lookUp(std::string_view name) const {
    // A NUL would silently cut the name short at the system call.
    if (name.empty() || name.find('\0') != std::string_view::npos)
        return {};
    if (name.front() == '/') {
        std::string path(name);
        return isRegularFile(path) ? path : std::string();
    }
    const std::optional<std::string> cleaned = cleanRelativeName(name);
    if (!cleaned)
        return {};
    for (const std::string& folder : searchPaths_) {
        const std::string dir =
            (!folder.empty() && folder.front() == '/') ? folder : joinPath(root_, folder);
        std::string candidate = joinPath(dir, *cleaned);
        if (isRegularFile(candidate))
            return candidate;
    }
    std::string candidate = joinPath(root_, *cleaned);
    return isRegularFile(candidate) ? candidate : std::string();
}

bool FileUtils::isFileExist(std::string_view name) {
    return !fullPathForFilename(name).empty();
}

std::optional<std::string> FileUtils::getStringFromFile(std::string_view name) {
    const std::string path = fullPathForFilename(name);
    if (path.empty())
        return std::nullopt;
    return readWholeFile<std::string>(path);
}

std::optional<std::vector<std::uint8_t>> FileUtils::getDataFromFile(std::string_view name) {
    const std::string path = fullPathForFilename(name);
    if (path.empty())
        return std::nullopt;
    return readWholeFile<std::vector<std::uint8_t>>(path);
}

namespace {
// Up to `bytes` bytes from `fromEnd` bytes before the end (or from the start when not).
std::optional<std::vector<std::uint8_t>> readPart(const std::string& path, std::size_t bytes,
                                                  bool fromEnd) {
    if (path.empty())
        return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    const std::size_t start = fromEnd && size > bytes ? size - bytes : 0;
    std::vector<std::uint8_t> part(std::min(bytes, size));
    std::size_t got = 0;
    while (got < part.size()) {
        const ssize_t n =
            ::pread(fd, part.data() + got, part.size() - got, static_cast<off_t>(start + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    part.resize(got);
    return part;
}
}  // namespace

std::optional<std::vector<std::uint8_t>> FileUtils::getFileHead(std::string_view name,
                                                                std::size_t bytes) {
    return readPart(fullPathForFilename(name), bytes, false);
}

std::optional<std::vector<std::uint8_t>> FileUtils::getFileTail(std::string_view name,
                                                                std::size_t bytes) {
    return readPart(fullPathForFilename(name), bytes, true);
}

}  // namespace eng
