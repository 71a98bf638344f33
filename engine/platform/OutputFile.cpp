#include "engine/platform/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

namespace {
// Written out once this much has gathered.
constexpr std::size_t kFlushBytes = 64 * 1024;
}  // namespace

OutputFile::~OutputFile() {
    std::string ignored;
    close(ignored);
}

bool OutputFile::open(const std::string& path, std::string& error) {
    std::string ignored;
    close(ignored);
    path_ = path;
    failure_.clear();
    // Without O_NONBLOCK, opening a FIFO waits for a reader inside the kernel, where Ctrl+C
    // is restarted rather than answered.
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = path + ": cannot be written (" +
                (errno == ENXIO ? std::string("a pipe that nobody reads") : std::strerror(errno)) +
                ")";
        return false;
    }
    // Once open, writes may wait as usual (a pipe whose reader is slow).
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    fd_ = fd;
    return true;
}

void OutputFile::fail(const char* what, int error) {
    if (failure_.empty())
        failure_ = std::string(what) + " (" + std::strerror(error) + ")";
}

void OutputFile::write(std::string_view text) {
    if (fd_ < 0 || failed())
        return;
    buffer_.append(text);
    if (buffer_.size() >= kFlushBytes)
        flush();
}

void OutputFile::flush() {
    std::size_t done = 0;
    while (fd_ >= 0 && !failed() && done < buffer_.size()) {
        const ssize_t put = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            fail("could not be written completely", put < 0 ? errno : EIO);
        else
            done += static_cast<std::size_t>(put);
    }
    buffer_.clear();
}

bool OutputFile::close(std::string& error) {
    if (fd_ >= 0) {
        flush();
        // A file system may report a lost write only here (NFS, a quota).
        if (::close(fd_) != 0)
            fail("could not be written completely", errno);
        fd_ = -1;
    }
    if (!failed())
        return true;
    error = path_ + ": " + failure_;
    return false;
}

}  // namespace eng
