#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>

#include "engine/platform/ContentArchive.h"
#include "engine/platform/Log.h"

namespace eng {

namespace {

constexpr std::size_t kMaxCachedPaths = 1024;
// No content file comes near this (the largest is well under a megabyte); the bound keeps a
// file that grows while it is read, or a huge one in the content's place, from filling memory.
constexpr std::size_t kMaxContentFileBytes = 64u << 20;

// stat follows symbolic links, so a link to a regular file counts, while folders and devices
// don't.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isArchiveName(const std::string& path) {
    return path.size() > 4 && path.ends_with(".zip");
}

// Absolute, so that a path found under a relative root still names the file from elsewhere.
std::string absoluteRoot(const std::string& dir) {
    if (dir.empty())
        return dir;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
    if (ec)
        return dir;
    std::string normal = absolute.lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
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
    // The bound is <= so that the segment after a final slash is visited too; it is empty and gets
    // dropped. After the last segment start becomes size + 1, which ends the loop.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") {
            // A ".." may only cancel a segment kept earlier: "a/../b" gives "b", but "a/../../b"
            // finds the list empty at the second ".." and is refused. This goes by the text alone
            // and ignores symbolic links.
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
        // Passing ec makes a missing folder or a failed check return false instead of throwing, so
        // control reaches the fallback below.
        if (std::filesystem::is_directory(beside, ec))
            return beside.string();
    }
    return "./content";
}

// The default root's archive is read on the first look-up, not here: a program that names its
// content itself (openContentRoot) then reads it once and says what is wrong once.
FileUtils::FileUtils() : root_(absoluteRoot(defaultContentRoot())), archivePending_(true) {}

FileUtils::~FileUtils() = default;

bool FileUtils::openContentRoot(std::string dir, std::string& error) {
    std::string root = absoluteRoot(dir);
    {
        std::lock_guard lock(mutex_);
        if (root == root_ && !archivePending_) {  // already open: the same answer again
            error = archiveError_;
            return archiveError_.empty();
        }
    }
    std::unique_ptr<ContentArchive> archive;
    std::string problem;
    if (isArchiveName(root) && isRegularFile(root))
        archive = ContentArchive::open(root, problem);
    std::lock_guard lock(mutex_);
    root_ = std::move(root);
    archive_ = std::move(archive);
    archiveError_ = problem;
    archivePending_ = false;
    cache_.clear();
    error = std::move(problem);
    return error.empty();
}

void FileUtils::openPendingArchive() {
    if (!archivePending_)
        return;
    archivePending_ = false;
    if (isArchiveName(root_) && isRegularFile(root_)) {
        archive_ = ContentArchive::open(root_, archiveError_);
        if (!archive_)
            logMessage(LogPriority::Error, "content", "%s", archiveError_.c_str());
    }
}

void FileUtils::setContentRoot(std::string dir) {
    std::string error;
    if (!openContentRoot(std::move(dir), error))
        logMessage(LogPriority::Error, "content", "%s", error.c_str());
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
    openPendingArchive();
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
        return isMember(path) || isRegularFile(path) ? path : std::string();
    }
    const std::optional<std::string> cleaned = cleanRelativeName(name);
    if (!cleaned)
        return {};
    for (const std::string& folder : searchPaths_) {
        const std::string dir =
            (!folder.empty() && folder.front() == '/') ? folder : joinPath(root_, folder);
        std::string candidate = joinPath(dir, *cleaned);
        if (isMember(candidate) || isRegularFile(candidate))
            return candidate;
    }
    std::string candidate = joinPath(root_, *cleaned);
    return isMember(candidate) || isRegularFile(candidate) ? candidate : std::string();
}

std::optional<std::string_view> FileUtils::memberName(std::string_view path) const {
    if (!archive_ || path.size() <= root_.size() + 1 || !path.starts_with(root_) ||
        path[root_.size()] != '/')
        return std::nullopt;
    return path.substr(root_.size() + 1);
}

bool FileUtils::isMember(const std::string& path) const {
    const std::optional<std::string_view> member = memberName(path);
    if (!member)
        return false;
    const std::optional<std::string> cleaned = cleanRelativeName(*member);
    return cleaned && archive_->contains(*cleaned);
}

bool FileUtils::isFileExist(std::string_view name) {
    return !fullPathForFilename(name).empty();
}

std::optional<std::string> FileUtils::getStringFromFile(std::string_view name) {
    const std::string path = fullPathForFilename(name);
    if (path.empty())
        return std::nullopt;
    if (std::optional<std::vector<std::uint8_t>> bytes = readMember(path))
        return std::string(bytes->begin(), bytes->end());
    return readWholeFile<std::string>(path);
}

std::optional<std::vector<std::uint8_t>> FileUtils::getDataFromFile(std::string_view name) {
    const std::string path = fullPathForFilename(name);
    if (path.empty())
        return std::nullopt;
    if (std::optional<std::vector<std::uint8_t>> bytes = readMember(path))
        return bytes;
    return readWholeFile<std::vector<std::uint8_t>>(path);
}

std::optional<std::vector<std::uint8_t>> FileUtils::readMember(const std::string& path,
                                                               std::size_t bytes, bool fromEnd) {
    std::lock_guard lock(mutex_);
    openPendingArchive();
    const std::optional<std::string_view> member = memberName(path);
    if (!member)
        return std::nullopt;
    const std::optional<std::string> cleaned = cleanRelativeName(*member);
    const std::vector<std::uint8_t>* whole = cleaned ? archive_->member(*cleaned) : nullptr;
    if (!whole)
        return std::nullopt;
    // Only the part asked for is copied: a picture's size is in its first and last bytes.
    const std::size_t keep = std::min(bytes, whole->size());
    const auto first =
        whole->begin() + static_cast<std::ptrdiff_t>(fromEnd ? whole->size() - keep : 0);
    return std::vector<std::uint8_t>(first, first + static_cast<std::ptrdiff_t>(keep));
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

std::optional<std::vector<std::uint8_t>> FileUtils::getFilePart(std::string_view name,
                                                                std::size_t bytes, bool fromEnd) {
    const std::string path = fullPathForFilename(name);
    // An archive's members are in memory already: the part is cut from the member.
    if (std::optional<std::vector<std::uint8_t>> member = readMember(path, bytes, fromEnd))
        return member;
    return readPart(path, bytes, fromEnd);
}

std::optional<std::vector<std::uint8_t>> FileUtils::getFileHead(std::string_view name,
                                                                std::size_t bytes) {
    return getFilePart(name, bytes, false);
}

std::optional<std::vector<std::uint8_t>> FileUtils::getFileTail(std::string_view name,
                                                                std::size_t bytes) {
    return getFilePart(name, bytes, true);
}

}  // namespace eng
