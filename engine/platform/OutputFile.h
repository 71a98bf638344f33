#pragma once

#include <string>
#include <string_view>

namespace eng {

// A file a run writes as it goes (a recording, match lines as JSON). Opening never waits: a
// FIFO that nobody reads is refused at once instead of blocking the program where no signal
// reaches it. Every failure (a full disk, /dev/full, a reader gone) is kept with its reason,
// so the run can say what was lost and end with a failure status. Text is buffered and
// written out in large pieces, or at once by flush().
class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates or empties the file; false, with "PATH: why", when it cannot be written.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // After the first failure nothing more is written; the failure stays.
    void write(std::string_view text);
    void flush();
    bool failed() const { return !failure_.empty(); }
    // Flushes and closes; false, with "PATH: why" for the first failure, when anything written
    // since open did not reach the file.
    bool close(std::string& error);

  private:
    void fail(const char* what, int error);

    int fd_ = -1;
    std::string path_;
    std::string buffer_;
    std::string failure_;
};

}  // namespace eng
