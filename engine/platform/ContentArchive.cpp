#include "engine/platform/ContentArchive.h"

#include <zip.h>

#include <utility>

namespace eng {

namespace {

// As for content files in folders: no member comes near this, and an archive that claims more
// (a zip bomb, a damaged size field) is refused before anything is inflated.
constexpr zip_uint64_t kMaxMemberBytes = 64u << 20;
constexpr zip_uint64_t kMaxArchiveBytes = 512u << 20;

// A member name must stay inside the content: relative, no "..", no empty or "." segments.
bool isSafeMemberName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

std::unique_ptr<ContentArchive> ContentArchive::open(const std::string& path, std::string& error) {
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(path.c_str(), ZIP_RDONLY, &code));
    if (!archive) {
        error = path + ": not a readable zip archive (" + zipErrorText(code) + ")";
        return nullptr;
    }
    auto content = std::unique_ptr<ContentArchive>(new ContentArchive);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    // libzip takes an empty file for an empty archive; either way there is no content in it.
    if (count <= 0) {
        error = path + ": not a readable zip archive (it holds no files)";
        return nullptr;
    }
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
            !(stat.valid & ZIP_STAT_SIZE)) {
            error = path + ":#" + std::to_string(i) + ": damaged member (" +
                    zip_strerror(archive.get()) + ")";
            return nullptr;
        }
        std::string name = stat.name;
        if (name.ends_with('/'))  // a folder's own entry
            continue;
        const std::string where = path + ":" + name;
        if (!isSafeMemberName(name)) {
            error = where + ": member name leads outside the content";
            return nullptr;
        }
        total += stat.size;
        if (stat.size > kMaxMemberBytes || total > kMaxArchiveBytes) {
            error = where + ": member too large (" + std::to_string(stat.size) + " bytes)";
            return nullptr;
        }
        std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive.get(), index, 0));
        if (!file) {
            error = where + ": damaged member (" + zip_strerror(archive.get()) + ")";
            return nullptr;
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stat.size));
        // libzip checks the member's CRC once its end is read: read one byte past the size.
        std::uint8_t extra = 0;
        const zip_int64_t got = bytes.empty() ? 0 : zip_fread(file.get(), bytes.data(), stat.size);
        const zip_int64_t after = got < 0 ? -1 : zip_fread(file.get(), &extra, 1);
        if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size || after != 0) {
            error = where + ": damaged member (" +
                    (got < 0 || after < 0 ? std::string(zip_file_strerror(file.get()))
                                          : std::string("its size does not match")) +
                    ")";
            return nullptr;
        }
        if (!content->members_.emplace(std::move(name), std::move(bytes)).second) {
            error = where + ": member appears twice";
            return nullptr;
        }
    }
    return content;
}

bool ContentArchive::contains(std::string_view name) const {
    return members_.find(std::string(name)) != members_.end();
}

const std::vector<std::uint8_t>* ContentArchive::member(std::string_view name) const {
    const auto it = members_.find(std::string(name));
    return it == members_.end() ? nullptr : &it->second;
}

}  // namespace eng
