#include "zorvik/base/LogDelete.h"

#include "zorvik/base/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace Zorvik {

CLogDelete::CLogDelete(const std::string& directory, LogClock clock) : directory_(directory), clock_(std::move(clock)) {
    // The checks need no finer grain than this; Stop still cuts the wait short.
    SetInterval(500);
}

CLogDelete::~CLogDelete() { Stop(); }

void CLogDelete::Run() {
    if (firstSweepPending_) {
        DeleteOldLogs();
        firstSweepPending_ = false;
    }
    now_ = TimeRecordOf(Now());
    if (now_.local.tm_hour == 3 && armed_) {
        DeleteOldLogs();
        armed_ = false;
    }
    if (now_.local.tm_hour == 4) armed_ = true;
}

void CLogDelete::DeleteOldLogs() {
    // Paths marked by an earlier sweep are not carried over: a folder of that
    // name made since then is young.
    folders_.Clear();
    DirectoryHandle* dir = OpenDirectory(directory_);
    if (dir == nullptr) return;
    TimeRecord today = TimeRecordOf(Now());
    std::string folder = IncludeTrailingSlash(directory_);
    std::string name;
    while (ReadDirectory(dir, name)) {
        if (name.empty() || name[0] == '.') continue;  // ".", ".." and hidden entries
        std::string path = folder + name;
        time_t made = 0;
        if (!FolderTime(path, made)) continue;
        // A folder made after "now" (the clock was set back) is not old.
        if (made <= Now() && DaysBetween(TimeRecordOf(made), today) > kKeepDays) folders_.PushBack(path);
    }
    CloseDirectory(dir);
    for (int i = 0; i < folders_.Count(); ++i) {
        std::string path = folders_.GetAt(i);
        if (!path.empty()) DeleteDirectory(path);
    }
}

time_t CLogDelete::Now() const { return clock_ ? clock_() : std::time(nullptr); }

bool CLogDelete::FolderTime(const std::string& path, time_t& when) {
    struct statx st {};
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_MTIME | STATX_BTIME, &st) != 0)
        return false;
    if (!S_ISDIR(st.stx_mode)) return false;
    when = (st.stx_mask & STATX_BTIME) != 0 ? st.stx_btime.tv_sec : st.stx_mtime.tv_sec;
    return true;
}

}  // namespace Zorvik
