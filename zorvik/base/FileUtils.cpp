/*
 * Wraps POSIX file calls so that failures come back as plain return values. The path helpers feed
 * the rest: CopyFileTo cuts the folder out of its target and has ForceDirectories build it, and
 * DeleteDirectory walks a folder through the same open, read and close calls offered to callers. A
 * listing handle belongs to its caller until CloseDirectory, even after the last entry was read.
 */
#include "zorvik/base/FileUtils.h"

#include "platform/HomeFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <glob.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <new>

namespace Zorvik {

struct DirectoryHandle {
    DIR* dir = nullptr;
};

std::string GetExePath() { return Platform::HomeFolder(); }

std::string IncludeTrailingSlash(const std::string& path) {
    if (path.size() > 1 && path.back() == '/') return path;
    return path + "/";
}

std::string ExtractFileDir(const std::string& path) {
    // Both "name" and "/name" give "", which is why CopyFileTo tests for empty before calling
    // ForceDirectories, which refuses an empty path.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool FileExists(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Opening a folder read-only succeeds too, so the type must be checked.
    bool isFile = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    close(fd);
    return isFile;
}

bool CreateEmptyFile(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    return close(fd) == 0;
}

int64_t GetFileSizeByName(const std::string& path) {
    glob_t found{};
    int64_t size = 0;
    // Matches come unsorted, so with several files a wildcard gives the size of whichever is
    // listed first.
    if (glob(path.c_str(), GLOB_NOSORT, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc; ++i) {
            struct stat st {};
            if (stat(found.gl_pathv[i], &st) == 0 && S_ISREG(st.st_mode)) {
                size = st.st_size;
                break;
            }
        }
    }
    globfree(&found);
    return size;
}

bool DeleteFileIfExists(const std::string& path) { return unlink(path.c_str()) == 0; }

bool RenameFile(const std::string& oldPath, const std::string& newPath) {
    // The kernel tests and renames in one step, so a newPath that appears meanwhile is not
    // overwritten.
    if (renameat2(AT_FDCWD, oldPath.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace flag: test, then rename.
    struct stat st {};
    // lstat also finds a dangling link, which therefore counts as existing.
    if (lstat(newPath.c_str(), &st) == 0) return false;
    return rename(oldPath.c_str(), newPath.c_str()) == 0;
}

bool CopyFileTo(const std::string& target, const std::string& source) {
    std::string dir = ExtractFileDir(target);
    if (!dir.empty() && !ForceDirectories(dir)) return false;
    std::error_code ec;
    return std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, ec);
}

bool IsValidPath(const std::string& path) { return path.size() >= 2 && path.size() < PATH_MAX && path[0] == '/'; }

bool ForceDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::string full = IncludeTrailingSlash(path);
    // The search starts at 1 to skip the root slash, and the added trailing slash brings in the
    // last folder: "/a/b" tries "/a", then "/a/b".
    for (size_t slash = full.find('/', 1); slash != std::string::npos; slash = full.find('/', slash + 1)) {
        std::string prefix = full.substr(0, slash);
        if (prefix.empty() || prefix.back() == '/') continue;  // "//" inside a path
        struct stat st {};
        if (stat(prefix.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return false;
            continue;
        }
        // EEXIST is accepted because another thread may have made the folder since the stat.
        if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return true;
}

void DeleteDirectory(const std::string& dir) {
    if (!IsValidPath(dir)) return;
    DirectoryHandle* handle = OpenDirectory(dir);
    if (handle == nullptr) return;
    std::string folder = IncludeTrailingSlash(dir);
    std::string name;
    bool failed = false;
    while (!failed && ReadDirectory(handle, name)) {
        std::string path = folder + name;
        struct stat st {};
        // lstat keeps links from being followed; links and subfolders stay, and rmdir then fails
        // and leaves dir in place.
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(path.c_str()) != 0) failed = true;
    }
    CloseDirectory(handle);
    if (!failed) rmdir(dir.c_str());
}

DirectoryHandle* OpenDirectory(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return nullptr;
    auto* handle = new (std::nothrow) DirectoryHandle{d};
    if (handle == nullptr) closedir(d);
    return handle;
}

bool ReadDirectory(DirectoryHandle* handle, std::string& name) {
    if (handle == nullptr || handle->dir == nullptr) return false;
    struct dirent* entry = readdir(handle->dir);
    if (entry == nullptr) {
        closedir(handle->dir);
        // Null marks the stream as closed, so a further read gives false and CloseDirectory does
        // not close it twice.
        handle->dir = nullptr;
        return false;
    }
    name = entry->d_name;
    return true;
}

void CloseDirectory(DirectoryHandle* handle) {
    if (handle == nullptr) return;
    if (handle->dir != nullptr) closedir(handle->dir);
    delete handle;
}

}  // namespace Zorvik
