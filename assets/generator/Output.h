#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace gen {

// Where generated files go, and the list of what was written (for the contact sheet).
class Output {
  public:
    explicit Output(std::string root) : root_(std::move(root)) {}

    const std::string& root() const { return root_; }
    // Writes a PNG at a path relative to the content root ("img/xue.png"); stops the
    // generator with a message when the file cannot be written.
    void png(const std::string& relativePath, const Canvas& canvas);
    void text(const std::string& relativePath, const std::string& contents);
    void bytes(const std::string& relativePath, const std::vector<unsigned char>& contents);

    const std::vector<std::string>& pictures() const { return pictures_; }

  private:
    std::string prepare(const std::string& relativePath);

    std::string root_;
    std::vector<std::string> pictures_;
};

}  // namespace gen
