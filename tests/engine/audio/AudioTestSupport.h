#pragma once

// Helpers for the audio tests: the fixture files, a scratch folder, scoped environment
// variables and a capture of what the process writes to stderr.

#include <stdlib.h>
#include <unistd.h>
#include "tests/engine/platform/PlatformTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace eng::test {

// Built by tests/data/audio/make-fixtures.sh.
inline std::string audioFixture(const std::string& name) {
    return std::string(VANTOREL_TEST_DATA_DIR) + "/audio/" + name;
}

class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vantorel-audio-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string operator/(const std::string& name) const { return path_ + '/' + name; }

  private:
    std::string path_;
};

// Sets (or, with nullptr, unsets) a variable and puts the old value back at scope exit.
using EnvOverride = eng::test::ScopedEnv;

// Redirects file descriptor 2 into a temporary file until lines() is called or the scope ends,
// so whatever writes to stderr (our log, SDL, a decoder library) is caught.
class StderrCapture {
  public:
    StderrCapture() : file_(std::tmpfile()) {
        if (file_ == nullptr)
            throw std::runtime_error("tmpfile failed");
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(::fileno(file_), STDERR_FILENO);
    }
    ~StderrCapture() {
        restore();
        std::fclose(file_);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::vector<std::string> lines() {
        restore();
        std::string text;
        std::rewind(file_);
        char buffer[512];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0)
            text.append(buffer, n);
        std::vector<std::string> result;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        return result;
    }

  private:
    void restore() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    std::FILE* file_;
    int saved_ = -1;
};

}  // namespace eng::test
