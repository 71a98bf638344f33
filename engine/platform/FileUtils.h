#pragma once

#include <cstdint>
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
class FileUtils : public Singleton<FileUtils> {
  public:
    static FileUtils& getInstance() { return instance(); }

    // $VANTOREL_CONTENT_DIR if set, else "content" next to the executable if that folder
    // exists, else "./content".
    static std::string defaultContentRoot();

    FileUtils();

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

    // Loaders may run on more than one thread.
    mutable std::mutex mutex_;
    std::string root_;
    std::vector<std::string> searchPaths_;
    // Only hits are kept, so a file that appears later is still found.
    std::unordered_map<std::string, std::string> cache_;
};

}  // namespace eng
