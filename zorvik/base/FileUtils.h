#pragma once
// File and directory helpers. Paths use "/" as the separator. Nothing here
// throws: failures give false, 0, "" or null. Any thread.

#include <cstdint>
#include <string>

namespace Zorvik {

// The home folder of the running program (MARLUNE_HOME, else the folder of
// the executable), ending in "/".
std::string GetExePath();
// path unchanged when it is longer than one character and ends in "/";
// otherwise path + "/".
std::string IncludeTrailingSlash(const std::string& path);
// The text before the last "/"; "" when there is none.
std::string ExtractFileDir(const std::string& path);
// True when path is a file that can be opened for reading.
bool FileExists(const std::string& path);
// Creates the file or truncates it to empty.
bool CreateEmptyFile(const std::string& path);
// Size in bytes of the first regular file that matches path (shell wildcards
// allowed); 0 when none.
int64_t GetFileSizeByName(const std::string& path);
// True when the file was deleted.
bool DeleteFileIfExists(const std::string& path);
// Renames or moves a file; fails when newPath exists.
bool RenameFile(const std::string& oldPath, const std::string& newPath);
// Creates the target's folder when missing, then copies source over target.
bool CopyFileTo(const std::string& target, const std::string& source);
// An absolute path of 2 to 4095 characters.
bool IsValidPath(const std::string& path);
// Creates every missing folder of path; false at the first that cannot be made.
bool ForceDirectories(const std::string& path);
// Deletes the regular files directly inside dir, then dir itself; does not
// descend, and stops at the first file that cannot be deleted.
void DeleteDirectory(const std::string& dir);

// Listing of one folder, entry by entry ("." and ".." included).
struct DirectoryHandle;
// Null when dir cannot be read.
DirectoryHandle* OpenDirectory(const std::string& dir);
// The next entry name into name; false after the last one.
bool ReadDirectory(DirectoryHandle* handle, std::string& name);
// Frees the handle (null is ignored).
void CloseDirectory(DirectoryHandle* handle);

}  // namespace Zorvik
