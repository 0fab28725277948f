#pragma once
// Path operations beyond the library's own file helpers (zorvik/FileUtils.h).
// Paths use "/" as the separator. Nothing throws: failures give "" or false.
// Stateless; any thread.

#include "zorvik/base/TimeUtils.h"

#include <cstdint>
#include <string>

namespace Zorvik {

class CFileUtility {
public:
    // The path without one trailing "/" ("/" alone gives "").
    std::string ExcludeTrailingSlash(const std::string& path);
    // The text before the last "/"; the whole path when it has none.
    std::string ExtractDirOrPath(const std::string& path);
    // The text after the last "/"; the whole path when it has none.
    std::string ExtractFileName(const std::string& path);
    // The text after the last "." anywhere in the path; "" without a dot.
    std::string ExtractFileExt(const std::string& path);
    std::string ToBackslashPath(const std::string& path);
    std::string ToSlashPath(const std::string& path);
    // Copies source over target, creating the target's folder; a missing
    // source creates nothing.
    bool CopyExistingFile(const std::string& source, const std::string& target);
    // Copy, then delete the source; the delete's result.
    bool MoveFileTo(const std::string& source, const std::string& target);
    // Writes one key of an ini file (created when missing).
    bool WriteIniString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& file);
    // Fixed time values: nothing reads them.
    int64_t GetTimeValue() { return 1; }
    TimeRecord GetTimeStamp() { return TimeRecordOf(1); }
};

}  // namespace Zorvik
