#pragma once

#include <string>
#include <vector>

#include "Canvas.h"
#include "Output.h"

namespace gen {

// Packs named pictures into one texture and writes it with its frame description (the
// engine's atlas property list).
class AtlasBuilder {
  public:
    void add(std::string frameName, Canvas picture);
    // Writes "<folder>/<stem>.png" and "<folder>/<stem>.plist".
    void write(Output& out, const std::string& folder, const std::string& stem) const;

  private:
    struct Entry {
        std::string name;
        Canvas picture;
    };
    std::vector<Entry> entries_;
};

}  // namespace gen
