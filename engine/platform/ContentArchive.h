#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

// The game's content packed in one zip archive (content.zip, or a phone's app package), read
// through the distribution's libzip. The whole archive is checked and inflated when it is
// opened, so a damaged member is found at once, with one message naming "ARCHIVE:MEMBER",
// instead of as a missing file later; the content is a few megabytes.
class ContentArchive {
  public:
    // Nothing, with `error` set to that one message, when the archive cannot be read.
    static std::unique_ptr<ContentArchive> open(const std::string& path, std::string& error);

    // Member names are relative paths with '/' ("ui/MainLayer.csb").
    bool contains(std::string_view member) const;
    // nullptr when there is no such member.
    const std::vector<std::uint8_t>* member(std::string_view member) const;
    std::size_t memberCount() const { return members_.size(); }

  private:
    std::unordered_map<std::string, std::vector<std::uint8_t>> members_;
};

}  // namespace eng
