#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Singleton.h"

namespace eng {

// Finds game resources by the names content files use ("img/xue.png", "bgm.mp3").
//
// A relative name is tried in each search folder in order (root/folder/name; an absolute
// folder is used as it is), then in the content root itself (root/name). An absolute name is
// taken as it is. Names come from content files, so a relative name whose ".." segments climb
// above the folder it is resolved from is refused rather than allowed out of the content.
//
// The content root is a folder or a zip archive ("content.zip"): every read of content goes
// through here, so the readers never know which. A member of the archive has the path
// ARCHIVE/MEMBER ("/games/content.zip/ui/MainLayer.csb"), which any reader may resolve or
// read again. A relative root is made absolute when it is set, so that a path found once is
// found again from anywhere.
class ContentArchive;

class FileUtils : public Singleton<FileUtils> {
  public:
    static FileUtils& getInstance() { return instance(); }

    // $VANTOREL_CONTENT_DIR if set, else "content" next to the executable if that folder
    // exists, else "./content".
    static std::string defaultContentRoot();

    FileUtils();
    ~FileUtils();

    // A root ending in ".zip" is an archive, read whole now: false, with one line saying why
    // (naming ARCHIVE or ARCHIVE:MEMBER), when it is damaged; nothing is found in it then.
    // Opening the root that is already open gives the same answer without reading it again.
    bool openContentRoot(std::string dir, std::string& error);
    // The same, the line going to the log.
    void setContentRoot(std::string dir);
    std::string getContentRoot() const;

    // Replaces the whole ordered list.
    void setSearchPaths(std::vector<std::string> paths);
    std::vector<std::string> getSearchPaths() const;

    // The path of the first regular file found, or "" when there is none.
    std::string fullPathForFilename(std::string_view name);
    bool isFileExist(std::string_view name);

    // The whole file, or nothing when it is missing, can't be read or is larger than 64 MiB.
    std::optional<std::string> getStringFromFile(std::string_view name);
    std::optional<std::vector<std::uint8_t>> getDataFromFile(std::string_view name);
    // At most the first (or the last) `bytes` bytes, for a header (or a trailer) without
    // reading the rest; nothing when the file can't be read.
    std::optional<std::vector<std::uint8_t>> getFileHead(std::string_view name, std::size_t bytes);
    std::optional<std::vector<std::uint8_t>> getFileTail(std::string_view name, std::size_t bytes);

  private:
    std::string lookUp(std::string_view name) const;
    // For the archive's members; false when `path` is not one.
    bool isMember(const std::string& path) const;
    std::optional<std::string_view> memberName(std::string_view path) const;
    // The member `path` names, or its first (last, with `fromEnd`) `bytes`; none when `path`
    // is no member of the archive.
    std::optional<std::vector<std::uint8_t>> readMember(const std::string& path,
                                                        std::size_t bytes = SIZE_MAX,
                                                        bool fromEnd = false);
    std::optional<std::vector<std::uint8_t>> getFilePart(std::string_view name, std::size_t bytes,
                                                         bool fromEnd);
    // Reads the default root's archive, if it is one and not read yet (under the lock).
    void openPendingArchive();

    // Loaders may run on more than one thread.
    mutable std::mutex mutex_;
    std::string root_;
    std::unique_ptr<ContentArchive> archive_;  // set when the root is an archive
    std::string archiveError_;                 // why the root's archive could not be read
    bool archivePending_ = false;
    std::vector<std::string> searchPaths_;
    // Only hits are kept, so a file that appears later is still found.
    std::unordered_map<std::string, std::string> cache_;
};

}  // namespace eng
