/*
 * Passes each operation on one stored path to the path and file helpers, and asks the file system
 * anew on each call. No state changes between calls, so a size read earlier says nothing about the
 * file now.
 */
#include "control/zorvik/FileInfo.h"

#include "control/zorvik/FileUtility.h"
#include "zorvik/base/FileUtils.h"

#include <sys/stat.h>

namespace Zorvik {

std::string CFileInfo::GetFileName() const { return CFileUtility().ExtractFileName(path_); }

std::string CFileInfo::GetFileExt() const { return CFileUtility().ExtractFileExt(path_); }

std::string CFileInfo::GetFileDir() const { return ExtractFileDir(path_); }

int64_t CFileInfo::GetSize() const {
    // The exact path: a name with wildcard characters is not a pattern here.
    struct stat info {};
    // A folder or device gives 0 as well, so 0 does not tell an empty file from a missing one.
    return stat(path_.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : 0;
}

bool CFileInfo::Create() const { return CreateEmptyFile(path_); }

bool CFileInfo::Delete() const { return DeleteFileIfExists(path_); }

bool CFileInfo::Rename(const std::string& newPath) const { return RenameFile(path_, newPath); }

bool CFileInfo::CopyTo(const std::string& target) const { return CFileUtility().CopyExistingFile(path_, target); }

bool CFileInfo::MoveTo(const std::string& target) const { return CFileUtility().MoveFileTo(path_, target); }

}  // namespace Zorvik
