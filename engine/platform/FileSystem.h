#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace eng {

// The system calls that saving and loading the player's settings make, behind one interface
// so that tests can fail any one of them (or stop the process right after it) and watch what
// the store does. The base class calls the system; errno tells why a call failed.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // The one that calls the system; it lives for the whole process.
    static FileSystem& system();

    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t read(int fd, void* buffer, size_t size);
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual int fstat(int fd, struct stat* out);
    virtual int lstat(const char* path, struct stat* out);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int mkdir(const char* path, mode_t mode);
    virtual int unlink(const char* path);
};

}  // namespace eng
