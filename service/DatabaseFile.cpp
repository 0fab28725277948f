/*
 * Flushes a file or folder through a short-lived descriptor, and unlinks a database with its side
 * files, ignoring what unlink returns.
 */
#include "service/DatabaseFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Service::DatabaseFile {

bool Sync(const std::string& path, bool folder, std::string& error) {
    // Linux refuses to open a folder for writing, hence the read-only flags.
    int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) {
        error = "open " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    if (!ok) error = "fsync " + path + ": " + std::strerror(errno);
    ::close(fd);
    return ok;
}

void Remove(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((path + suffix).c_str());
}

}  // namespace Service::DatabaseFile
