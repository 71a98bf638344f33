#pragma once

#include <optional>
#include <string>
#include <unordered_map>

namespace eng {

// Which font file a text is drawn from, the same for every rasterizer:
//   - a name ending in ".ttf", ".ttc" or ".otf" is a file found through the search paths;
//   - "arial" (any case) and "" are Liberation Sans, which has Arial's metrics (a phone's
//     Roboto where Liberation is missing);
//   - any other family is asked of fontconfig.
// Text with CJK characters falls back on a CJK font (WenQuanYi Micro Hei, or a phone's Noto
// CJK) when the named one lacks them. A font that cannot be found is reported once, naming it.
class FontFiles {
  public:
    // The file for a font name; "" when no font at all is found.
    const std::string& fileForName(const std::string& name);
    const std::string& sansFile();
    const std::string& cjkFile();

  private:
    std::optional<std::string> sans_;
    std::optional<std::string> cjk_;
    std::unordered_map<std::string, std::string> byName_;
};

}  // namespace eng
