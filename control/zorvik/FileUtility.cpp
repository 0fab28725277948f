/*
 * Cuts and converts paths as plain text, without asking the file system, and copies, moves and
 * changes files through the library's helpers. Moving builds on copying, which builds on an
 * existence check.
 */
#include "control/zorvik/FileUtility.h"
#include "zorvik/base/ErrorText.h"

#include "platform/IniFile.h"
#include "zorvik/base/FileUtils.h"
#include "zorvik/base/StringUtils.h"

#include <cstdio>
#include <fstream>

namespace Zorvik {

std::string CFileUtility::ExcludeTrailingSlash(const std::string& path) {
    if (!path.empty() && path.back() == '/') return path.substr(0, path.size() - 1);
    return path;
}

std::string CFileUtility::ExtractDirOrPath(const std::string& path) {
    size_t at = path.rfind('/');
    // For "/file" the slash is at 0 and the result is empty, not "/".
    return at == std::string::npos ? path : path.substr(0, at);
}

std::string CFileUtility::ExtractFileName(const std::string& path) {
    size_t at = path.rfind('/');
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string CFileUtility::ExtractFileExt(const std::string& path) {
    size_t at = path.rfind('.');
    return at == std::string::npos ? std::string() : path.substr(at + 1);
}

std::string CFileUtility::ToBackslashPath(const std::string& path) {
    std::string result = path;
    ReplaceAll(result, "/", "\\");
    return result;
}

std::string CFileUtility::ToSlashPath(const std::string& path) {
    std::string result = path;
    ReplaceAll(result, "\\", "/");
    return result;
}

bool CFileUtility::CopyExistingFile(const std::string& source, const std::string& target) {
    // Checked first so that a missing source does not leave a new target folder behind.
    if (!FileExists(source)) return false;
    return CopyFileTo(target, source);
}

bool CFileUtility::MoveFileTo(const std::string& source, const std::string& target) {
    // The source is deleted only after a successful copy. If the delete fails, the answer is false
    // although the target exists.
    if (!CopyExistingFile(source, target)) return false;
    return DeleteFileIfExists(source);
}

bool CFileUtility::WriteIniString(const std::string& section, const std::string& key, const std::string& value,
                                  const std::string& file) {
    try {
        Platform::IniFile ini;
        // Save writes the whole file, so the present content is loaded first to keep the other
        // keys.
        ini.Load(file);
        ini.WriteString(section, key, value);
        return ini.Save(file);
    } catch (...) {
        ReportFailure("CFileUtility::WriteIniString", CurrentExceptionText());
        return false;
    }
}

}  // namespace Zorvik
