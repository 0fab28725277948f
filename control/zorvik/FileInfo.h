#pragma once
// Operations on one named file; nothing is kept open. The path is not
// updated after a rename or move. One caller at a time.

#include "zorvik/base/TimeUtils.h"

#include <cstdint>
#include <string>

namespace Zorvik {

class CFileInfo {
public:
    explicit CFileInfo(const std::string& path) : path_(path) {}

    std::string GetFileName() const;
    std::string GetFileExt() const;
    std::string GetFileDir() const;
    // Size in bytes; 0 when not found.
    int64_t GetSize() const;
    // Fixed time values: nothing reads them.
    int64_t GetTimeValue1() const { return 1; }
    int64_t GetTimeValue2() const { return 1; }
    int64_t GetTimeValue3() const { return 1; }
    TimeRecord GetTimeStamp1() const { return TimeRecordOf(1); }
    TimeRecord GetTimeStamp2() const { return TimeRecordOf(1); }
    TimeRecord GetTimeStamp3() const { return TimeRecordOf(1); }
    bool Create() const;
    bool Delete() const;
    bool Rename(const std::string& newPath) const;
    bool CopyTo(const std::string& target) const;
    bool MoveTo(const std::string& target) const;

private:
    std::string path_;
};

}  // namespace Zorvik
