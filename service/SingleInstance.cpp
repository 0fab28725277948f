/*
 * Holds an exclusive flock through an open descriptor, from a successful Acquire until the object
 * is destroyed.
 */
#include "service/SingleInstance.h"

#include "platform/HomeFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Service {

CSingleInstance::CSingleInstance(const std::string& name) : path_(Platform::HomePath("run/" + name + ".lock")) {}

CSingleInstance::~CSingleInstance() {
    if (fd_ >= 0) close(fd_);
}

bool CSingleInstance::Acquire() {
    if (fd_ >= 0) return true;
    std::string folder = path_.substr(0, path_.rfind('/'));
    // A folder that already exists is fine; mkdir makes one level only, so the home folder must
    // exist.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error_ = "mkdir " + folder + ": " + std::strerror(errno);
        return false;
    }
    int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = "open " + path_ + ": " + std::strerror(errno);
        return false;
    }
    // LOCK_NB makes a second start fail at once instead of waiting for the first to end.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error_ =
            errno == EWOULDBLOCK ? "another instance holds " + path_ : "flock " + path_ + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    // The descriptor stays open because closing it would release the lock.
    fd_ = fd;
    return true;
}

}  // namespace Service
