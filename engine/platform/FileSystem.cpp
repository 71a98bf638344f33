/*
 * Forwards each call unchanged to the system function of the same name, so results, errno, short
 * transfers and EINTR reach the caller as the system gave them.
 */
#include "engine/platform/FileSystem.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace eng {

FileSystem& FileSystem::system() {
    static FileSystem instance;
    return instance;
}

int FileSystem::open(const char* path, int flags, mode_t mode) {
    // The leading :: selects the global function; without it the name would resolve to this member
    // and recurse without end. The same goes for the methods below.
    return ::open(path, flags, mode);
}

ssize_t FileSystem::read(int fd, void* buffer, size_t size) {
    return ::read(fd, buffer, size);
}

ssize_t FileSystem::write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}

int FileSystem::fstat(int fd, struct stat* out) {
    return ::fstat(fd, out);
}

int FileSystem::lstat(const char* path, struct stat* out) {
    return ::lstat(path, out);
}

int FileSystem::fsync(int fd) {
    return ::fsync(fd);
}

int FileSystem::close(int fd) {
    return ::close(fd);
}

int FileSystem::rename(const char* from, const char* to) {
    return ::rename(from, to);
}

int FileSystem::mkdir(const char* path, mode_t mode) {
    return ::mkdir(path, mode);
}

int FileSystem::unlink(const char* path) {
    return ::unlink(path);
}

}  // namespace eng
